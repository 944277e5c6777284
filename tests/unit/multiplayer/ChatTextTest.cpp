// What the chat filter compares: the folding of each character and the decoding of bad UTF-8.
#include <gtest/gtest.h>

#include <unicode/uchar.h>    // U_FOLD_CASE_DEFAULT
#include <unicode/ustring.h>  // u_strFoldCase

#include <cstdint>  // std::uint32_t
#include <string>

#include "multiplayer/ChatText.h"
#include "platform/text/Utf8.h"

namespace velmora_test {

std::u16string Utf16(std::u32string_view text) {
    std::u16string out;
    for (const char32_t c : text) {
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD7C0 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::u16string Utf16(char32_t c) {
    return Utf16(std::u32string_view(&c, 1));
}

}  // namespace velmora_test

namespace {

struct FoldCase {
    const char* text;
    const char* folded;
};

class ChatTextFoldTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(ChatTextFoldTest, FoldsAsUnicodeDoesOnEveryDevice) {
    const FoldCase& c = GetParam();
    const std::u32string text = ChatText::Decode(c.text, 64).codePoints;
    EXPECT_EQ(velmora::EncodeUtf8(ChatText::Folded(text)), c.folded) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Characters, ChatTextFoldTest,
    ::testing::Values(FoldCase{"ABCxyz09 !", "abcxyz09 !"},
                      // Lengths change: German sharp s (both cases), a ligature.
                      FoldCase{"Straße STRASSE Straẞe", "strasse strasse strasse"},
                      FoldCase{"\xEF\xAC\x80", "ff"},
                      // Turkish: every i folds to "i", whatever the device's language.
                      FoldCase{"İı Ii", "ii ii"}, FoldCase{"ÇİNGENE", "çingene"},
                      FoldCase{"ΣΊΣΥΦΟΣ ς", "σίσυφοσ σ"}, FoldCase{"ЖОПА Ёж", "жопа ёж"},
                      // Full-width Latin keeps its width; kana and hangul have no case.
                      FoldCase{"ＡＢ", "ａｂ"}, FoldCase{"ホモ 씨발", "ホモ 씨발"},
                      // Arabic vowel marks, shadda, tatweel, superscript alef fold to nothing.
                      FoldCase{"كَسّ", "كس"}, FoldCase{"كــس", "كس"}, FoldCase{"زٰب", "زب"},
                      // Invisible joiners, zero-width space and soft hyphen too.
                      FoldCase{"a\u200Bb\u200Cc\u200Dd\u2060e\uFEFFf\u00ADg", "abcdefg"}));

// Every other code point folds exactly as ICU's full default folding of a string does.
TEST(ChatTextFoldAllTest, EveryCodePointFoldsAsICUsFullDefaultFolding) {
    std::size_t differences = 0;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        if (c == 0x0130 || c == 0x0131 || (c >= 0xD800 && c <= 0xDFFF)) {
            continue;
        }
        std::u32string ours;
        ChatText::AppendFolded(c, ours);
        if (ours.empty()) {
            continue;  // the signs that fold to nothing, checked in the table above
        }
        const std::u16string source = velmora_test::Utf16(c);
        std::u16string folded(8, u'\0');
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t length =
            u_strFoldCase(folded.data(), static_cast<std::int32_t>(folded.size()), source.data(),
                          static_cast<std::int32_t>(source.size()), U_FOLD_CASE_DEFAULT, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        folded.resize(static_cast<std::size_t>(length));
        if (velmora_test::Utf16(ours) != folded && ++differences <= 5) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(c);
        }
    }
    EXPECT_EQ(differences, 0U);
}

struct DecodeCase {
    std::string bytes;
    std::u32string codePoints;
    std::size_t replaced;
};

class ChatTextDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ChatTextDecodeTest, ReadsEachIllFormedSequenceAsOneReplacementCharacter) {
    const DecodeCase& c = GetParam();
    const ChatText::Decoded decoded = ChatText::Decode(c.bytes, 64);
    EXPECT_EQ(decoded.codePoints, c.codePoints);
    EXPECT_EQ(decoded.replaced, c.replaced);
    EXPECT_FALSE(decoded.cut);
}

constexpr char32_t R = velmora::REPLACEMENT_CHARACTER;

INSTANTIATE_TEST_SUITE_P(
    Bytes, ChatTextDecodeTest,
    ::testing::Values(DecodeCase{"a\xFF"
                                 "b",
                                 {U'a', R, U'b'},
                                 1},
                      // A sequence cut short, at the end and before another character.
                      DecodeCase{"\xC3", {R}, 1},
                      DecodeCase{"\xE2\x82"
                                 "a",
                                 {R, U'a'},
                                 1},
                      // An encoded surrogate, a code point past U+10FFFF, an overlong slash.
                      DecodeCase{"\xED\xA0\x80", {R}, 1}, DecodeCase{"\xF4\x90\x80\x80", {R}, 1},
                      DecodeCase{"\xC0\xAF", {R}, 1},
                      // A replacement character typed is no repair.
                      DecodeCase{"\xEF\xBF\xBD", {R}, 0},
                      DecodeCase{std::string("a\0b", 3), {U'a', U'\0', U'b'}, 0},
                      DecodeCase{"\xF0\x9F\x98\x80", {U'\U0001F600'}, 0}));

TEST(ChatTextDecodeBoundTest, StopsAtTheBoundAndSaysSo) {
    const ChatText::Decoded cut = ChatText::Decode("Straße", 4);
    EXPECT_EQ(velmora::EncodeUtf8(cut.codePoints), "Stra");
    EXPECT_TRUE(cut.cut);
    const ChatText::Decoded whole = ChatText::Decode("Straße", 6);
    EXPECT_EQ(velmora::EncodeUtf8(whole.codePoints), "Straße");
    EXPECT_FALSE(whole.cut);
}

}  // namespace
