// Shelf packing of glyph bitmaps: a glyph goes on the first shelf of the newest page that is tall
// enough (wasting at most a quarter of the shelf) and has room, else a new shelf, else a new page.
#include "platform/text/GlyphAtlas.h"

#include <algorithm>  // std::min, std::max
#include <cstring>    // std::memcpy
#include <string>
#include <utility>  // std::move

#include "platform/runtime/Log.h"
#include "platform/text/Font.h"

namespace velmora {

namespace {

// Caches glyphs by face, glyph index and pixel size. On a miss Glyph rasterises the bitmap, asks
// Pack for a place, copies the coverage into the page and widens that page's dirty rectangle,
// which stays until ClearDirty resets it. Pack works only on the last page and opens another when
// that one has no room. OpenPage grows pages_ and shelves_ together, so one index serves both.
PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (a.Empty()) {
        return b;
    }
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return PixelRect{left, top, right - left, bottom - top};
}

}  // namespace

// Multiplication binds tighter than ^, so each step scales the running hash before the next field
// is mixed in.
std::size_t GlyphAtlas::KeyHash::operator()(const Key& key) const {
    std::size_t hash = key.fontId;
    hash = hash * 1000003U ^ key.glyphId;
    hash = hash * 1000003U ^ static_cast<std::size_t>(key.pixelSize);
    return hash;
}

// Sizes below 16 are raised to 16, which still leaves room for a 14x14 glyph inside its padding.
GlyphAtlas::GlyphAtlas(int pageSize) : pageSize_(std::max(pageSize, 16)) {}

const AtlasGlyph& GlyphAtlas::Glyph(const Font& font, std::uint32_t glyphId, int pixelSize) {
    const Key key{font.Id(), glyphId, pixelSize};
    auto found = glyphs_.find(key);
    if (found != glyphs_.end()) {
        return found->second;
    }
    const GlyphBitmap bitmap = font.Rasterize(glyphId, pixelSize);
    AtlasGlyph glyph;
    glyph.bearingX = bitmap.bearingX;
    glyph.bearingY = bitmap.bearingY;
    // A blank glyph skips packing and keeps page 0 with an empty rect, but is still cached below.
    if (bitmap.width > 0 && bitmap.height > 0) {
        if (auto packed = Pack(bitmap.width, bitmap.height)) {
            glyph.page = packed->page;
            glyph.rect = packed->rect;
            AtlasPage& page = pages_[static_cast<std::size_t>(glyph.page)];
            for (int row = 0; row < bitmap.height; ++row) {
                // Bitmap rows are bitmap.width bytes apart and page rows page.width apart, so each
                // row is copied on its own. With the rect at (1, 1) on a 1024-wide page, row 2
                // starts at byte 3 * 1024 + 1 = 3073.
                std::memcpy(page.pixels.data() +
                                static_cast<std::size_t>(glyph.rect.y + row) * page.width +
                                glyph.rect.x,
                            bitmap.pixels.data() + static_cast<std::size_t>(row) * bitmap.width,
                            static_cast<std::size_t>(bitmap.width));
            }
            // The result is a bounding box: {1, 1, 10, 12} joined with {13, 1, 8, 12} gives {1, 1,
            // 20, 12}, gap included.
            page.dirty = Union(page.dirty, glyph.rect);
        } else {
            Log::Warning("GlyphAtlas | Glyph | glyph of " + std::to_string(bitmap.width) + "x" +
                         std::to_string(bitmap.height) + " px does not fit a page of " +
                         std::to_string(pageSize_) + " px");
        }
    }
    // Glyphs that did not fit are stored too, so the warning comes once per key. Entries are never
    // erased and a rehash does not move them, so the returned reference lives as long as the
    // atlas.
    return glyphs_.emplace(key, glyph).first->second;
}

void GlyphAtlas::ClearDirty(std::size_t page) {
    if (page < pages_.size()) {
        pages_[page].dirty = PixelRect{};
    }
}

std::optional<AtlasGlyph> GlyphAtlas::Pack(int width, int height) {
    if (width + 2 * PADDING > pageSize_ || height + 2 * PADDING > pageSize_) {
        return std::nullopt;
    }
    if (pages_.empty()) {
        OpenPage();
    }
    auto rect = PackOnPage(pages_.size() - 1, width, height);
    // A new page has no used height, so after the size check above the second attempt finds room.
    if (!rect) {
        OpenPage();
        rect = PackOnPage(pages_.size() - 1, width, height);
    }
    if (!rect) {
        return std::nullopt;
    }
    return AtlasGlyph{static_cast<int>(pages_.size() - 1), *rect, 0, 0};
}

std::optional<PixelRect> GlyphAtlas::PackOnPage(std::size_t page, int width, int height) {
    PageShelves& state = shelves_[page];
    const int paddedWidth = width + 2 * PADDING;
    const int paddedHeight = height + 2 * PADDING;
    for (Shelf& shelf : state.shelves) {
        const bool tallEnough = shelf.height >= paddedHeight;
        // Integer form of "at least three quarters of the shelf": on a shelf of 20, a padded
        // height of 15 passes (60 >= 60) and 14 does not (56 < 60).
        const bool notWasteful = paddedHeight * 4 >= shelf.height * 3;
        if (tallEnough && notWasteful && shelf.usedWidth + paddedWidth <= pageSize_) {
            const PixelRect rect{shelf.usedWidth + PADDING, shelf.y + PADDING, width, height};
            shelf.usedWidth += paddedWidth;
            return rect;
        }
    }
    if (state.usedHeight + paddedHeight > pageSize_) {
        return std::nullopt;
    }
    state.shelves.push_back(Shelf{state.usedHeight, paddedHeight, paddedWidth});
    state.usedHeight += paddedHeight;
    return PixelRect{PADDING, state.shelves.back().y + PADDING, width, height};
}

void GlyphAtlas::OpenPage() {
    AtlasPage page;
    page.width = pageSize_;
    page.height = pageSize_;
    // The zero fill is what makes the padding empty, since Glyph writes only inside the unpadded
    // rect.
    page.pixels.assign(static_cast<std::size_t>(pageSize_) * pageSize_, 0);
    pages_.push_back(std::move(page));
    shelves_.emplace_back();
}

}  // namespace velmora
