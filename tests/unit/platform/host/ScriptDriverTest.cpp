// The script driver: word splitting, frame counts, expectations, exit statuses and the store.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>       // ::mkfifo, ::mknod
#include <sys/sysmacros.h>  // makedev
#include <unistd.h>         // ::getpid

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host/FrameStepper.h"
#include "platform/host/ScriptDriver.h"
#include "platform/host/ScriptNumbers.h"
#include "platform/input/Input.h"
#include "platform/render/Image.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/store/MemoryPreferenceStore.h"

namespace {

using velmora::ScriptDriver;
using velmora::ScriptNumbers;

// Ticks a real runtime and counts frames; can be told to stop after some frames.
class CountingStepper final : public velmora::FrameStepper {
public:
    explicit CountingStepper(velmora::Runtime& runtime) : runtime_(runtime) {}
    bool StepFrame() override {
        if (stopAfter >= 0 && frames >= stopAfter) {
            return false;
        }
        runtime_.Tick(FrameSeconds);
        ++frames;
        if (!capturePath.empty() && writes) {
            velmora::WritePng(capturePath, velmora::Image{2, 1, std::vector<std::uint8_t>(8, 200)});
        }
        capturePath.clear();
        return true;
    }
    // With `draws`, the frame after a capture is asked for is written as a small PNG (unless
    // `writes` is off, as when the disk is full).
    bool CaptureNextFrame(const std::string& path, std::string& error) override {
        if (!draws) {
            error = "this stepper draws nothing";
            return false;
        }
        capturePath = path;
        return true;
    }
    long frames = 0;
    long stopAfter = -1;
    bool draws = false;
    bool writes = true;
    std::string capturePath;

private:
    velmora::Runtime& runtime_;
};

class ScriptDriverTest : public ::testing::Test {
protected:
    ScriptDriverTest() {
        velmora::SceneManager::Register({0, "boot", [] {}});
        velmora::SceneManager::Register({2, "parking", [] {}});
        velmora::SceneManager::LoadScene(0);
        // This tick goes straight to the runtime, not through the stepper, so stepper.frames is
        // still 0 when a script starts and the tests can compare exact counts.
        runtime.Tick(velmora::FrameStepper::FrameSeconds);
    }

