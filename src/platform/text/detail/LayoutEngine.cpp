// Bidi (FriBidi), itemisation, shaping (HarfBuzz), line breaking and placement of one label.
//
// Index: ResolveLevels, Itemize, ShapeRuns, BreakLines, OrderLine, PlaceLine, ShapeText, Fits,
// EmitQuads.
#include "platform/text/detail/LayoutEngine.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>  // std::max, std::reverse
#include <cmath>      // std::round
#include <cstddef>    // std::size_t
#include <utility>    // std::pair

#include "platform/text/Font.h"
#include "platform/text/GlyphAtlas.h"

namespace velmora::detail {

namespace {

// Lets a line hold text whose advances sum to the box width plus rounding noise.
constexpr float WIDTH_TOLERANCE = 0.01F;

// Turns a label's styled text into positioned lines and then into textured quads. ShapeText cuts
// the text at newlines, and each paragraph passes through level resolution, itemisation, shaping
// and line breaking in that order, because each step reads the result of the one before. Each line
// is then put into visual order and its glyphs are placed along a pen. Positions in runs, clusters
// and lines index the whole label, while the level and advance arrays start at zero for the
// paragraph, hence the many subtractions of paragraph.start. EmitQuads works only from the
// finished ShapedText, so a size can be measured with Fits before the atlas is touched.
struct ShapedGlyph {
    std::uint32_t glyphId = 0;
    // Index in the label's plain text of the cluster's first character.
    std::size_t cluster = 0;
    float advance = 0.0F;
    float xOffset = 0.0F;
    float yOffset = 0.0F;
};

// A half-open range [start, end) of the label in logical order whose characters can be shaped in
// one HarfBuzz call. An odd level means right to left. The font is borrowed, and the pointer is
// copied on into the placed glyphs, so the faces must outlive the shaped text.
struct Run {
    std::size_t start = 0;
    std::size_t end = 0;
    int level = 0;
    const Font* font = nullptr;
    hb_script_t script = HB_SCRIPT_COMMON;
    TextColor color;
    // HarfBuzz output: visual order for the run's direction.
    std::vector<ShapedGlyph> glyphs;
};

// Half-open range that leaves out the newline; start equals end for a blank line.
struct Paragraph {
    std::size_t start = 0;
    std::size_t end = 0;
};

// Spaces where a line may end. U+2007 is cut out of its range because it is a no-break space, and
// U+00A0 and U+202F are absent for the same reason, so they count as part of a word. The
// zero-width space U+200B is included and allows a break without showing a gap.
bool IsBreakingSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\r' || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200B && c != 0x2007) || c == 0x205F || c == 0x3000;
}

// Embedding levels of the paragraph's characters; even is left to right.
std::vector<FriBidiLevel> ResolveLevels(const std::u32string& text, const Paragraph& paragraph,
                                        TextDirection direction) {
    const std::size_t length = paragraph.end - paragraph.start;
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (direction == TextDirection::LeftToRight) {
        base = FRIBIDI_PAR_LTR;
    } else if (direction == TextDirection::RightToLeft) {
        base = FRIBIDI_PAR_RTL;
    }
    // Fallback for when FriBidi fails: the whole paragraph gets the base direction, level 1 for a
    // forced right to left and 0 otherwise.
    std::vector<FriBidiLevel> levels(length, base == FRIBIDI_PAR_RTL ? 1 : 0);
    if (length == 0) {
        return levels;
    }
    std::vector<FriBidiChar> chars(text.begin() + static_cast<std::ptrdiff_t>(paragraph.start),
                                   text.begin() + static_cast<std::ptrdiff_t>(paragraph.end));
    std::vector<FriBidiCharType> types(length);
    std::vector<FriBidiBracketType> brackets(length);
    const auto count = static_cast<FriBidiStrIndex>(length);
    // The bracket lookup reads the bidi types, so they have to be filled first.
    fribidi_get_bidi_types(chars.data(), count, types.data());
    fribidi_get_bracket_types(chars.data(), count, types.data(), brackets.data());
    std::vector<FriBidiLevel> resolved(length);
    // FriBidi returns the highest level plus one, so zero can only mean failure. With
    // FRIBIDI_PAR_ON the base direction is taken from the text itself.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), count, &base,
                                            resolved.data()) != 0) {
        levels = std::move(resolved);
    }
    return levels;
}

