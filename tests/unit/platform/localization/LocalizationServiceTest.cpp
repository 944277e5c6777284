// The LocalizationService: the shipped catalogues, missing terms, the remembered language, the
// change event, bad content files, and the right-to-left fix as the text layer lays it out.
#include "platform/localization/LocalizationService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/localization/PoReader.h"
#include "platform/runtime/Log.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/text/Font.h"
#include "platform/text/TextShaper.h"

namespace velmora {
namespace {

// The members are in a needed order: the scope refers to the store, and the service is built while
// that store is in place. They are destroyed in reverse, so the store outlives both.
class LocalizationServiceTest : public ::testing::Test {
protected:
    MemoryPreferenceStore store;
    ScopedPreferenceStore scope{store};
    LocalizationService service;

    // A failed ASSERT leaves only this helper. The failure is recorded, but the body of the
    // calling test goes on.
    void Load() { ASSERT_TRUE(service.Initialize(VELMORA_TEST_LOCALISATION_DIR)); }
};

// A scratch content folder with the given files.
class ContentFolder {
public:
    // The test's name is part of the path, which keeps different tests out of each other's folder.
    // It is read from the running test, so an object of this class must be created while one is
    // running.
    ContentFolder() {
        path_ = std::filesystem::temp_directory_path() /
                ("velmora-localisation-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(path_);
    }
    // The folder goes with all its files, including when a failed ASSERT leaves the test early.
    ~ContentFolder() { std::filesystem::remove_all(path_); }
    // The temporary stream is closed at the end of the statement, so the file is complete when
    // this returns. Binary mode keeps line ends as given on all platforms. An existing file is
    // replaced, which one test uses to swap its language list.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
    }
    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

TEST_F(LocalizationServiceTest, ShipsEveryEnglishTermInEveryLanguage) {
    Load();
    EXPECT_EQ(service.GetAllLanguages(),
              (std::vector<std::string>{"English", "German", "Spanish", "Russian", "Arabic"}));
    EXPECT_EQ(service.CurrentLanguage(), "English");
    const PoCatalogue english = ReadPoFile(std::string(VELMORA_TEST_LOCALISATION_DIR) + "/en.po");
    ASSERT_TRUE(english.Ok());
    // A catalogue that came out nearly empty would let the loop below pass without checking much,
    // so a minimum size is required first.
    ASSERT_GE(english.entries.size(), 12U);
    LogCapture capture;
    for (const std::string& language : service.GetAllLanguages()) {
        ASSERT_TRUE(service.SetCurrentLanguage(language));
        for (const PoEntry& entry : english.entries) {
            // The result is dropped on purpose: a missing term shows itself as a logged warning,
            // and the capture counts those.
            service.GetTranslation(entry.id);
        }
    }
    // The message after << is evaluated only when the check fails, and then at least one line was
    // captured, so front() has something to return.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0U) << capture.Lines().front().text;
    EXPECT_EQ(capture.Count(LogLevel::Error), 0U);

    struct Case {
        const char* language;
        const char* term;
        const char* expected;
    };
    // The last row shows that English is looked up like the others: the term and its text differ.
    const Case cases[] = {
        {"German", "German", "Deutsch"},
        {"German", "Time Mode", "Zeitmodus"},
        {"Spanish", "Hard mode", "Modo difícil"},
        {"Russian", "Play Again", "Играть снова"},
        {"Arabic", "Arabic", "العربية"},
        {"English", "Level Completed Inl", "Level Completed"},
    };
    for (const Case& c : cases) {
        service.SetCurrentLanguage(c.language);
        EXPECT_EQ(service.GetTranslation(c.term), c.expected) << c.language << " " << c.term;
    }
}

// The term is asked for twice and logged once. Changing the language starts afresh, so the final
// count of 2 is one warning for English and one for German.
TEST_F(LocalizationServiceTest, MissingTermReturnsItselfAndWarnsOncePerLanguage) {
    Load();
    LogCapture capture;
    EXPECT_EQ(service.GetTranslation("No such term"), "No such term");
    EXPECT_EQ(service.GetTranslation("No such term"), "No such term");
    EXPECT_EQ(capture.Count(LogLevel::Warning,
                            "LocalizationService | GetTranslation | missing term \"No such term\""),
              1U);
    service.SetCurrentLanguage("German");
    service.GetTranslation("No such term");
    EXPECT_EQ(capture.Count(LogLevel::Warning, "missing term"), 2U);
}

TEST_F(LocalizationServiceTest, RemembersTheLanguageThroughTheStore) {
    Load();
    int raised = 0;
    std::string announced;
    // The event is static and the handler captures locals by reference. The subscription is
    // declared after those locals, so it ends before they do.
    auto subscription =
        LocalizationService::OnLanguageChanged.Subscribe([&](const std::string& name) {
            ++raised;
            announced = name;
        });
    EXPECT_TRUE(service.SetCurrentLanguage("Russian"));
    // Choosing the current language again succeeds but announces nothing, which is why the count
    // below stays at 1.
    EXPECT_TRUE(service.SetCurrentLanguage("Russian"));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(announced, "Russian");
    EXPECT_EQ(store.GetString("LOCALIZATION_CURRENT_LANGUAGE", std::nullopt), "Russian");

    LogCapture capture;
    // An unknown name is refused as a whole: the language, the stored choice used further down and
    // the event count are all left as they were.
    EXPECT_FALSE(service.SetCurrentLanguage("Klingon"));
    EXPECT_EQ(service.CurrentLanguage(), "Russian");
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(capture.Contains("unknown language \"Klingon\""));

    // A second service on the same store plays the part of the next start of the program, and it
    // picks up Russian without being told.
    LocalizationService nextRun;
    ASSERT_TRUE(nextRun.Initialize(VELMORA_TEST_LOCALISATION_DIR));
    EXPECT_EQ(nextRun.CurrentLanguage(), "Russian");
    EXPECT_EQ(nextRun.GetTranslation("Loading"), "Загрузка");

    // A stored language that is no longer enabled falls back to English.
    store.SetString("LOCALIZATION_CURRENT_LANGUAGE", "Klingon");
    LocalizationService afterRemoval;
    afterRemoval.Initialize(VELMORA_TEST_LOCALISATION_DIR);
    EXPECT_EQ(afterRemoval.CurrentLanguage(), "English");
}

TEST_F(LocalizationServiceTest, BadContentIsLoggedAndTheRestIsUsed) {
    ContentFolder folder;
    // Of the four entries, two are usable. A code names its file, as "de" does de.po, so one
    // containing a path is rejected. The nameless "de" entry is skipped without blocking the
    // complete one after it.
    folder.Write("languages.json",
                 R"([{"code":"en","name":"English"},{"code":"../etc","name":"Evil"},)"
                 R"({"code":"de"},{"code":"de","name":"German"}])");
    folder.Write("en.po", "msgid \"Level\"\nmsgstr \"Level\"\n");
    folder.Write("de.po",
                 "msgid \"Level\"\nmsgstr \"Stufe\n\nmsgid \"Loading\"\nmsgstr \"Lädt\"\n");
    LogCapture capture;
    EXPECT_TRUE(service.Initialize(folder.Path()));
    EXPECT_EQ(service.GetAllLanguages(), (std::vector<std::string>{"English", "German"}));
    EXPECT_EQ(capture.Count(LogLevel::Error, "rejected entry"), 1U);
    EXPECT_EQ(capture.Count(LogLevel::Error, "without a string code and name"), 1U);
    EXPECT_TRUE(capture.Contains("de.po:2: unterminated string"));
    service.SetCurrentLanguage("German");
    EXPECT_EQ(service.GetTranslation("Loading"), "Lädt");
    EXPECT_EQ(service.GetTranslation("Level"), "Level");

    // A list that cannot be parsed makes Initialize return false, yet the service stays usable
    // with English alone. The same holds for a missing folder, where a term is returned unchanged.
    folder.Write("languages.json", "{not json");
    LocalizationService broken;
    EXPECT_FALSE(broken.Initialize(folder.Path()));
    EXPECT_EQ(broken.GetAllLanguages(), std::vector<std::string>{"English"});
    LocalizationService absent;
    EXPECT_FALSE(absent.Initialize(folder.Path() + "/missing"));
    EXPECT_EQ(absent.GetTranslation("Level"), "Level");
}

TEST(LocalizationServiceRtlTest, RightToLeftLanguagesByName) {
    struct Case {
        const char* name;
        bool rtl;
    };
    // Letter case does not matter and a region may follow the name, but a mere beginning such as
    // "Arab" is not enough.
    const Case cases[] = {{"Arabic", true},  {"Arabic (Egypt)", true}, {"PERSIAN", true},
                          {"persian", true}, {"English", false},       {"Russian", false},
                          {"Arab", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(LocalizationService::IsRightToLeftLanguage(c.name), c.rtl) << c.name;
    }
}

TEST(LocalizationServiceRtlTest, FixRtlMarksEveryLineWithoutReorderingCharacters) {
    // These three bytes are the UTF-8 form of the right-to-left mark, U+200F.
    const std::string rlm = "\xE2\x80\x8F";
    EXPECT_EQ(LocalizationService::FixRTL("3 km"), rlm + "3 km");
    EXPECT_EQ(LocalizationService::FixRTL("a\nb"), rlm + "a\n" + rlm + "b");
    // A line that already has its mark gets no second one, so text may pass through the fix twice.
    EXPECT_EQ(LocalizationService::FixRTL(LocalizationService::FixRTL("a\nb")),
              LocalizationService::FixRTL("a\nb"));
    EXPECT_EQ(LocalizationService::FixRTL(""), rlm);

    // Laid out, a fixed label that starts with a Latin word reads from the right: the Latin word
    // moves to the right of the Arabic one.
    TextShaper shaper;
    shaper.RegisterFamily(FontFamily::LoadDefault(VELMORA_TEST_FONT_DIR));
    const std::string label = "ABC \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";
    // The cluster tells which character of the text a quad came from. If none matches, the failure
    // is recorded and 0 is returned so that the remaining checks still run.
    const auto centreOf = [](const TextLayout& layout, std::uint32_t cluster) {
        for (const GlyphQuad& quad : layout.quads) {
            if (quad.cluster == cluster) {
                return quad.screen.x + quad.screen.width / 2;
            }
        }
        ADD_FAILURE() << "no quad for cluster " << cluster;
        return 0.0F;
    };
    // The first strongly directed character sets the direction of a line. In the plain label that
    // is the Latin A, so the line runs left to right; in the fixed one it is the mark.
    const auto plain = shaper.Layout(label, "NotoSans", {});
    const auto fixed = shaper.Layout(LocalizationService::FixRTL(label), "NotoSans", {});
    // Clusters count characters, not bytes: A, B, C and the space are 0 to 3, so the first Arabic
    // letter is 4. The mark takes three bytes but shifts them by just one, to 1 and 5.
    EXPECT_LT(centreOf(*plain, 0), centreOf(*plain, 4));
    // The mark is character 0 of the fixed label.
    EXPECT_GT(centreOf(*fixed, 1), centreOf(*fixed, 5));
}

}  // namespace
}  // namespace velmora
