// Shelf packing of sprite pictures into atlas pages, with their edges repeated into the padding.
#include "platform/ui/detail/SpriteAtlas.h"

#include <algorithm>  // std::clamp, std::copy_n, std::max
#include <cstdint>    // std::uint8_t

namespace velmora::ui::detail {

SpriteAtlas::SpriteAtlas(const SpriteAtlasDefinition& definition) : definition_(definition) {}

bool SpriteAtlas::Accepts(const velmora::Image& picture) const {
    const int padded = std::max(picture.width, picture.height) + 2 * definition_.padding;
    return picture.width > 1 && picture.height > 1 && picture.width <= definition_.largestSide &&
           picture.height <= definition_.largestSide && padded <= definition_.pageSize &&
           picture.pixels.size() == static_cast<std::size_t>(picture.width) * picture.height * 4;
}

std::optional<AtlasPlacement> SpriteAtlas::Place(const velmora::Image& picture) {
    if (!Accepts(picture)) {
        return std::nullopt;
    }
    const int pad = definition_.padding;
    std::optional<AtlasPlacement> placement =
        Reserve(picture.width + 2 * pad, picture.height + 2 * pad);
    if (!placement) {
        return std::nullopt;
    }
    placement->x += pad;
    placement->y += pad;
    placement->width = picture.width;
    placement->height = picture.height;
    Copy(picture, *placement);
    return placement;
}

std::optional<AtlasPlacement> SpriteAtlas::Reserve(int paddedWidth, int paddedHeight) {
    const int size = definition_.pageSize;
    if (!pages_.empty()) {
        PageState& page = pages_.back();
        if (page.cursorX + paddedWidth > size) {
            // The next shelf starts under the tallest picture of this one.
            page.shelfTop += page.shelfHeight;
            page.shelfHeight = 0;
            page.cursorX = 0;
        }
        if (page.shelfTop + paddedHeight <= size) {
            const AtlasPlacement placement{static_cast<int>(pages_.size()) - 1, page.cursorX,
                                           page.shelfTop, 0, 0};
            page.cursorX += paddedWidth;
            page.shelfHeight = std::max(page.shelfHeight, paddedHeight);
            return placement;
        }
    }
    PageState fresh;
    fresh.pixels.width = size;
    fresh.pixels.height = size;
    fresh.pixels.pixels.assign(static_cast<std::size_t>(size) * size * 4, 0);
    fresh.cursorX = paddedWidth;
    fresh.shelfHeight = paddedHeight;
    pages_.push_back(std::move(fresh));
    return AtlasPlacement{static_cast<int>(pages_.size()) - 1, 0, 0, 0, 0};
}

void SpriteAtlas::Copy(const velmora::Image& picture, const AtlasPlacement& placement) {
    PageState& page = pages_[static_cast<std::size_t>(placement.page)];
    const int pad = definition_.padding;
    const int stride = page.pixels.width;
    for (int row = -pad; row < picture.height + pad; ++row) {
        const int fromRow = std::clamp(row, 0, picture.height - 1);
        for (int column = -pad; column < picture.width + pad; ++column) {
            const int fromColumn = std::clamp(column, 0, picture.width - 1);
            const std::uint8_t* from =
                picture.pixels.data() +
                (static_cast<std::size_t>(fromRow) * picture.width + fromColumn) * 4;
            std::uint8_t* to =
                page.pixels.pixels.data() + (static_cast<std::size_t>(placement.y + row) * stride +
                                             static_cast<std::size_t>(placement.x + column)) *
                                                4;
            std::copy_n(from, 4, to);
        }
    }
    page.dirty = true;
}

Vector4 SpriteAtlas::UvTransform(const AtlasPlacement& placement) const {
    const auto size = static_cast<float>(definition_.pageSize);
    return {static_cast<float>(placement.width) / size, static_cast<float>(placement.height) / size,
            static_cast<float>(placement.x) / size,
            static_cast<float>(definition_.pageSize - placement.y - placement.height) / size};
}

}  // namespace velmora::ui::detail
