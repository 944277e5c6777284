// The filter's automaton against the masking rule written plainly (NaiveWordMask.h), on texts
// drawn from a fixed seed: listed words in every case, pieces of them, signs that fold to nothing
// or change length, ill-formed bytes and noise. Any text where the two differ is a fault.
#include <gtest/gtest.h>

#include <cstdint>  // std::uint32_t
#include <random>
#include <string>
#include <vector>

#include "multiplayer/ChatFilter.h"
#include "multiplayer/ChatText.h"
#include "multiplayer/WordMatcher.h"
#include "unit/multiplayer/BuiltWordLists.h"
#include "unit/multiplayer/NaiveWordMask.h"

namespace {

// Draws from a fixed seed with its own arithmetic, so every standard library draws the same.
class Draw {
public:
    explicit Draw(std::uint32_t seed) : engine_(seed) {}
    std::size_t Below(std::size_t count) { return static_cast<std::size_t>(engine_() % count); }
    template <typename T>
    const T& From(const std::vector<T>& items) {
        return items[Below(items.size())];
    }

private:
    std::mt19937 engine_;
};

// Characters whose folding is the hard part, and bytes no UTF-8 text holds.
const std::vector<std::string>& Noise() {
    static const std::vector<std::string> noise = {" ",
                                                   " ",
                                                   ".",
                                                   "!",
                                                   "-",
                                                   "a",
                                                   "S",
                                                   "ß",
                                                   "ẞ",
                                                   "İ",
                                                   "ı",
                                                   "I",
                                                   "Σ",
                                                   "ς",
                                                   "ﬀ",
                                                   "\u064E",
                                                   "\u0651",
                                                   "\u0640",
                                                   "\u200C",
                                                   "\u00AD",
                                                   "\r",
                                                   "\n",
                                                   "\xFF",
                                                   "\xC3",
                                                   "\xE2\x82",
                                                   "\xED\xA0\x80",
                                                   "ک",
                                                   "ك",
                                                   "ي",
                                                   "ی",
                                                   "ホ",
                                                   "씨",
                                                   "Ж",
                                                   "é",
                                                   "e\u0301",
                                                   "0",
                                                   "\xF0\x9F\x98\x80"};
    return noise;
}

// One random change of a word's letters: as it is, in capitals, in small letters, or each letter
// flipped between ASCII capital and small.
std::string Varied(const std::string& word, Draw& draw) {
    std::string out = word;
    switch (draw.Below(4)) {
        case 0:
            break;
        case 1:
        case 2:
            for (char& c : out) {
                if (c >= 'a' && c <= 'z' && draw.Below(2) == 0) {
                    c = static_cast<char>(c - 'a' + 'A');
                }
            }
            break;
        default:
            for (char& c : out) {
                if (c >= 'A' && c <= 'Z') {
                    c = static_cast<char>(c - 'A' + 'a');
                }
            }
            break;
    }
    return out;
}

std::string RandomText(const std::vector<std::string>& words, Draw& draw, std::size_t pieces) {
    std::string text;
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::string& word = draw.From(words);
        switch (draw.Below(5)) {
            case 0:
            case 1:
                text += Varied(word, draw);
                break;
            case 2:
                // A piece of a word: may end inside a character, which must come back replaced.
                text += word.substr(0, 1 + draw.Below(word.size()));
                break;
            default:
                text += draw.From(Noise());
                break;
        }
    }
    return text;
}

void ExpectSameAsNaive(const std::vector<std::string>& words, std::uint32_t seed, int texts,
                       std::size_t pieces) {
    const WordMatcher matcher(words);
    const std::vector<std::u32string> folded = FoldedWords(words);
    Draw draw(seed);
    for (int i = 0; i < texts; ++i) {
        const std::string text = RandomText(words, draw, 1 + draw.Below(pieces));
        const std::string expected = NaiveWordMask(text, folded, U'*', ChatFilter::MAX_TEXT_LENGTH);
        ASSERT_EQ(matcher.Mask(text, U'*', ChatFilter::MAX_TEXT_LENGTH).text, expected)
            << "text " << i << ": " << text;
    }
}

TEST(ChatFilterDifferentialTest, AllTwelveListsMaskAsThePlainRuleOnRandomTexts) {
    std::vector<std::string> words;
    for (const char* code : WORD_LIST_CODES) {
        const std::vector<std::string> list = BuiltWordList(code);
        words.insert(words.end(), list.begin(), list.end());
    }
    ASSERT_FALSE(words.empty());
    ExpectSameAsNaive(words, 20270102, 400, 24);
}

// A few short words that overlap, nest and share prefixes and suffixes, in texts made mostly of
// their letters: where an automaton's failure links and output lengths go wrong.
TEST(ChatFilterDifferentialTest, OverlappingShortWordsMaskAsThePlainRule) {
    const std::vector<std::string> words = {"a",  "ab", "bab", "abba", "bb",  "ss",
                                            "ßa", "is", "si",  "iss",  "ııs", "s\u0640s"};
    ExpectSameAsNaive(words, 7, 20000, 12);
}

}  // namespace