    // A test may call this more than once. The driver, the frame count and the text in out carry
    // over from one call to the next.
    int Run(const std::string& script) {
        std::istringstream in(script);
        return driver.Run(in);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // The order of these members matters. Each is built from ones above it: current needs store,
    // stepper needs runtime, and driver needs stepper and out. Destruction runs in reverse, so
    // nothing outlives what it refers to.
    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore current{store};
    velmora::Runtime runtime;
    CountingStepper stepper{runtime};
    std::ostringstream out;
    ScriptDriver driver{stepper, out};
};

TEST(ScriptWordsTest, SplitsQuotesAndComments) {
    struct Row {
        std::string line;
        bool ok;
        std::vector<std::string> words;
    };
    const Row table[] = {
        {"advance 1.5", true, {"advance", "1.5"}},
        {"  tap   \"Start Game\"  ", true, {"tap", "Start Game"}},
        {"type Field \"say \\\"hi\\\" \\\\ o/\"", true, {"type", "Field", "say \"hi\" \\ o/"}},
        {"scene # where are we", true, {"scene"}},
        {"# only a comment", true, {}},
        {"expect-text a#b", true, {"expect-text", "a#b"}},
        {"expect-text \"# not a comment\"", true, {"expect-text", "# not a comment"}},
        {"\t\r", true, {}},
        {"pref set-string K \"open", false, {}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.line);
        std::vector<std::string> words;
        std::string error;
        EXPECT_EQ(ScriptDriver::Tokenize(row.line, words, error), row.ok);
        // The words are compared only on success. After a failure just the presence of a message
        // is required, and what the word list then holds is left open.
        if (row.ok) {
            EXPECT_EQ(words, row.words);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST_F(ScriptDriverTest, AdvanceRunsSixtyFramesPerSecondOfGameTime) {
    EXPECT_EQ(Run("advance 1\nframes 5\nadvance 0.25\n"), ScriptDriver::ExitOk);
    // advance 1 gives 60 frames, frames 5 adds 5, and advance 0.25 adds 0.25 * 60 = 15, which
    // makes 80. Each command writes one line of output.
    EXPECT_EQ(stepper.frames, 60 + 5 + 15);
    EXPECT_EQ(Lines().size(), 3U);
}

TEST_F(ScriptDriverTest, UntilStateRunsUntilAFieldReadsTheValueOrFailsNamingWhatItRead) {
    driver.AddStateProvider([this](nlohmann::ordered_json& state) {
        state["room"]["actors"] = stepper.frames >= 30 ? 2 : 1;
        state["room"]["name"] = "Plaza";
    });
    EXPECT_EQ(Run("until-state room.actors 2\nuntil-state room.name Plaza 1\n"),
              ScriptDriver::ExitOk);
    EXPECT_EQ(stepper.frames, 30);
    EXPECT_EQ(Run("until-state room.players 2 0.05\nframes 10\n"), ScriptDriver::ExitExpectFailed);
    EXPECT_GT(stepper.frames, 30);
    const auto lines = Lines();
    EXPECT_NE(lines.back().find("\"actual\":\"absent\""), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("room.players did not become 2"), std::string::npos);
}

TEST_F(ScriptDriverTest, FirstFailedExpectationEndsTheRunWithStatusOne) {
    const int status = Run("expect-scene 0\nexpect-scene 2\nframes 10\n");
    EXPECT_EQ(status, ScriptDriver::ExitExpectFailed);
    EXPECT_EQ(stepper.frames, 0);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_NE(lines[1].find("\"ok\":false"), std::string::npos);
    EXPECT_NE(lines[1].find("line 2: expected scene 2"), std::string::npos);
}

TEST_F(ScriptDriverTest, MalformedLinesAreReportedAndTheRunGoesOn) {
    const int status = Run("frames x\nbogus\nadvance -1\nfeed \"x\nframes 2\n");
    EXPECT_EQ(status, ScriptDriver::ExitErrors);
    EXPECT_EQ(stepper.frames, 2);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 5U);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(lines[i].find("\"error\":\"line " + std::to_string(i + 1) + ":"),
                  std::string::npos)
            << lines[i];
    }
}

TEST(ScriptNumbersTest, TimeIsFiniteAndAtMostAnHour) {
    EXPECT_EQ(ScriptNumbers::Seconds("3600"), 3600.0);
    EXPECT_EQ(ScriptNumbers::Seconds("0"), 0.0);
    EXPECT_EQ(ScriptNumbers::Seconds("3600.01"), std::nullopt);
    EXPECT_EQ(ScriptNumbers::Frames("216000"), 216000);
    EXPECT_EQ(ScriptNumbers::Frames("216001"), std::nullopt);
    EXPECT_EQ(ScriptNumbers::FramesFor(ScriptNumbers::MaxSeconds), ScriptNumbers::MaxFrames);
}

// Not a number, not finite, negative, beyond an hour or not whole where frames are counted: a
// malformed line that runs no frame, for every command that takes a time.
TEST_F(ScriptDriverTest, MalformedTimesAreErrorsThatRunNoFrame) {
    const char* const table[] = {
        "advance nan",
        "advance -nan",
        "advance inf",
        "advance -0.5",
        "advance 1e300",
        "advance 3600.5",
        "advance 1,5",
        "advance 0x10",
        "frames 2.5",
        "frames 1e3",
        "frames -1",
        "frames 216001",
        "frames 99999999999999999999",
        "until READY nan",
        "until READY inf",
        "until READY -1",
        "until READY 4000",
        "hold Button nan",
        "hold Button -2",
        "hold Button 1e9",
        "drag Button 10 0 nan",
        "drag Button 10 0 -1",
        "drag Button 10 0 7200",
        "drag Button nan 0",
        "drag Button 10 inf",
        "drag @10,10 nan 0",
        "key Escape nan",
        "key Escape 1e9",
    };
    int line = 0;
    for (const char* row : table) {
        SCOPED_TRACE(row);
        out.str("");
        EXPECT_EQ(driver.RunLine(row, ++line), ScriptDriver::Outcome::Error);
        EXPECT_NE(out.str().find("\"ok\":false"), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("usage: "), std::string::npos) << out.str();
        EXPECT_EQ(stepper.frames, 0);
    }
    EXPECT_EQ(Run("frames 1\n"), ScriptDriver::ExitErrors);
}

namespace fs = std::filesystem;

// A folder of its own for each screenshot test, removed afterwards.
class ScreenshotTest : public ScriptDriverTest {
protected:
    ScreenshotTest() {
        fs::remove_all(folder);
        fs::create_directories(folder);
        stepper.draws = true;
    }
    ~ScreenshotTest() override { fs::remove_all(folder); }

    // The names in the folder, so a temporary file left behind shows.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    const fs::path folder = fs::temp_directory_path() /
                            ("velmora-screenshot-" + std::to_string(::getpid()) + "-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(ScreenshotTest, WhatIsNotARegularFileIsRefusedAndLeftAsItWas) {
    fs::create_directory(folder / "dir");
    std::ofstream(folder / "dir" / "kept") << "kept";
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    // A device of its own, so that a driver that wrongly replaced it harms nothing; where this
    // user may not make one, /dev/null, which such a user cannot replace either.
    const fs::path device = ::mknod((folder / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0
                                ? folder / "null"
                                : fs::path("/dev/null");
    fs::create_directory_symlink(folder / "dir", folder / "to-dir");
    fs::create_symlink(folder / "gone", folder / "to-nothing");
    struct Row {
        std::string path;
        const char* error;
        fs::file_type stays;
    };
    const Row table[] = {
        {(folder / "dir").string(), "is a directory, not a regular file", fs::file_type::directory},
        {(folder / "fifo").string(), "is a fifo, not a regular file", fs::file_type::fifo},
        {device.string(), "is a device, not a regular file", fs::file_type::character},
        {(folder / "to-dir").string(), "is a link to a directory", fs::file_type::symlink},
        {(folder / "to-nothing").string(), "is a link to nothing", fs::file_type::symlink},
        {(folder / "missing" / "shot.png").string(), "does not exist", fs::file_type::not_found},
    };
    const auto before = Names();
    int line = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(row.path);
        out.str("");
        EXPECT_EQ(driver.RunLine("screenshot " + row.path, ++line), ScriptDriver::Outcome::Error);
        EXPECT_NE(out.str().find(row.error), std::string::npos) << out.str();
        EXPECT_EQ(fs::symlink_status(row.path).type(), row.stays);
    }
    EXPECT_EQ(Read(folder / "dir" / "kept"), "kept");
    EXPECT_FALSE(fs::exists(folder / "missing"));
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(stepper.frames, 0);
}

TEST_F(ScreenshotTest, ARegularFileIsReplacedWholeAndALinkToOneIsFollowed) {
    const fs::path shot = folder / "shot.png";
    std::ofstream(shot) << "old";
    fs::permissions(shot, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(shot, folder / "latest.png");
    EXPECT_EQ(Run("screenshot " + shot.string() + "\nscreenshot " + (folder / "new.png").string() +
                  "\nscreenshot " + (folder / "latest.png").string() + "\n"),
              ScriptDriver::ExitOk)
        << out.str();
    const auto written = velmora::ReadPng(shot.string());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->width, 2);
    EXPECT_TRUE(velmora::ReadPng((folder / "new.png").string()));
    EXPECT_TRUE(fs::is_symlink(folder / "latest.png"));
    EXPECT_EQ(fs::status(shot).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Names(), (std::vector<std::string>{"latest.png", "new.png", "shot.png"}));
}

TEST_F(ScreenshotTest, AFrameNotWrittenLeavesTheOldFile) {
    const fs::path shot = folder / "shot.png";
    std::ofstream(shot) << "old";
    stepper.writes = false;
    EXPECT_EQ(Run("screenshot " + shot.string() + "\n"), ScriptDriver::ExitErrors);
    EXPECT_NE(out.str().find("the frame could not be written to " + shot.string()),
              std::string::npos)
        << out.str();
    EXPECT_EQ(Read(shot), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"shot.png"});
}

TEST_F(ScriptDriverTest, KeyIsPressedHeldAndReleasedInOrder) {
    std::vector<std::string> seen;
    auto hook = velmora::Runtime::AddFrameHook(velmora::FramePhase::Input, [&] {
        velmora::Input::BeginFrame();
        seen.push_back(velmora::Input::GetKeyDown("Escape") ? "down"
                       : velmora::Input::GetKeyUp("Escape") ? "up"
                       : velmora::Input::GetKey("Escape")   ? "held"
                                                            : "-");
    });
    EXPECT_EQ(Run("key Escape\nkey Escape 0.05\nkey Escape soon\n"), ScriptDriver::ExitErrors);
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "down", "held", "held", "up"}));
}

TEST_F(ScriptDriverTest, QuitStopsTheScript) {
    EXPECT_EQ(Run("quit\nframes 10\n"), ScriptDriver::ExitOk);
    EXPECT_EQ(stepper.frames, 0);
}

TEST_F(ScriptDriverTest, AStoppedHostFailsTheFrameCommand) {
    // Three of the ten frames run before StepFrame returns false. The command then reports an
    // error rather than passing with fewer frames.
    stepper.stopAfter = 3;
    EXPECT_EQ(Run("frames 10\n"), ScriptDriver::ExitErrors);
    EXPECT_NE(out.str().find("the host stopped"), std::string::npos);
}

TEST_F(ScriptDriverTest, PreferencesAreReadWrittenAndExpected) {
    const int status =
        Run("pref set-int AGE 25\n"
            "pref set-float DIST 0.1\n"
            "pref set-string NAME \"Ana  Lia\"\n"
            "expect-pref int AGE 25\n"
            "expect-pref float DIST 0.1\n"
            "expect-pref string NAME \"Ana  Lia\"\n"
            "pref get-int MISSING 7000\n"
            "pref set-int OVERFLOW 2147483648\n"
            "expect-pref int NAME 0\n");
    EXPECT_EQ(status, ScriptDriver::ExitExpectFailed);
    EXPECT_EQ(store.GetInt("AGE", -1), 25);
    EXPECT_FLOAT_EQ(store.GetFloat("DIST", 0), 0.1F);
    EXPECT_EQ(store.GetString("NAME", std::nullopt), "Ana  Lia");
    EXPECT_EQ(store.GetInt("OVERFLOW", -1), -1);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 9U);
    EXPECT_NE(lines[6].find("\"value\":7000"), std::string::npos);
    EXPECT_NE(lines[7].find("not a 32-bit integer"), std::string::npos);
    EXPECT_NE(lines[8].find("found no value"), std::string::npos);
}

