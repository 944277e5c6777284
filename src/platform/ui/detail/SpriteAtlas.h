// Internal: the interface's sprite pictures packed into shared RGBA pages, so that quads of
// different sprites can be drawn in one call. Pictures are placed on first use, row by row, and a
// new page is opened when one is full; a placement never moves. Each picture is surrounded by a
// copy of its edge pixels, so filtering at its border reads what a clamped texture of its own
// would read and never a neighbour.
#pragma once

#include <cstddef>  // std::size_t
#include <optional>
#include <vector>

#include "platform/render/Image.h"
#include "platform/runtime/Math.h"

namespace velmora::ui::detail {

struct SpriteAtlasDefinition {
    int pageSize = 1024;
    // Edge pixels repeated around each picture; linear filtering reads one.
    int padding = 2;
    // Pictures with a side above this stay textures of their own (full-screen art, car pictures),
    // and so do strips one pixel across, which are stretched over whole screens (gradients).
    int largestSide = 256;
};

struct AtlasPlacement {
    int page = 0;
    // The picture's pixels in the page, from its top-left corner.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class SpriteAtlas {
public:
    explicit SpriteAtlas(const SpriteAtlasDefinition& definition = {});

    // Copies the picture into a page; none when it is empty or stays a texture of its own.
    std::optional<AtlasPlacement> Place(const velmora::Image& picture);
    // Whether Place would take the picture into the atlas.
    bool Accepts(const velmora::Image& picture) const;

    std::size_t PageCount() const { return pages_.size(); }
    const velmora::Image& Page(std::size_t index) const { return pages_[index].pixels; }
    bool Dirty(std::size_t index) const { return pages_[index].dirty; }
    void ClearDirty(std::size_t index) { pages_[index].dirty = false; }

    // The scale (x, y) and offset (z, w) that take GL uv of the picture (v up from its bottom) to
    // GL uv of its page.
    Vector4 UvTransform(const AtlasPlacement& placement) const;

private:
    struct PageState {
        velmora::Image pixels;
        // The shelf being filled: its top, height and the next free column.
        int shelfTop = 0;
        int shelfHeight = 0;
        int cursorX = 0;
        bool dirty = true;
    };

    std::optional<AtlasPlacement> Reserve(int paddedWidth, int paddedHeight);
    void Copy(const velmora::Image& picture, const AtlasPlacement& placement);

    SpriteAtlasDefinition definition_;
    std::vector<PageState> pages_;
};

}  // namespace velmora::ui::detail