// Compares by address whether the face is one of those listed for this style. Itemize needs this
// so that a bold space after regular text does not inherit the regular face.
bool InChain(const FontFamily& family, FontStyle style, const Font* font) {
    for (const auto& face : family.Faces(style)) {
        if (face.get() == font) {
            return true;
        }
    }
    return false;
}

bool IsRealScript(hb_script_t script) {
    return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED &&
           script != HB_SCRIPT_UNKNOWN;
}

// Splits the paragraph into runs of one level, script, face and colour. Neutral characters
// (spaces, digits, punctuation) take the script of the text before them, so they stay in the
// surrounding run and face when that face has them.
std::vector<Run> Itemize(const FontFamily& family, const RichText& text, const Paragraph& paragraph,
                         const std::vector<FriBidiLevel>& levels) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<Run> runs;
    hb_script_t previousScript = HB_SCRIPT_COMMON;
    for (std::size_t i = paragraph.start; i < paragraph.end; ++i) {
        // Looks ahead for the first real script, so that neutrals at the start have one to take:
        // in "12 abc" the digits and the space become Latin and share a run with the letters. A
        // paragraph of neutrals alone keeps HB_SCRIPT_COMMON.
        if (IsRealScript(hb_unicode_script(unicode, text.text[i]))) {
            previousScript = hb_unicode_script(unicode, text.text[i]);
            break;
        }
    }
    for (std::size_t i = paragraph.start; i < paragraph.end; ++i) {
        const char32_t c = text.text[i];
        const CharStyle& style = text.styles[i];
        const FontStyle fontStyle = style.bold ? FontStyle::Bold : FontStyle::Regular;
        const hb_script_t ownScript = hb_unicode_script(unicode, c);
        const bool neutral = !IsRealScript(ownScript);
        const hb_script_t script = neutral ? previousScript : ownScript;
        previousScript = script;
        const int level = levels[i - paragraph.start];
        const Font* font = family.FaceFor(c, fontStyle);
        // A neutral stays with the face of the run before it if that face belongs to the current
        // style and has the glyph. Otherwise the choice of FaceFor stands, which may start a new
        // run.
        if (neutral && !runs.empty() && InChain(family, fontStyle, runs.back().font) &&
            runs.back().font->HasGlyph(c)) {
            font = runs.back().font;
        }
        // The run starts empty and is extended just below, so runs follow each other without gaps
        // and together cover the paragraph in logical order.
        if (runs.empty() || runs.back().level != level || runs.back().font != font ||
            runs.back().script != script || !(runs.back().color == style.color)) {
            runs.push_back(Run{i, i, level, font, script, style.color, {}});
        }
        runs.back().end = i + 1;
    }
    return runs;
}

// Shapes each run with the whole paragraph as context, so that letters join across run edges.
void ShapeRuns(std::vector<Run>& runs, const std::u32string& text, const Paragraph& paragraph,
               int pixelSize) {
    hb_buffer_t* buffer = hb_buffer_create();
    // HarfBuzz takes 32-bit integers, which are a different type from char32_t, so the paragraph
    // is copied once and shared by its runs.
    const std::vector<std::uint32_t> data(
        text.begin() + static_cast<std::ptrdiff_t>(paragraph.start),
        text.begin() + static_cast<std::ptrdiff_t>(paragraph.end));
    const auto length = static_cast<int>(data.size());
    for (Run& run : runs) {
        // One buffer serves all runs. Clearing it also resets direction, script and language, so
        // they are set again for each run.
        hb_buffer_clear_contents(buffer);
        // The whole paragraph is passed with an offset and a length: only that part is shaped and
        // the rest serves as context. Clusters therefore count from the start of the paragraph,
        // not of the run.
        hb_buffer_add_utf32(buffer, data.data(), length,
                            static_cast<unsigned>(run.start - paragraph.start),
                            static_cast<int>(run.end - run.start));
        hb_buffer_set_direction(buffer, (run.level % 2) != 0 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, run.script);
        hb_buffer_set_language(buffer, hb_language_get_default());
        hb_shape(run.font->ShapingFont(pixelSize), buffer, nullptr, 0);
        unsigned int count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        run.glyphs.reserve(count);
        for (unsigned int g = 0; g < count; ++g) {
            // After shaping, the codepoint field holds a glyph index, no longer a character.
            // Positions are read as 64ths of a pixel, so an advance of 640 becomes 10.0.
            run.glyphs.push_back(ShapedGlyph{infos[g].codepoint, paragraph.start + infos[g].cluster,
                                             static_cast<float>(positions[g].x_advance) / 64.0F,
                                             static_cast<float>(positions[g].x_offset) / 64.0F,
                                             static_cast<float>(positions[g].y_offset) / 64.0F});
        }
    }
    hb_buffer_destroy(buffer);
}