TEST_F(ScriptDriverTest, AWriteThatHoldsForTheRunOnlyFailsNamingTheKeyAndWhy) {
    store.Degrade("the disk is full");
    struct Row {
        const char* write;
        const char* key;
    };
    const Row table[] = {
        {"pref set-int AGE 25", "AGE"},
        {"pref set-float DIST 0.5", "DIST"},
        {"pref set-string NAME Ana", "NAME"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.write);
        out.str("");
        EXPECT_EQ(Run(std::string(row.write) + "\n"), ScriptDriver::ExitErrors);
        const std::string line = out.str();
        EXPECT_EQ(line.rfind("{\"ok\":false,", 0), 0U) << line;
        EXPECT_NE(line.find(std::string("the value of ") + row.key +
                            " holds for this run only: the disk is full"),
                  std::string::npos)
            << line;
    }
    // The game goes on with the values for the run.
    EXPECT_EQ(store.GetInt("AGE", -1), 25);
    EXPECT_EQ(store.GetString("NAME", std::nullopt), "Ana");
}

TEST_F(ScriptDriverTest, ExpectPrefAbsentNamesTheKeyAndTheValueFound) {
    EXPECT_EQ(Run("expect-pref absent NEVER_SET\n"), ScriptDriver::ExitOk) << out.str();
    EXPECT_EQ(Run("expect-pref absent\n"), ScriptDriver::ExitErrors);
    struct Row {
        const char* set;
        const char* found;
    };
    const Row table[] = {
        {"pref set-int AGE 0", "expected AGE to be absent, found int 0"},
        {"pref set-float AGE 1.0", "expected AGE to be absent, found float 1.0"},
        {"pref set-string AGE \"\"", "expected AGE to be absent, found string \\\"\\\""},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.set);
        velmora::MemoryPreferenceStore fresh;
        velmora::ScopedPreferenceStore scoped{fresh};
        out.str("");
        EXPECT_EQ(Run(std::string(row.set) + "\nexpect-pref absent AGE\n"),
                  ScriptDriver::ExitExpectFailed);
        EXPECT_NE(out.str().find(row.found), std::string::npos) << out.str();
    }
}

TEST_F(ScriptDriverTest, LogShowsOnlyNewLinesAndExpectLogSeesAll) {
    velmora::Log::Info("[Test] first");
    EXPECT_EQ(Run("log\nlog\nexpect-log [Test] first\nexpect-log never logged\n"),
              ScriptDriver::ExitExpectFailed);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_NE(lines[0].find("[Test] first"), std::string::npos);
    EXPECT_EQ(lines[1].find("[Test] first"), std::string::npos);
    EXPECT_NE(lines[2].find("\"ok\":true"), std::string::npos);
}

}  // namespace
