// Layout of labels: bidi order and Arabic joining, mixed scripts, wrapping, best fit, rich text,
// alignment, the layout cache and hostile input.
#include "platform/text/TextShaper.h"

#include <gtest/gtest.h>

#include <algorithm>  // std::min_element, std::max_element
#include <map>
#include <random>  // std::mt19937
#include <string>
#include <vector>

#include "TextTestFonts.h"
#include "platform/runtime/Log.h"
#include "platform/text/Font.h"
#include "platform/text/Utf8.h"

namespace velmora {
namespace {

class TextShaperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(test::GameFonts()->Empty()) << "fonts missing in " << VELMORA_TEST_FONT_DIR;
        shaper.RegisterFamily(test::GameFonts());
    }

    std::shared_ptr<const TextLayout> Lay(std::string_view text, TextLayoutSettings settings = {}) {
        return shaper.Layout(text, "NotoSans", settings);
    }

    // The quad of the glyph whose cluster starts at that character of the plain text.
    static const GlyphQuad* QuadOf(const TextLayout& layout, std::uint32_t character) {
        for (const GlyphQuad& quad : layout.quads) {
            if (quad.cluster == character) {
                return &quad;
            }
        }
        return nullptr;
    }

    static float CentreX(const GlyphQuad& quad) { return quad.screen.x + quad.screen.width / 2; }

    static float MinX(const TextLayout& layout) {
        float x = 1e9F;
        for (const auto& quad : layout.quads) {
            x = std::min(x, quad.screen.x);
        }
        return x;
    }

    static float MinY(const TextLayout& layout) {
        float y = 1e9F;
        for (const auto& quad : layout.quads) {
            y = std::min(y, quad.screen.y);
        }
        return y;
    }

    TextShaper shaper;
};

// "سلام": seen, lam, alef, meem.
constexpr std::string_view SALAM = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";
// "كتب": kaf, teh, beh, three letters that join on both sides.
constexpr std::string_view KATABA = "\xD9\x83\xD8\xAA\xD8\xA8";

TEST_F(TextShaperTest, ArabicReadsRightToLeftWithJoinedLetters) {
    const auto word = Lay(KATABA);
    ASSERT_EQ(word->quads.size(), 3U);
    const GlyphQuad* first = QuadOf(*word, 0);
    const GlyphQuad* middle = QuadOf(*word, 1);
    const GlyphQuad* last = QuadOf(*word, 2);
    ASSERT_TRUE(first != nullptr && middle != nullptr && last != nullptr);
    EXPECT_GT(CentreX(*first), CentreX(*middle));
    EXPECT_GT(CentreX(*middle), CentreX(*last));

    // Alone, each letter takes its isolated form; in the word, its initial, medial and final form.
    const std::u32string letters = DecodeUtf8(KATABA);
    const GlyphQuad* joined[] = {first, middle, last};
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const auto alone = Lay(EncodeUtf8(letters.substr(i, 1)));
        ASSERT_EQ(alone->quads.size(), 1U);
        EXPECT_NE(joined[i]->glyphId, alone->quads[0].glyphId) << "letter " << i;
        EXPECT_EQ(joined[i]->fontId, alone->quads[0].fontId);
    }
}

