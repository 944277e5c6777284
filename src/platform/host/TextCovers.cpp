// TextCovers: finds the images that fill their rects and tests which texts they hold.
#include "platform/host/TextCovers.h"

#include <algorithm>  // std::clamp, std::max
#include <cmath>      // std::ceil, std::fabs
#include <optional>

#include "platform/host/ShownTexts.h"
#include "platform/render/Image.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiQuery.h"

namespace velmora {

namespace {

// Above this many remembered sprites, those no longer alive are forgotten.
constexpr std::size_t SpritesKept = 256;

// The part of a widget drawn on the screen: its rect cut by the screen and by every enabled mask
// on it or above it.
ui::Rect DrawnRect(const ui::WidgetInfo& widget) {
    const Vector2 screen = ui::Canvas::ScreenSize();
    ui::Rect drawn = ui::Rect::Intersect(widget.screenRect, {0.0F, 0.0F, screen.x, screen.y});
    for (const Transform* at = &widget.object->transform(); at != nullptr; at = at->parent()) {
        const auto* rect = at->gameObject().GetComponent<ui::RectTransform>();
        const ui::RectMask2D* mask = rect != nullptr ? rect->mask() : nullptr;
        if (mask != nullptr && mask->enabled()) {
            drawn = ui::Rect::Intersect(drawn, rect->screenRect());
        }
    }
    return drawn;
}

// Whether the rect stands upright on the screen, unturned, so that its bounds are its shape.
bool Upright(const ui::RectTransform& rect) {
    const auto corners = rect.GetScreenCorners();
    const float slack = ShownTexts::PixelTolerance;
    return std::fabs(corners[0].x - corners[1].x) <= slack &&
           std::fabs(corners[1].y - corners[2].y) <= slack;
}

bool Holds(const ui::Rect& outer, const ui::Rect& inner) {
    const float slack = ShownTexts::PixelTolerance;
    return outer.xMin() <= inner.xMin() + slack && outer.yMin() <= inner.yMin() + slack &&
           outer.xMax() >= inner.xMax() - slack && outer.yMax() >= inner.yMax() - slack;
}

// Whether every pixel of the picture from (left, top) to (right, bottom), cut to it, is opaque.
bool OpaquePixels(const velmora::Image& picture, int left, int top, int right, int bottom) {
    left = std::clamp(left, 0, picture.width);
    right = std::clamp(right, 0, picture.width);
    top = std::clamp(top, 0, picture.height);
    bottom = std::clamp(bottom, 0, picture.height);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (picture.At(x, y)[3] != 255) {
                return false;
            }
        }
    }
    return left < right && top < bottom;
}

OpaqueSprites::Opaque LookAt(const ui::Sprite& sprite) {
    const velmora::Image* picture = sprite.pixels.get();
    if (picture == nullptr || picture->IsEmpty()) {
        return {};
    }
    const bool whole = sprite.width <= 0 || sprite.height <= 0;
    const int left = whole ? 0 : sprite.x;
    const int top = whole ? 0 : sprite.y;
    const int right = whole ? picture->width : sprite.x + sprite.width;
    const int bottom = whole ? picture->height : sprite.y + sprite.height;
    return {OpaquePixels(*picture, left, top, right, bottom),
            OpaquePixels(*picture, left + static_cast<int>(std::ceil(sprite.borderLeft)),
                         top + static_cast<int>(std::ceil(sprite.borderTop)),
                         right - static_cast<int>(std::ceil(sprite.borderRight)),
                         bottom - static_cast<int>(std::ceil(sprite.borderBottom)))};
}

// The part of the image's screen rect its drawing fills opaquely (scaled by nothing of its own
// opacity); nothing when that is not known to be a rect.
std::optional<ui::Rect> FilledRect(const ui::Image& image, OpaqueSprites& sprites) {
    if (!image.isActiveAndEnabled() || image.preserveAspect() ||
        (image.type() == ui::Image::Type::Filled && image.fillAmount() < 1.0F) ||
        !Upright(image.rectTransform())) {
        return std::nullopt;
    }
    const ui::Rect screen = image.rectTransform().screenRect();
    const auto& sprite = image.sprite();
    if (sprite == nullptr) {
        return screen;
    }
    const OpaqueSprites::Opaque opaque = sprites.Of(sprite);
    if (image.type() != ui::Image::Type::Sliced || !sprite->HasBorder()) {
        return opaque.whole ? std::optional<ui::Rect>(screen) : std::nullopt;
    }
    if (!opaque.centre) {
        return std::nullopt;
    }
    // The borders as the image draws them: canvas units from the sprite's pixels, shrunk in
    // proportion on a rect smaller than they are, then screen pixels at the rect's own scale.
    const ui::Rect local = image.rectTransform().rect();
    if (local.width <= 0.0F || local.height <= 0.0F) {
        return std::nullopt;
    }
    const float unitsPerPixel =
        1.0F / std::max(sprite->pixelsPerUnit * image.pixelsPerUnitMultiplier(), 0.01F);
    const float across = (sprite->borderLeft + sprite->borderRight) * unitsPerPixel;
    const float upDown = (sprite->borderTop + sprite->borderBottom) * unitsPerPixel;
    const float kx = (across > local.width ? local.width / across : 1.0F) * unitsPerPixel *
                     screen.width / local.width;
    const float ky = (upDown > local.height ? local.height / upDown : 1.0F) * unitsPerPixel *
                     screen.height / local.height;
    return ui::Rect::MinMax(
        screen.xMin() + sprite->borderLeft * kx, screen.yMin() + sprite->borderTop * ky,
        screen.xMax() - sprite->borderRight * kx, screen.yMax() - sprite->borderBottom * ky);
}

}  // namespace

OpaqueSprites::Opaque OpaqueSprites::Of(const std::shared_ptr<const ui::Sprite>& sprite) {
    if (const auto found = known_.find(sprite); found != known_.end()) {
        return found->second;
    }
    if (known_.size() > SpritesKept) {
        std::erase_if(known_, [](const auto& entry) { return entry.first.expired(); });
    }
    const Opaque opaque = LookAt(*sprite);
    known_.emplace(sprite, opaque);
    return opaque;
}

TextCovers::TextCovers(const std::vector<ui::WidgetInfo>& widgets, OpaqueSprites& sprites)
    : widgets_(widgets) {
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const GameObject* object = widgets[i].object.get();
        const auto* image = object != nullptr ? object->GetComponent<ui::Image>() : nullptr;
        const float opacity = image != nullptr
                                  ? std::clamp(ShownTexts::EffectiveOpacity(widgets[i]), 0.0F, 1.0F)
                                  : 0.0F;
        if (opacity <= 0.0F) {
            continue;
        }
        if (const auto filled = FilledRect(*image, sprites)) {
            covers_.push_back({i, ui::Rect::Intersect(*filled, DrawnRect(widgets[i])), opacity});
        }
    }
}

TextCovers::Through TextCovers::Over(std::size_t index) const {
    Through through;
    if (widgets_[index].object == nullptr) {
        return through;
    }
    const ui::Rect text = DrawnRect(widgets_[index]);
    float strongest = 0.0F;
    for (const Cover& cover : covers_) {
        if (cover.index <= index || !Holds(cover.rect, text)) {
            continue;
        }
        through.share *= 1.0F - cover.opacity;
        if (cover.opacity > strongest) {
            strongest = cover.opacity;
            through.by = widgets_[cover.index].path;
        }
    }
    return through;
}

}  // namespace velmora
