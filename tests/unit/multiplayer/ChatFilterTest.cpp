// The chat filter as a player sees it: every word of the twelve built lists masked in sentences of
// its language, at their start and end, in capitals, between punctuation; words inside longer
// words, overlapping words, Arabic and Persian with and without vowel marks, Japanese and Korean
// without spaces, mixed scripts, the length bound and the lists' loading.
#include <gtest/gtest.h>

#include <unicode/ustring.h>  // u_strFromUTF8, u_strToUpper, u_strToUTF8

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "multiplayer/ChatText.h"
#include "platform/text/Utf8.h"
#include "unit/multiplayer/BuiltWordLists.h"
#include "unit/multiplayer/ChatFilterFixture.h"

namespace {

std::size_t CodePoints(const std::string& text) {
    return ChatText::Decode(text, text.size()).codePoints.size();
}

std::string Stars(const std::string& word) {
    return std::string(CodePoints(word), '*');
}

// Capitals by Unicode's rules for no particular language ("ß" becomes "SS").
std::string Upper(const std::string& text) {
    std::u16string wide(text.size() * 2 + 8, u'\0');
    std::u16string upper(text.size() * 4 + 8, u'\0');
    std::string out(text.size() * 4 + 8, '\0');
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    u_strFromUTF8(wide.data(), static_cast<std::int32_t>(wide.size()), &length, text.data(),
                  static_cast<std::int32_t>(text.size()), &status);
    length = u_strToUpper(upper.data(), static_cast<std::int32_t>(upper.size()), wide.data(),
                          length, "", &status);
    std::int32_t bytes = 0;
    u_strToUTF8(out.data(), static_cast<std::int32_t>(out.size()), &bytes, upper.data(), length,
                &status);
    EXPECT_TRUE(U_SUCCESS(status)) << text;
    out.resize(static_cast<std::size_t>(bytes));
    return out;
}

using ChatFilterTest = ChatFilterFixture;

TEST_F(ChatFilterTest, StartLoadsTheTwelveListsInOrder) {
    std::vector<std::string> expected;
    for (const char* code : WORD_LIST_CODES) {
        const std::vector<std::string> words = BuiltWordList(code);
        EXPECT_FALSE(words.empty()) << code;
        expected.insert(expected.end(), words.begin(), words.end());
    }
    EXPECT_EQ(filter->wordsToFilter, expected);
    EXPECT_EQ(log.Count(velmora::LogLevel::Error), 0U);
}

TEST_F(ChatFilterTest, CleanSentencesAndEmptyTextComeBackUnchanged) {
    for (const auto& [code, sentence] : Sentences()) {
        EXPECT_EQ(filter->GetFilteredText(sentence), sentence) << code;
    }
    EXPECT_EQ(filter->GetFilteredText(""), "");
}

// Every word of every list, in the sentence of its language: alone, at the start, in the middle
// between punctuation, at the end, and in capitals; the word and only the word is masked.
TEST_F(ChatFilterTest, EveryListedWordIsMaskedInItsLanguagesSentences) {
    for (const char* code : WORD_LIST_CODES) {
        const std::string& sentence = Sentences().at(code);
        const std::vector<std::string> words = BuiltWordList(code);
        ASSERT_FALSE(words.empty()) << code;
        for (const std::string& word : words) {
            const std::string upper = Upper(word);
            const struct {
                std::string text;
                std::string masked;
            } cases[] = {
                {word, Stars(word)},
                {word + ", " + sentence, Stars(word) + ", " + sentence},
                {sentence + " «" + word + "»! " + sentence,
                 sentence + " «" + Stars(word) + "»! " + sentence},
                {sentence + " (" + upper + ")?", sentence + " (" + Stars(upper) + ")?"},
                {sentence + ": " + word, sentence + ": " + Stars(word)},
            };
            for (const auto& c : cases) {
                EXPECT_EQ(filter->GetFilteredText(c.text), c.masked) << code << ": " << c.text;
            }
        }
    }
}

TEST_F(ChatFilterTest, WordsInsideLongerWordsOverlapsAndCapitals) {
    filter->SetWords({"ass", "sex", "abc", "cde", "xyz"});
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"What a CLASSIC move", "What a CL***IC move"},
        {"Essex and Sussex", "Es*** and Sus***"},
        // "ass" and "sex" overlap in "assex": the union of both spans.
        {"assex!", "*****!"},
        {"xabcdex", "x*****x"},
        {"ABCDE xyzabc", "***** ******"},
        {"Nothing to see here", "Nothing to see here"},
        {"aSs", "***"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filter->GetFilteredText(c.text), c.masked) << c.text;
    }
}

// Where folding changes a length the mask still covers the typed characters, one letter each.
TEST_F(ChatFilterTest, TheMaskFollowsTheTypedCharactersWhereFoldingChangesALength) {
    filter->SetWords({"scheiße", "strasse", "amcığı", "ﬀ"});
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"SCHEISSE!", "********!"},
        {"Die Straße hier", "Die ****** hier"},
        {"Die STRAẞE hier", "Die ****** hier"},
        {"AMCIĞI aMcIğı", "****** ******"},
        {"oﬀ off OFF", "o* o** O**"},
        // Only a different letter (ğ, not g) keeps a word apart.
        {"amcigi", "amcigi"},
    };
    for (const auto& c : cases) {
        const std::string masked = filter->GetFilteredText(c.text);
        EXPECT_EQ(masked, c.masked) << c.text;
        EXPECT_EQ(CodePoints(masked), CodePoints(c.text)) << c.text;
    }
}