TEST_F(TextShaperTest, MixedLabelKeepsLatinAndDigitsLeftToRightInsideRightToLeft) {
    // Logical order: Arabic word, " 123 ", "ABC". Digits after Arabic are Arabic numbers, so the
    // paragraph reads: Arabic on the right, then 123, then ABC on the left, each run inside
    // left to right.
    const std::string text = std::string(SALAM) + " 123 ABC";
    const auto layout = Lay(text);
    const std::u32string plain = DecodeUtf8(text);
    std::map<char32_t, float> x;
    for (std::uint32_t i = 0; i < plain.size(); ++i) {
        if (const GlyphQuad* quad = QuadOf(*layout, i)) {
            x[plain[i]] = CentreX(*quad);
        }
    }
    ASSERT_EQ(x.count(U'A') + x.count(U'C') + x.count(U'1') + x.count(U'3'), 4U);
    EXPECT_LT(x[U'A'], x[U'B']);
    EXPECT_LT(x[U'B'], x[U'C']);
    EXPECT_LT(x[U'1'], x[U'2']);
    EXPECT_LT(x[U'2'], x[U'3']);
    EXPECT_LT(x[U'C'], x[U'1']);
    for (const GlyphQuad& quad : layout->quads) {
        if (quad.cluster < 4) {
            EXPECT_LT(x[U'3'], CentreX(quad));
        }
    }
    // Latin letters come from the Latin face, Arabic from the Arabic face.
    EXPECT_NE(QuadOf(*layout, 0)->fontId, QuadOf(*layout, 9)->fontId);

    // After a Latin word the digits belong to it: "ABC 123" reads as one run left of the Arabic.
    const auto latinFirst = Lay(std::string(SALAM) + " ABC 123");
    EXPECT_LT(CentreX(*QuadOf(*latinFirst, 5)), CentreX(*QuadOf(*latinFirst, 9)));
    EXPECT_LT(CentreX(*QuadOf(*latinFirst, 11)), CentreX(*QuadOf(*latinFirst, 3)));
}

TEST_F(TextShaperTest, DirectionCanBeForcedRightToLeft) {
    TextLayoutSettings settings;
    const std::string text = "ABC " + std::string(SALAM);
    const auto automatic = Lay(text, settings);
    settings.direction = TextDirection::RightToLeft;
    const auto forced = Lay(text, settings);
    // Auto: the first strong character is Latin, so ABC is on the left.
    EXPECT_LT(CentreX(*QuadOf(*automatic, 0)), CentreX(*QuadOf(*automatic, 4)));
    EXPECT_GT(CentreX(*QuadOf(*forced, 0)), CentreX(*QuadOf(*forced, 4)));
}

TEST_F(TextShaperTest, WrapsAtWordBoundariesWithinTheBox) {
    const std::string text = "alpha beta gamma delta epsilon";
    TextLayoutSettings settings;
    settings.pixelSize = 20;
    settings.boxWidth = 130.0F;
    const auto layout = Lay(text, settings);
    EXPECT_GT(layout->lineCount, 1);
    EXPECT_LE(layout->width, settings.boxWidth);
    // Every word lies on a single line, and lines follow the logical order.
    std::size_t wordStart = 0;
    int previousLine = 0;
    while (wordStart < text.size()) {
        std::size_t wordEnd = text.find(' ', wordStart);
        wordEnd = wordEnd == std::string::npos ? text.size() : wordEnd;
        const int line = QuadOf(*layout, static_cast<std::uint32_t>(wordStart))->line;
        EXPECT_GE(line, previousLine);
        for (std::size_t i = wordStart; i < wordEnd; ++i) {
            const GlyphQuad* quad = QuadOf(*layout, static_cast<std::uint32_t>(i));
            ASSERT_NE(quad, nullptr);
            EXPECT_EQ(quad->line, line) << "word at " << wordStart << " split";
            EXPECT_LE(quad->screen.x + quad->screen.width, settings.boxWidth + 1.0F);
        }
        previousLine = line;
        wordStart = wordEnd + 1;
    }
    settings.wrap = false;
    EXPECT_EQ(Lay(text, settings)->lineCount, 1);
    EXPECT_FALSE(Lay(text, settings)->fits);
    EXPECT_EQ(Lay("one\ntwo\n\nfour", settings)->lineCount, 4);
}

TEST_F(TextShaperTest, CutsOnlyAWordThatAloneIsTooWide) {
    TextLayoutSettings settings;
    settings.pixelSize = 20;
    settings.boxWidth = 60.0F;
    const auto layout = Lay("ok Incomprehensibilities", settings);
    EXPECT_GE(layout->lineCount, 3);
    EXPECT_EQ(QuadOf(*layout, 0)->line, 0);
    EXPECT_EQ(QuadOf(*layout, 3)->line, 1);
    EXPECT_LE(layout->width, settings.boxWidth);
    EXPECT_FALSE(layout->fits);
}