// Logical ranges [first, second) of the paragraph's lines, trailing spaces excluded. A line ends
// after the spaces that follow a word; a word wider than the box alone is cut between clusters.
std::vector<std::pair<std::size_t, std::size_t>> BreakLines(const std::u32string& text,
                                                            const Paragraph& paragraph,
                                                            const std::vector<Run>& runs, bool wrap,
                                                            float boxWidth, bool& wordsBroken) {
    const std::size_t length = paragraph.end - paragraph.start;
    std::vector<float> advance(length, 0.0F);
    std::vector<bool> clusterStart(length, false);
    for (const Run& run : runs) {
        for (const ShapedGlyph& glyph : run.glyphs) {
            // A cluster's whole width is booked on its first character. If a ligature at
            // characters 3 and 4 is 12 wide, advance[3] is 12 and advance[4] is 0, and only 3 is
            // marked as a start.
            advance[glyph.cluster - paragraph.start] += glyph.advance;
            clusterStart[glyph.cluster - paragraph.start] = true;
        }
    }
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    const float limit = boxWidth + WIDTH_TOLERANCE;
    // Without wrapping, or with no box width to wrap to, the paragraph stays one line.
    if (wrap && boxWidth > 0.0F) {
        std::size_t lineStart = paragraph.start;
        float lineWidth = 0.0F;
        // Leading spaces do not count as a word, so a first word after an indent is not moved to a
        // new line just for that.
        bool lineHasWord = false;
        std::size_t i = paragraph.start;
        while (i < paragraph.end) {
            const std::size_t wordStart = i;
            float wordWidth = 0.0F;
            // Each pass takes one word and the spaces after it. At least one character is
            // consumed, so the loop always ends.
            while (i < paragraph.end && !IsBreakingSpace(text[i])) {
                wordWidth += advance[i - paragraph.start];
                ++i;
            }
            const std::size_t wordEnd = i;
            float spaceWidth = 0.0F;
            while (i < paragraph.end && IsBreakingSpace(text[i])) {
                spaceWidth += advance[i - paragraph.start];
                ++i;
            }
            // The spaces after the word are left out of the test, so they may hang over the edge.
            // In a box of 100, a line at 60 and a word of 45 make 105, so the word opens a new
            // line.
            if (lineHasWord && wordEnd > wordStart && lineWidth + wordWidth > limit) {
                lines.emplace_back(lineStart, wordStart);
                lineStart = wordStart;
                lineWidth = 0.0F;
                lineHasWord = false;
            }
            // A word too wide for the box reaches this only on a line without other words, since
            // the check above has already closed any line that had one. In a box of 25, five
            // characters of 10 are cut into pieces of two, two and one.
            if (!lineHasWord && wordWidth > limit) {
                float pieceWidth = lineWidth;
                for (std::size_t k = wordStart; k < wordEnd; ++k) {
                    const float width = advance[k - paragraph.start];
                    // A cut needs something before it on the line and must fall on a cluster
                    // start, or a ligature would be split. A single cluster wider than the box
                    // therefore stays whole and overflows.
                    if (k > lineStart && pieceWidth > 0.0F && clusterStart[k - paragraph.start] &&
                        pieceWidth + width > limit) {
                        wordsBroken = true;
                        lines.emplace_back(lineStart, k);
                        lineStart = k;
                        pieceWidth = 0.0F;
                    }
                    pieceWidth += width;
                }
                // The last piece stays open, so following words can still join its line.
                lineWidth = pieceWidth;
            } else {
                lineWidth += wordWidth;
            }
            lineHasWord = lineHasWord || wordEnd > wordStart;
            lineWidth += spaceWidth;
        }
        // Also runs for an empty paragraph, which gives one empty line and so keeps its height in
        // the label.
        lines.emplace_back(lineStart, paragraph.end);
    } else {
        lines.emplace_back(paragraph.start, paragraph.end);
    }
    // Only the ends are trimmed; spaces at the start of a line are kept and take up width. A line
    // of spaces alone becomes empty but is not removed.
    for (auto& [first, last] : lines) {
        while (last > first && IsBreakingSpace(text[last - 1])) {
            --last;
        }
    }
    return lines;
}