// Arabic and Persian are usually written without vowel marks, and the lists hold none; marks or
// a tatweel slipped between the letters of a listed word still leave it masked, the marks with
// their letters. A mark on the letter before a word stays.
TEST_F(ChatFilterTest, ArabicAndPersianWordsAreMaskedWithAndWithoutVowelMarks) {
    const std::string fatha = "\u064E";
    const std::string shadda = "\u0651";
    const std::string tatweel = "\u0640";
    for (const char* code : {"ar", "fa"}) {
        const std::string& sentence = Sentences().at(code);
        for (const std::string& word : BuiltWordList(code)) {
            const std::u32string letters = ChatText::Decode(word, word.size()).codePoints;
            std::string marked;
            std::string stretched;
            for (std::size_t i = 0; i < letters.size(); ++i) {
                const std::string letter = velmora::EncodeUtf8(letters.substr(i, 1));
                marked += letter + (i % 2 == 0 ? fatha : shadda + fatha);
                stretched += letter + (i + 1 < letters.size() && letter != " " ? tatweel : "");
            }
            for (const std::string& form : {word, marked, stretched}) {
                const std::string text = sentence + fatha + " " + form + " " + sentence;
                EXPECT_EQ(filter->GetFilteredText(text),
                          sentence + fatha + " " + Stars(form) + " " + sentence)
                    << code << ": " << form;
            }
        }
    }
}

// Japanese and Korean write words without spaces between them: a listed word in the middle of
// the sentence's characters is masked there.
TEST_F(ChatFilterTest, JapaneseAndKoreanWordsAreMaskedWithoutSpaces) {
    const struct {
        const char* code;
        const char* before;
        const char* after;
    } languages[] = {{"ja", "五時に橋で", "会いましょう"},
                     {"ko", "다섯시에다리에서", "기다릴게요"}};
    for (const auto& language : languages) {
        for (const std::string& word : BuiltWordList(language.code)) {
            if (word.find(' ') != std::string::npos || static_cast<unsigned char>(word[0]) < 0x80) {
                continue;  // words with spaces or Latin letters are no unspaced writing
            }
            const std::string text = language.before + word + language.after;
            EXPECT_EQ(filter->GetFilteredText(text),
                      std::string(language.before) + Stars(word) + language.after)
                << language.code << ": " << word;
        }
    }
}

TEST_F(ChatFilterTest, OneLineMixingScriptsHasEachLanguagesWordMasked) {
    const std::string en = BuiltWordList("en").at(5);
    const std::string ru = BuiltWordList("ru").back();
    const std::string ja = BuiltWordList("ja").back();
    const std::string ar = BuiltWordList("ar").front();
    const std::string ko = BuiltWordList("ko").front();
    const std::string text = "ok " + en + " / " + ru + " «" + ja + "» " + ar + "؟ " + ko + " 123";
    EXPECT_EQ(filter->GetFilteredText(text), "ok " + Stars(en) + " / " + Stars(ru) + " «" +
                                                 Stars(ja) + "» " + Stars(ar) + "؟ " + Stars(ko) +
                                                 " 123");
}

TEST_F(ChatFilterTest, ATextOverTheBoundIsCutThereWithAWarning) {
    filter->SetWords({"bad"});
    const std::string kept(ChatFilter::MAX_TEXT_LENGTH - 3, 'x');
    EXPECT_EQ(filter->GetFilteredText(kept + "bad"), kept + "***");
    EXPECT_FALSE(log.Contains("ChatFilter | GetFilteredText | a text of more than"));
    EXPECT_EQ(filter->GetFilteredText(kept + "bad and more"), kept + "***");
    EXPECT_TRUE(log.Contains("ChatFilter | GetFilteredText | a text of more than 1024 characters"));
}

TEST_F(ChatFilterTest, TheMaskingLetterIsTheFieldsAndAnImpossibleOneFallsBackToAStar) {
    filter->SetWords({"bad"});
    filter->filteredLetter = U'#';
    EXPECT_EQ(filter->GetFilteredText("so bad"), "so ###");
    filter->filteredLetter = U'\u2022';
    EXPECT_EQ(filter->GetFilteredText("so bad"), "so \u2022\u2022\u2022");
    filter->filteredLetter = static_cast<char32_t>(0xD800);
    EXPECT_EQ(filter->GetFilteredText("so bad"), "so ***");
    EXPECT_TRUE(log.Contains("ChatFilter | GetFilteredText | the masking letter"));
}

// A list saved with Windows line ends matches as one saved on Linux; a missing list is an error
// line and the others are used.
TEST_F(ChatFilterTest, ListsWithWindowsLineEndsMatchAndAMissingOneIsLogged) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / "velmora-chat-filter-lists";
    std::filesystem::create_directories(folder / "BadWords");
    std::ofstream(WordList::FileOf(folder, "xx"), std::ios::binary) << "bad\r\nworse\r\n";
    velmora::Application::SetContentPath(folder);
    ChatFilter& own = velmora::GameObject::Create("Own").AddComponent<ChatFilter>();
    own.badWordsLists = {"yy", "xx"};
    runtime.Tick(1.0 / 60.0);
    EXPECT_EQ(own.wordsToFilter, (std::vector<std::string>{"bad", "worse"}));
    EXPECT_EQ(own.GetFilteredText("bad, worse\r\n"), "***, *****\r\n");
    EXPECT_TRUE(log.Contains("ChatFilter | LoadWordLists | no word list at \"BadWords/yy\""));
    std::filesystem::remove_all(folder);
}

TEST_F(ChatFilterTest, AFilterAskedBeforeItStartedLoadsItsListsFirst) {
    ChatFilter& fresh = velmora::GameObject::Create("Fresh").AddComponent<ChatFilter>();
    const std::string word = BuiltWordList("de").front();
    EXPECT_EQ(fresh.GetFilteredText("so " + word), "so " + Stars(word));
    EXPECT_EQ(fresh.wordsToFilter, filter->wordsToFilter);
}

}  // namespace