TEST_F(TextShaperTest, BestFitPicksTheLargestSizeThatFits) {
    TextLayoutSettings settings;
    settings.boxWidth = 200.0F;
    settings.boxHeight = 60.0F;
    settings.bestFit = true;
    settings.minSize = 6;
    settings.maxSize = 60;
    const std::string text = "Complete starter mode to unlock";
    const auto fitted = Lay(text, settings);
    EXPECT_TRUE(fitted->fits);
    EXPECT_LT(fitted->pixelSize, settings.maxSize);
    EXPECT_GE(fitted->pixelSize, settings.minSize);
    EXPECT_LE(fitted->width, settings.boxWidth);
    EXPECT_LE(fitted->height, settings.boxHeight);

    TextLayoutSettings fixed = settings;
    fixed.bestFit = false;
    fixed.pixelSize = fitted->pixelSize + 1;
    EXPECT_FALSE(Lay(text, fixed)->fits);

    // A short label in a tall box fits at the largest size; an impossible box ends at the smallest.
    settings.boxHeight = 200.0F;
    EXPECT_EQ(Lay("OK", settings)->pixelSize, settings.maxSize);
    settings.boxHeight = 2.0F;
    const auto impossible = Lay(text, settings);
    EXPECT_EQ(impossible->pixelSize, settings.minSize);
    EXPECT_FALSE(impossible->fits);
}

TEST_F(TextShaperTest, RichTextSwitchesFaceAndColour) {
    const auto layout = Lay("a <b>bold</b> <color=#FF000080>red</color> z");
    const std::uint32_t regular = test::GameFonts()->Faces(FontStyle::Regular).front()->Id();
    const std::uint32_t bold = test::GameFonts()->Faces(FontStyle::Bold).front()->Id();
    ASSERT_NE(regular, bold);
    // Plain text: "a bold red z".
    EXPECT_EQ(QuadOf(*layout, 0)->fontId, regular);
    for (std::uint32_t i = 2; i < 6; ++i) {
        EXPECT_EQ(QuadOf(*layout, i)->fontId, bold);
    }
    EXPECT_EQ(QuadOf(*layout, 7)->fontId, regular);
    EXPECT_EQ(QuadOf(*layout, 7)->color, (TextColor{1.0F, 0.0F, 0.0F, 128.0F / 255.0F}));
    EXPECT_EQ(QuadOf(*layout, 11)->color, TextColor{});
    EXPECT_EQ(layout->quads.size(), 9U);

    // Unknown tags stay literal, and markup can be switched off.
    EXPECT_EQ(Lay("<i>x</i>")->quads.size(), 8U);
    TextLayoutSettings literal;
    literal.richText = false;
    EXPECT_EQ(Lay("<b>x</b>", literal)->quads.size(), 8U);
}

TEST_F(TextShaperTest, AlignmentShiftsByTheFreeSpace) {
    TextLayoutSettings settings;
    settings.pixelSize = 24;
    settings.boxWidth = 300.0F;
    settings.boxHeight = 120.0F;
    const auto reference = Lay("Next Level", settings);
    const float freeWidth = settings.boxWidth - reference->width;
    const float freeHeight = settings.boxHeight - reference->height;
    struct Case {
        HorizontalAlignment horizontal;
        VerticalAlignment vertical;
        float dx;
        float dy;
    };
    const Case cases[] = {
        {HorizontalAlignment::Center, VerticalAlignment::Top, freeWidth / 2, 0.0F},
        {HorizontalAlignment::Right, VerticalAlignment::Top, freeWidth, 0.0F},
        {HorizontalAlignment::Left, VerticalAlignment::Middle, 0.0F, freeHeight / 2},
        {HorizontalAlignment::Right, VerticalAlignment::Bottom, freeWidth, freeHeight},
    };
    for (const Case& c : cases) {
        settings.horizontal = c.horizontal;
        settings.vertical = c.vertical;
        const auto aligned = Lay("Next Level", settings);
        // Quads are placed on whole pixels, so a shift may differ by rounding.
        EXPECT_NEAR(MinX(*aligned) - MinX(*reference), c.dx, 1.0F);
        EXPECT_NEAR(MinY(*aligned) - MinY(*reference), c.dy, 1.0F);
    }
}

