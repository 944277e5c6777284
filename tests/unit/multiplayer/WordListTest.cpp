// The word list resources: the built lists hold the npm package's words, lines split as a list
// saved on any system needs, and a missing list said in the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "multiplayer/WordList.h"
#include "platform/runtime/Log.h"
#include "unit/multiplayer/BuiltWordLists.h"

namespace {

using Words = std::vector<std::string>;

struct SplitCase {
    const char* text;
    Words words;
};

class WordListSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(WordListSplitTest, SplitsAtLineFeedsWithoutTheLineEndsCarriageReturn) {
    EXPECT_EQ(WordList::Split(GetParam().text), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WordListSplitTest,
    ::testing::Values(SplitCase{"arsch\nfick\n", {"arsch", "fick"}},
                      SplitCase{"arsch\r\nfick\r\n", {"arsch", "fick"}},
                      SplitCase{"arsch\r\nfick", {"arsch", "fick"}},
                      SplitCase{"\n\r\narsch\n\n", {"arsch"}},
                      // Only a line's last carriage return is its end; one inside stays.
                      SplitCase{"ar\rsch\r\r\n", {"ar\rsch\r"}}, SplitCase{"", {}},
                      SplitCase{"2 girls 1 cup\n", {"2 girls 1 cup"}}));

TEST(WordListBuiltTest, EveryListHoldsThePackagesWordsInItsOrder) {
    for (const char* code : WORD_LIST_CODES) {
        std::ifstream in(std::string(VELMORA_NPM_MODULES) + "/naughty-words/" + code + ".json");
        ASSERT_TRUE(in) << code;
        const Words package = nlohmann::json::parse(in).get<Words>();
        ASSERT_FALSE(package.empty()) << code;
        EXPECT_EQ(BuiltWordList(code), package) << code;
    }
}

TEST(WordListBuiltTest, AMissingOrOversizedListIsAnErrorLine) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / "velmora-word-lists";
    std::filesystem::create_directories(folder / "BadWords");
    {
        std::ofstream big(WordList::FileOf(folder, "xx"), std::ios::binary);
        big.seekp(static_cast<std::streamoff>(WordList::MAX_FILE_BYTES));
        big.put('\n');
    }
    velmora::LogCapture log;
    EXPECT_FALSE(WordList::Load(folder, "zz").has_value());
    EXPECT_TRUE(log.Contains("ChatFilter | LoadWordLists | no word list at \"BadWords/zz\""));
    EXPECT_FALSE(WordList::Load(folder, "xx").has_value());
    EXPECT_TRUE(log.Contains("ChatFilter | LoadWordLists | the word list at \"BadWords/xx\" is"));
    std::filesystem::remove_all(folder);
}

}  // namespace
