// Font faces and families. A `Font` is one font file opened with FreeType (rasterising) and
// HarfBuzz (shaping); a `FontFamily` holds the faces of each style in fallback order, so that a
// label mixing scripts finds a face for every character.
#pragma once

#include <cstdint>  // std::uint32_t
#include <map>
#include <memory>  // std::unique_ptr, std::shared_ptr
#include <string>
#include <utility>  // std::move
#include <vector>

struct hb_font_t;

namespace velmora {

enum class FontStyle { Regular, Bold };

// Vertical metrics of a face at one pixel size, in pixels; `descender` is negative below the
// baseline.
struct FontMetrics {
    float ascender = 0.0F;
    float descender = 0.0F;
    float lineGap = 0.0F;
};

// One glyph rasterised as 8-bit coverage, rows top to bottom.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    // Offset of the bitmap's top-left corner from the pen position, y pointing up.
    int bearingX = 0;
    int bearingY = 0;
    std::vector<std::uint8_t> pixels;
};

class Font {
public:
    // Opens the file; a missing or unreadable font is logged and yields null.
    static std::unique_ptr<Font> Load(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Unique per loaded face for the life of the process: the cache key of its glyphs.
    std::uint32_t Id() const { return id_; }
    const std::string& Path() const { return path_; }
    // The face's glyph for the character; 0 (the missing glyph) when it has none.
    std::uint32_t GlyphIndex(char32_t codePoint) const;
    bool HasGlyph(char32_t codePoint) const { return GlyphIndex(codePoint) != 0; }
    FontMetrics Metrics(int pixelSize) const;
    // The HarfBuzz font scaled to `pixelSize` (positions in 1/64 pixel); owned by this face.
    hb_font_t* ShapingFont(int pixelSize) const;
    // An empty bitmap (zero size) for blank glyphs such as spaces, or when FreeType fails.
    GlyphBitmap Rasterize(std::uint32_t glyphId, int pixelSize) const;

private:
    struct Handles;
    Font(std::string path, std::unique_ptr<Handles> handles);

    std::string path_;
    std::uint32_t id_;
    std::unique_ptr<Handles> handles_;
    mutable std::map<int, hb_font_t*> shapingFonts_;
};

class FontFamily {
public:
    explicit FontFamily(std::string name) : name_(std::move(name)) {}

    // Loads the family the game uses from `fontDirectory`: NotoSans for Latin, Greek and
    // Cyrillic, then NotoSansArabic, in regular and bold. Faces that fail to load are logged and
    // left out; the family may end up empty.
    static std::shared_ptr<FontFamily> LoadDefault(const std::string& fontDirectory);

    const std::string& Name() const { return name_; }
    // Appends a face to the style's fallback chain; the first regular face is the primary one.
    void AddFace(FontStyle style, std::unique_ptr<Font> font);
    bool Empty() const { return faces_[0].empty(); }
    // The style's faces in fallback order; bold falls back to the regular chain when it has none.
    const std::vector<std::unique_ptr<Font>>& Faces(FontStyle style) const;
    // The first face of the style's chain that has the character, else the chain's first face.
    const Font* FaceFor(char32_t codePoint, FontStyle style) const;
    // Line metrics come from the primary face so that every line of a label has the same height.
    const Font* Primary() const { return Empty() ? nullptr : faces_[0].front().get(); }

private:
    std::string name_;
    std::vector<std::unique_ptr<Font>> faces_[2];
};

}  // namespace velmora