TEST_F(TextShaperTest, UnchangedLabelComesFromTheCache) {
    const auto first = Lay("Play Again");
    EXPECT_EQ(Lay("Play Again"), first);
    TextLayoutSettings bigger;
    bigger.pixelSize = 40;
    EXPECT_NE(Lay("Play Again", bigger), first);
    EXPECT_EQ(shaper.CachedLayoutCount(), 2U);

    TextShaper small(GlyphAtlas::DEFAULT_PAGE_SIZE, 2);
    small.RegisterFamily(test::GameFonts());
    const auto a = small.Layout("a", "NotoSans", {});
    small.Layout("b", "NotoSans", {});
    small.Layout("a", "NotoSans", {});
    small.Layout("c", "NotoSans", {});
    EXPECT_EQ(small.CachedLayoutCount(), 2U);
    // "a" was used more recently than "b", so "b" went out.
    EXPECT_EQ(small.Layout("a", "NotoSans", {}), a);
}

TEST_F(TextShaperTest, HostileInputNeverBreaksLayout) {
    LogCapture capture;
    EXPECT_FALSE(Lay("\xFF\xC3(\xE2\x82")->quads.empty());
    EXPECT_TRUE(Lay("")->quads.empty());
    EXPECT_TRUE(Lay("<b><color=#zz>")->quads.size() > 0);
    TextLayoutSettings zero;
    zero.pixelSize = 0;
    EXPECT_TRUE(Lay("x", zero)->quads.empty());
    EXPECT_TRUE(shaper.Layout("x", "NoSuchFamily", {})->quads.empty());
    EXPECT_FALSE(shaper.Layout("y", "NoSuchFamily", {})->fits);
    EXPECT_EQ(capture.Count(LogLevel::Warning, "TextShaper | Layout | no font family"), 1U);
}

TEST_F(TextShaperTest, RandomMixedInputKeepsQuadsValid) {
    // Letters of three scripts, digits, spaces, newlines, markup and every bidi control.
    const std::u32string alphabet =
        U"aZ9 \n<>/b=#\u0627\u0644\u0645\u0628\u0416\u03A9\u200F\u200E\u202A\u202B\u202C"
        U"\u202D\u202E\u2066\u2067\u2068\u2069\u0301\uFFFD";
    std::mt19937 random(1234);
    TextLayoutSettings settings;
    settings.boxWidth = 90.0F;
    settings.boxHeight = 50.0F;
    for (int round = 0; round < 200; ++round) {
        std::u32string text;
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) {
            text.push_back(alphabet[random() % alphabet.size()]);
        }
        std::string utf8 = EncodeUtf8(text);
        if (round % 4 == 0 && !utf8.empty()) {
            utf8[random() % utf8.size()] = static_cast<char>(0x80 | (random() % 0x40));
        }
        settings.bestFit = round % 3 == 0;
        settings.direction = static_cast<TextDirection>(round % 3);
        const auto layout = Lay(utf8, settings);
        for (const GlyphQuad& quad : layout->quads) {
            ASSERT_LT(static_cast<std::size_t>(quad.page), shaper.Atlas().PageCount());
            ASSERT_LE(quad.uv.x + quad.uv.width, 1.0F);
            ASSERT_LE(quad.uv.y + quad.uv.height, 1.0F);
            ASSERT_LT(quad.line, layout->lineCount);
        }
        if (layout->fits) {
            EXPECT_LE(layout->width, settings.boxWidth + 0.01F);
        }
    }
}

}  // namespace
}  // namespace velmora
