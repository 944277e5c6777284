// The glyph atlas: rasterised glyphs packed on shelves into 8-bit alpha pages. A full page is
// never reshuffled (laid-out quads keep their uv); a new page is opened instead. Each page keeps
// the rectangle written since the renderer last uploaded it.
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // std::uint8_t, std::uint32_t
#include <optional>
#include <unordered_map>
#include <vector>

namespace velmora {

class Font;

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

struct AtlasPage {
    int width = 0;
    int height = 0;
    // width * height coverage bytes, row 0 at the top.
    std::vector<std::uint8_t> pixels;
    // The union of the glyphs written since the last ClearDirty; empty when nothing changed.
    PixelRect dirty;
};

// Where a glyph sits in the atlas. Blank glyphs (spaces) have an empty rect and are not drawn.
struct AtlasGlyph {
    int page = 0;
    PixelRect rect;
    int bearingX = 0;
    int bearingY = 0;
};

class GlyphAtlas {
public:
    static constexpr int DEFAULT_PAGE_SIZE = 1024;
    // Empty pixels kept around every glyph so that filtering never samples a neighbour.
    static constexpr int PADDING = 1;

    explicit GlyphAtlas(int pageSize = DEFAULT_PAGE_SIZE);

    // The glyph at that size, rasterised and packed on first use.
    const AtlasGlyph& Glyph(const Font& font, std::uint32_t glyphId, int pixelSize);

    std::size_t PageCount() const { return pages_.size(); }
    const AtlasPage& Page(std::size_t index) const { return pages_[index]; }
    int PageSize() const { return pageSize_; }
    std::size_t GlyphCount() const { return glyphs_.size(); }
    void ClearDirty(std::size_t page);

private:
    struct Key {
        std::uint32_t fontId;
        std::uint32_t glyphId;
        int pixelSize;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Shelf {
        int y = 0;
        int height = 0;
        int usedWidth = 0;
    };
    struct PageShelves {
        std::vector<Shelf> shelves;
        int usedHeight = 0;
    };

    std::optional<AtlasGlyph> Pack(int width, int height);
    std::optional<PixelRect> PackOnPage(std::size_t page, int width, int height);
    void OpenPage();

    int pageSize_;
    std::vector<AtlasPage> pages_;
    std::vector<PageShelves> shelves_;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
};

}  // namespace velmora