// The part of a run that falls on one line. It points into the vector of runs, which must stay
// unchanged while pieces are in use.
struct Piece {
    const Run* run = nullptr;
    std::size_t start = 0;
    std::size_t end = 0;
};

// The pieces of the runs that fall on a line, in visual order (rule L2 of the bidi algorithm:
// from the highest level down to the lowest odd one, reverse every sequence at that level or
// above).
std::vector<Piece> OrderLine(const std::vector<Run>& runs, std::size_t first, std::size_t last) {
    std::vector<Piece> pieces;
    int highest = 0;
    // Higher than any bidi level, so a line with no right-to-left run skips the reversal loop.
    int lowestOdd = 1000;
    for (const Run& run : runs) {
        const std::size_t start = std::max(run.start, first);
        const std::size_t end = std::min(run.end, last);
        if (start < end) {
            pieces.push_back(Piece{&run, start, end});
            highest = std::max(highest, run.level);
            if ((run.level % 2) != 0) {
                lowestOdd = std::min(lowestOdd, run.level);
            }
        }
    }
    // With pieces A to E at levels 0, 1, 2, 1, 0, the pass for level 2 reverses C alone and the
    // pass for level 1 reverses B, C, D, giving A, D, C, B, E. Glyphs inside a piece are not
    // touched, as HarfBuzz already put them in visual order.
    for (int level = highest; level >= lowestOdd; --level) {
        std::size_t i = 0;
        while (i < pieces.size()) {
            if (pieces[i].run->level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < pieces.size() && pieces[j].run->level >= level) {
                ++j;
            }
            std::reverse(pieces.begin() + static_cast<std::ptrdiff_t>(i),
                         pieces.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return pieces;
}

// Walks the pieces from left to right and copies each one's glyphs. Offsets shift only the drawn
// glyph, while the advance alone moves the pen, so the final pen position is the line width.
ShapedLine PlaceLine(const std::vector<Piece>& pieces) {
    ShapedLine line;
    float pen = 0.0F;
    for (const Piece& piece : pieces) {
        for (const ShapedGlyph& glyph : piece.run->glyphs) {
            // A run broken over several lines keeps all its glyphs, so those whose cluster lies
            // outside this piece are skipped without moving the pen.
            if (glyph.cluster < piece.start || glyph.cluster >= piece.end) {
                continue;
            }
            line.glyphs.push_back(PlacedGlyph{
                piece.run->font, glyph.glyphId, static_cast<std::uint32_t>(glyph.cluster),
                pen + glyph.xOffset, glyph.yOffset, piece.run->color});
            pen += glyph.advance;
        }
    }
    line.width = pen;
    return line;
}

}  // namespace

// Without a primary face or with a size of zero or less, the result has no lines and zero extents.
ShapedText ShapeText(const FontFamily& family, const RichText& text,
                     const TextLayoutSettings& settings, int pixelSize) {
    ShapedText shaped;
    shaped.pixelSize = pixelSize;
    const Font* primary = family.Primary();
    if (primary == nullptr || pixelSize <= 0) {
        return shaped;
    }
    // Line metrics come from the primary face alone, so a line with glyphs from other faces keeps
    // the same spacing. The descender is subtracted, which takes it as negative below the
    // baseline.
    const FontMetrics metrics = primary->Metrics(pixelSize);
    shaped.ascender = metrics.ascender;
    shaped.lineHeight = (metrics.ascender - metrics.descender + metrics.lineGap) *
                        std::max(settings.lineSpacing, 0.0F);
    std::size_t paragraphStart = 0;
    // The test includes the end position so that empty text still gives one line and "a\n" gives
    // two, the second one empty.
    while (paragraphStart <= text.text.size()) {
        std::size_t paragraphEnd = text.text.find(U'\n', paragraphStart);
        if (paragraphEnd == std::u32string::npos) {
            paragraphEnd = text.text.size();
        }
        const Paragraph paragraph{paragraphStart, paragraphEnd};
        const auto levels = ResolveLevels(text.text, paragraph, settings.direction);
        auto runs = Itemize(family, text, paragraph, levels);
        ShapeRuns(runs, text.text, paragraph, pixelSize);
        // wordsBroken is passed by reference and only ever set, so one cut in any paragraph marks
        // the whole label.
        for (const auto& [first, last] : BreakLines(text.text, paragraph, runs, settings.wrap,
                                                    settings.boxWidth, shaped.wordsBroken)) {
            shaped.lines.push_back(PlaceLine(OrderLine(runs, first, last)));
            shaped.width = std::max(shaped.width, shaped.lines.back().width);
        }
        paragraphStart = paragraphEnd + 1;
    }
    // The first line counts in full and each further one adds a line height. With ascender 12,
    // descender -3, gap 1 and spacing 1, three lines give 15 + 2 * 16 = 47. Every paragraph yields
    // at least one line, so the subtraction cannot wrap below zero.
    shaped.height = (metrics.ascender - metrics.descender) +
                    static_cast<float>(shaped.lines.size() - 1) * shaped.lineHeight;
    return shaped;
}

// A box side of zero or less sets no limit in that direction.
bool Fits(const ShapedText& shaped, const TextLayoutSettings& settings) {
    const bool widthFits =
        settings.boxWidth <= 0.0F || shaped.width <= settings.boxWidth + WIDTH_TOLERANCE;
    const bool heightFits =
        settings.boxHeight <= 0.0F || shaped.height <= settings.boxHeight + WIDTH_TOLERANCE;
    return widthFits && heightFits && !shaped.wordsBroken;
}

TextLayout EmitQuads(const ShapedText& shaped, GlyphAtlas& atlas,
                     const TextLayoutSettings& settings) {
    TextLayout layout;
    layout.width = shaped.width;
    layout.height = shaped.height;
    layout.pixelSize = shaped.pixelSize;
    layout.lineCount = static_cast<int>(shaped.lines.size());
    layout.fits = Fits(shaped, settings);
    // Text taller than the box gets a negative offset: in the middle it overflows both edges
    // equally, at the bottom it overflows the top.
    float top = 0.0F;
    if (settings.vertical == VerticalAlignment::Middle) {
        top = (settings.boxHeight - shaped.height) * 0.5F;
    } else if (settings.vertical == VerticalAlignment::Bottom) {
        top = settings.boxHeight - shaped.height;
    }
    const auto pageSize = static_cast<float>(atlas.PageSize());
    for (std::size_t index = 0; index < shaped.lines.size(); ++index) {
        const ShapedLine& line = shaped.lines[index];
        // Each line is aligned by its own width, not by that of the widest line.
        float left = 0.0F;
        if (settings.horizontal == HorizontalAlignment::Center) {
            left = (settings.boxWidth - line.width) * 0.5F;
        } else if (settings.horizontal == HorizontalAlignment::Right) {
            left = settings.boxWidth - line.width;
        }
        // Screen y grows downwards here, so later lines have larger baselines.
        const float baseline =
            top + shaped.ascender + static_cast<float>(index) * shaped.lineHeight;
        for (const PlacedGlyph& glyph : line.glyphs) {
            const AtlasGlyph& placed = atlas.Glyph(*glyph.font, glyph.glyphId, shaped.pixelSize);
            // Glyphs without pixels, such as a space, need no quad; their advance is already in
            // the positions of the others.
            if (placed.rect.Empty()) {
                continue;
            }
            GlyphQuad quad;
            // Whole pixels keep the coverage crisp: the bitmap was rasterised on the pixel grid.
            quad.screen = QuadRect{
                std::round(left + glyph.x) + static_cast<float>(placed.bearingX),
                std::round(baseline - glyph.y) - static_cast<float>(placed.bearingY),
                static_cast<float>(placed.rect.width), static_cast<float>(placed.rect.height)};
            // Dividing by the page size turns atlas pixels into texture coordinates from 0 to 1.
            quad.uv = QuadRect{static_cast<float>(placed.rect.x) / pageSize,
                               static_cast<float>(placed.rect.y) / pageSize,
                               static_cast<float>(placed.rect.width) / pageSize,
                               static_cast<float>(placed.rect.height) / pageSize};
            quad.page = placed.page;
            quad.color = glyph.color;
            quad.fontId = glyph.font->Id();
            quad.glyphId = glyph.glyphId;
            quad.cluster = glyph.cluster;
            quad.line = static_cast<int>(index);
            layout.quads.push_back(quad);
        }
    }
    return layout;
}

}  // namespace velmora::detail
