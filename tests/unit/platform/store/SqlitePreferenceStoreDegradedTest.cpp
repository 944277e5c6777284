// The real store when the system will not let it use its files: a full disk (a small tmpfs the
// test mounts), a read-only folder, files it may not read or write (as an unprivileged user). The
// files stay as they are, the values that can be read are read, writes say that they hold for
// the run only, the store reports itself degraded, and the next open with the files usable again
// is healthy with every value.
#include <fcntl.h>      // open
#include <pwd.h>        // getpwnam
#include <sys/mount.h>  // mount, umount2
#include <sys/stat.h>   // chmod
#include <sys/wait.h>   // waitpid
#include <unistd.h>     // fork, setuid, setgid, write, close

#include <grp.h>  // setgroups
#include <array>
#include <cerrno>   // errno
#include <cstdint>  // std::int32_t
#include <cstdio>   // std::fflush
#include <cstring>  // std::strerror
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>  // std::istreambuf_iterator
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/Log.h"
#include "platform/store/SqlitePreferenceStore.h"
#include "unit/platform/store/StoreTestFolder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::StoreTestFolder;

constexpr const char* OPEN_ERROR = "PreferenceStore | Open |";

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

bool AnythingKeptAside(const fs::path& folder) {
    for (const std::string& name : Names(folder)) {
        if (name.find(".corrupt-") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The player's progress as the tests write and read it.
void WriteProgress(PreferenceStore& store) {
    EXPECT_TRUE(store.SetInt("MAIN_CASH_COUNT", 12500));
    EXPECT_TRUE(store.SetFloat("ANALYTICS_TOTAL_DRIVEN_DISTANCE", 840.5F));
    EXPECT_TRUE(store.SetString("USER_NICKNAME", "Ana"));
}

void ExpectProgress(PreferenceStore& store) {
    EXPECT_EQ(store.GetInt("MAIN_CASH_COUNT", 7000), 12500);
    EXPECT_EQ(store.GetFloat("ANALYTICS_TOTAL_DRIVEN_DISTANCE", 0.0F), 840.5F);
    EXPECT_EQ(store.GetString("USER_NICKNAME", std::nullopt), "Ana");
}

void ExpectNoProgress(PreferenceStore& store) {
    EXPECT_EQ(store.GetInt("MAIN_CASH_COUNT", 7000), 7000);
    EXPECT_EQ(store.GetString("USER_NICKNAME", std::nullopt), std::nullopt);
}

// A degraded open: one error line, kept as the health's reason; a write holds for the run and
// says that it did not last.
void ExpectDegraded(SqlitePreferenceStore& store, const LogCapture& log,
                    const std::string& errorFragment) {
    EXPECT_TRUE(store.IsDegraded());
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(log.Count(LogLevel::Error), 1U);
    EXPECT_EQ(log.Count(LogLevel::Error, OPEN_ERROR), 1U);
    EXPECT_TRUE(log.Contains(errorFragment)) << "no error line about: " << errorFragment;
    const std::vector<LogLine> lines = log.Lines();
    if (!lines.empty()) {
        EXPECT_EQ(lines.back().text, std::string(OPEN_ERROR) + " " + store.Health().reason);
    }
    EXPECT_FALSE(store.SetInt("VALUE_PREMIUM_CASH", 45));
    EXPECT_EQ(store.GetInt("VALUE_PREMIUM_CASH", 30), 45);
    EXPECT_TRUE(store.IsDegraded());
    EXPECT_EQ(log.Count(LogLevel::Error), 1U) << "a write of a degraded store logged again";
}

// The next open with usable files: healthy, every value that reached the disk is there (the one
// written while degraded is not: gold is still `gold`), and writes last again.
void ExpectHealthyAgain(const fs::path& folder, std::int32_t gold) {
    LogCapture log;
    auto store = SqlitePreferenceStore::Open(folder);
    EXPECT_FALSE(store->IsDegraded()) << store->Health().reason;
    EXPECT_TRUE(store->IsPersistent());
    ExpectProgress(*store);
    EXPECT_EQ(store->GetInt("VALUE_PREMIUM_CASH", 30), gold);
    EXPECT_TRUE(store->SetInt("VALUE_PREMIUM_CASH", gold + 100));
    store.reset();
    store = SqlitePreferenceStore::Open(folder);
    EXPECT_EQ(store->GetInt("VALUE_PREMIUM_CASH", 30), gold + 100);
    EXPECT_TRUE(log.Lines().empty());
}

// A tmpfs of a few pages mounted on a folder of its own, unmounted when it goes away.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& mountPoint) : mountPoint_(mountPoint) {
        fs::create_directory(mountPoint_);
        if (::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=256k,mode=0700") == 0) {
            mounted_ = true;
        } else {
            problem_ = std::strerror(errno);
        }
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(mountPoint_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& problem() const { return problem_; }

    // Writes a file that takes every free byte.
    void Fill() {
        const int fd = ::open(Filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const std::array<char, 4096> block{};
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        const int error = errno;
        ::close(fd);
        ASSERT_EQ(error, ENOSPC);
    }
    void Free() { fs::remove(Filler()); }

private:
    fs::path Filler() const { return mountPoint_ / "filler"; }

    fs::path mountPoint_;
    bool mounted_ = false;
    std::string problem_;
};

class SqlitePreferenceStoreFullDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!disk_.mounted()) {
            GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk_.problem()
                         << "); the full-disk cases need root";
        }
    }

    StoreTestFolder folder_;
    SmallDisk disk_{folder_ / "disk"};
    const fs::path data_ = folder_ / "disk" / "data";
};

TEST_F(SqlitePreferenceStoreFullDiskTest, KeepsTheProgressAndIsHealthyOnceThereIsSpaceAgain) {
    WriteProgress(*SqlitePreferenceStore::Open(data_));
    const std::string database = ReadFile(data_ / "preferences.db");
    const std::string key = ReadFile(data_ / "preferences.key");

    disk_.Fill();
    {
        LogCapture log;
        auto store = SqlitePreferenceStore::Open(data_);
        ExpectProgress(*store);
        ExpectDegraded(*store, log, "cannot be written");
        EXPECT_TRUE(log.Contains("its values are read from it"));
    }
    EXPECT_FALSE(AnythingKeptAside(data_));
    EXPECT_TRUE(ReadFile(data_ / "preferences.db") == database) << "the database was changed";
    EXPECT_TRUE(ReadFile(data_ / "preferences.key") == key) << "the key file was changed";

    disk_.Free();
    ExpectHealthyAgain(data_, 30);

    // The disk fills while the game runs: that write holds for the run, and says so.
    auto store = SqlitePreferenceStore::Open(data_);
    disk_.Fill();
    LogCapture log;
    std::string large(64 * 1024, 'x');
    EXPECT_FALSE(store->SetString("USER_NICKNAME", large));
    EXPECT_EQ(store->GetString("USER_NICKNAME", std::nullopt), large);
    EXPECT_TRUE(store->IsDegraded());
    EXPECT_NE(store->Health().reason.find("did not reach the disk"), std::string::npos)
        << store->Health().reason;
    EXPECT_EQ(log.Count(LogLevel::Error, "PreferenceStore | Set | cannot store \"USER_NICKNAME\""),
              1U);
    store.reset();
    disk_.Free();
    ExpectHealthyAgain(data_, 130);
}

TEST_F(SqlitePreferenceStoreFullDiskTest, AFreshInstallOnAFullDiskRunsInMemory) {
    fs::create_directory(data_);
    disk_.Fill();
    LogCapture log;
    auto store = SqlitePreferenceStore::Open(data_);
    ExpectNoProgress(*store);
    ExpectDegraded(*store, log, "values are kept in memory for this run");
}

// Runs `body` in a child process as an unprivileged user: nobody when the test runs as root,
// whose permissions would otherwise let it read and write anything; the test's own user
// otherwise. `folder` is handed over to that user first. The child's failures are printed by the
// child and fail this test through its exit status.
void RunUnprivileged(const fs::path& folder, const std::function<void()>& body) {
    constexpr int CANNOT_DROP = 77;
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
    if (uid == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        uid = nobody != nullptr ? nobody->pw_uid : 65534;
        gid = nobody != nullptr ? nobody->pw_gid : 65534;
        fs::create_directories(folder);
        ASSERT_EQ(::chown(folder.c_str(), uid, gid), 0) << std::strerror(errno);
        // The temporary folder above it is the owner's only; the child must pass through it.
        ASSERT_EQ(::chmod(folder.parent_path().c_str(), 0711), 0) << std::strerror(errno);
    }
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        if (::getuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) {
            ::_exit(CANNOT_DROP);
        }
        body();
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died";
    if (WEXITSTATUS(status) == CANNOT_DROP) {
        GTEST_SKIP() << "cannot become the unprivileged user " << uid;
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged child failed: see its lines above";
}

// Writes the progress in a process that ends without closing the store, as a crash does: the
// values are then in the write-ahead log only, beside its shared index.
void WriteProgressAndCrash(const fs::path& data) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        WriteProgress(*SqlitePreferenceStore::Open(data).release());
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(fs::file_size(data / "preferences.db-wal"), 0U);
}

enum class Before { ACleanEnd, ACrash, ACrashAndTheLogIndexLost };

struct PermissionCase {
    const char* name;
    Before before;
    // The files and folder, relative to the data folder ("" for the folder itself), and the mode
    // they are given.
    std::vector<std::string> paths;
    fs::perms mode;
    // Whether the stored values can still be read. Changes still in the log after a crash need the
    // log's index, which SQLite cannot rebuild in a folder it may not write: the file alone is
    // read then, and the next open with the folder writable finds them all.
    bool valuesRead;
    const char* errorFragment;
};

class SqlitePreferenceStorePermissionTest : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(SqlitePreferenceStorePermissionTest, KeepsTheFilesAndIsHealthyOnceAllowedAgain) {
    const PermissionCase& param = GetParam();
    StoreTestFolder folder;
    const fs::path data = folder / "data";
    RunUnprivileged(data, [&] {
        if (param.before == Before::ACleanEnd) {
            WriteProgress(*SqlitePreferenceStore::Open(data));
        } else {
            WriteProgressAndCrash(data);
        }
        if (param.before == Before::ACrashAndTheLogIndexLost) {
            fs::remove(data / "preferences.db-shm");
        }
        const std::set<std::string> names = Names(data);
        const std::string database = ReadFile(data / "preferences.db");
        const std::string key = ReadFile(data / "preferences.key");

        std::vector<fs::perms> modes;
        for (const std::string& path : param.paths) {
            modes.push_back(fs::status(data / path).permissions());
            fs::permissions(data / path, param.mode);
        }
        {
            LogCapture log;
            auto store = SqlitePreferenceStore::Open(data);
            if (param.valuesRead) {
                ExpectProgress(*store);
            } else {
                ExpectNoProgress(*store);
            }
            ExpectDegraded(*store, log, param.errorFragment);
        }
        for (std::size_t i = 0; i < param.paths.size(); ++i) {
            fs::permissions(data / param.paths[i], modes[i]);
        }

        EXPECT_FALSE(AnythingKeptAside(data));
        EXPECT_EQ(Names(data), names);
        EXPECT_TRUE(ReadFile(data / "preferences.db") == database) << "the database was changed";
        EXPECT_TRUE(ReadFile(data / "preferences.key") == key) << "the key file was changed";
        ExpectHealthyAgain(data, 30);
    });
}

// Folders need the search bit to be read; on files it does nothing here.
constexpr fs::perms READ_ONLY = fs::perms::owner_read | fs::perms::owner_exec;

INSTANTIATE_TEST_SUITE_P(
    Refusals, SqlitePreferenceStorePermissionTest,
    ::testing::Values(
        PermissionCase{"ReadOnlyFolder",
                       Before::ACleanEnd,
                       {""},
                       READ_ONLY,
                       true,
                       "its values are read from it"},
        PermissionCase{"ReadOnlyFilesAfterACrash",
                       Before::ACrash,
                       {"", "preferences.db", "preferences.db-wal", "preferences.db-shm"},
                       READ_ONLY,
                       true,
                       "its values are read from it"},
        PermissionCase{"ReadOnlyFilesAfterACrashWithoutTheLogIndex",
                       Before::ACrashAndTheLogIndexLost,
                       {"", "preferences.db", "preferences.db-wal"},
                       READ_ONLY,
                       false,
                       "but the changes in its write-ahead log cannot be read"},
        PermissionCase{"ReadOnlyDatabase",
                       Before::ACleanEnd,
                       {"preferences.db"},
                       READ_ONLY,
                       true,
                       "the file is read-only"},
        PermissionCase{"UnreadableDatabase",
                       Before::ACleanEnd,
                       {"preferences.db"},
                       fs::perms::none,
                       false,
                       "cannot be written (cannot open: Permission denied) nor read"},
        PermissionCase{"UnreadableKeyFile",
                       Before::ACleanEnd,
                       {"preferences.key"},
                       fs::perms::none,
                       false,
                       "cannot be read (cannot open the key file: Permission denied)"}),
    [](const ::testing::TestParamInfo<PermissionCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace velmora
