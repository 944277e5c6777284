// Image meshes: simple (with preserved aspect), nine-slice, and filled along an axis or by a
// radial sweep split into four quadrant pieces; and the Sprite helpers.
#include "platform/ui/Image.h"

#include <algorithm>  // std::min, std::max
#include <cmath>      // std::tan

#include "platform/ui/RectTransform.h"

namespace velmora::ui {

// --- Sprite --------------------------------------------------------------------------------

std::shared_ptr<Sprite> Sprite::Create(std::string name,
                                       std::shared_ptr<const velmora::Image> pixels) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    if (pixels) {
        sprite->width = pixels->width;
        sprite->height = pixels->height;
    }
    sprite->pixels = std::move(pixels);
    return sprite;
}

void Sprite::UvRect(float& u0, float& v0, float& u1, float& v1) const {
    // With no picture to measure, the whole 0 to 1 range is returned, which also avoids dividing
    // by a zero size.
    if (!pixels || pixels->IsEmpty()) {
        u0 = v0 = 0.0F;
        u1 = v1 = 1.0F;
        return;
    }
    const auto w = static_cast<float>(pixels->width);
    const auto h = static_cast<float>(pixels->height);
    // A part size of zero or less means the full picture size. In a picture 256 wide, x = 64 and
    // width = 32 give u from 0.25 to 0.375.
    const float partWidth = width > 0 ? static_cast<float>(width) : w;
    const float partHeight = height > 0 ? static_cast<float>(height) : h;
    u0 = static_cast<float>(x) / w;
    u1 = (static_cast<float>(x) + partWidth) / w;
    // The upload flips rows, so the picture's top is at v = 1.
    v1 = 1.0F - static_cast<float>(y) / h;
    // With a height of 128, y = 32 and a part 32 high, v runs from 0.5 to 0.75, counted from the
    // bottom.
    v0 = 1.0F - (static_cast<float>(y) + partHeight) / h;
}

// --- Image properties ----------------------------------------------------------------------

void Image::Changed() {
    SetAllDirty();
}

void Image::SetSprite(std::shared_ptr<const Sprite> sprite) {
    // Compares pointers, so editing the same sprite in place marks nothing. A different sprite
    // dirties the layout as well, since the preferred size comes from it.
    if (sprite_ != sprite) {
        sprite_ = std::move(sprite);
        Changed();
    }
}

void Image::SetType(Type type) {
    if (type_ != type) {
        type_ = type;
        SetVerticesDirty();
    }
}

void Image::SetFillMethod(FillMethod method) {
    if (fillMethod_ != method) {
        fillMethod_ = method;
        SetVerticesDirty();
    }
}

void Image::SetFillAmount(float amount) {
    // Clamped before the comparison, so going from 1.2 to 1.5 is no change and causes no rebuild.
    amount = Mathf::Clamp01(amount);
    if (fillAmount_ != amount) {
        fillAmount_ = amount;
        SetVerticesDirty();
    }
}

void Image::SetFillOrigin(FillOrigin origin) {
    if (fillOrigin_ != origin) {
        fillOrigin_ = origin;
        SetVerticesDirty();
    }
}

void Image::SetFillClockwise(bool clockwise) {
    if (fillClockwise_ != clockwise) {
        fillClockwise_ = clockwise;
        SetVerticesDirty();
    }
}

void Image::SetPreserveAspect(bool preserve) {
    if (preserveAspect_ != preserve) {
        preserveAspect_ = preserve;
        SetVerticesDirty();
    }
}

void Image::SetFlipHorizontal(bool flip) {
    if (flipHorizontal_ != flip) {
        flipHorizontal_ = flip;
        SetVerticesDirty();
    }
}

void Image::SetPixelsPerUnitMultiplier(float multiplier) {
    multiplier = std::max(multiplier, 0.01F);
    if (pixelsPerUnitMultiplier_ != multiplier) {
        pixelsPerUnitMultiplier_ = multiplier;
        SetVerticesDirty();
    }
}

float Image::preferredWidth() const {
    // A sprite 100 pixels wide at 2 pixels per unit prefers 50 units; the floor keeps a zero
    // density from dividing by zero. With no sprite the preferred size is 0.
    return sprite_ ? sprite_->size().x / std::max(sprite_->pixelsPerUnit, 0.01F) : 0.0F;
}

float Image::preferredHeight() const {
    return sprite_ ? sprite_->size().y / std::max(sprite_->pixelsPerUnit, 0.01F) : 0.0F;
}

void Image::SetNativeSize() {
    if (!sprite_) {
        return;
    }
    RectTransform& rect = rectTransform();
    // The anchors are brought together first, so that the size delta stands for the whole size and
    // not for an addition to an anchored span.
    rect.SetAnchorMax(rect.anchorMin());
    rect.SetSizeDelta({preferredWidth(), preferredHeight()});
}

// --- Meshes --------------------------------------------------------------------------------

namespace {

detail::TextureSource SourceOf(const std::shared_ptr<const Sprite>& sprite) {
    // The source carries a bare pointer, null without a sprite, and does not share ownership; the
    // sprite_ member is what keeps the sprite alive.
    return detail::TextureSource{sprite.get(), -1};
}

}  // namespace

void Image::PopulateMesh(detail::UiMesh& mesh) {
    const Rect rect = rectTransform().rect();
    if (rect.width <= 0.0F || rect.height <= 0.0F) {
        return;
    }
    const std::size_t firstQuad = mesh.quads.size();
    switch (type_) {
        case Type::Simple:
            AddSimple(mesh, preserveAspect_ ? AspectRect(rect) : rect);
            break;
        case Type::Sliced:
            if (sprite_ && sprite_->HasBorder()) {
                AddSliced(mesh, rect);
            } else {
                AddSimple(mesh, rect);
            }
            break;
        case Type::Filled:
            AddFilled(mesh, preserveAspect_ ? AspectRect(rect) : rect);
            break;
    }
    if (flipHorizontal_) {
        FlipUvs(mesh, firstQuad);
    }
}

void Image::FlipUvs(detail::UiMesh& mesh, std::size_t firstQuad) const {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (sprite_) {
        sprite_->UvRect(u0, v0, u1, v1);
    }
    for (std::size_t i = firstQuad; i < mesh.quads.size(); ++i) {
        for (Vector2& uv : mesh.quads[i].uvs) {
            uv.x = u0 + u1 - uv.x;
        }
    }
}

Rect Image::AspectRect(const Rect& rect) const {
    if (!sprite_ || sprite_->width <= 0 || sprite_->height <= 0) {
        return rect;
    }
    const float aspect = sprite_->size().x / sprite_->size().y;
    Rect fitted = rect;
    // A rect wider than the picture keeps its height and is centred sideways: 200 by 100 with a
    // square sprite becomes 100 by 100, moved right by 50. Otherwise the width is kept and the
    // height shrinks.
    if (rect.width / rect.height > aspect) {
        fitted.width = rect.height * aspect;
        fitted.x += (rect.width - fitted.width) * 0.5F;
    } else {
        fitted.height = rect.width / aspect;
        fitted.y += (rect.height - fitted.height) * 0.5F;
    }
    return fitted;
}

void Image::AddSimple(detail::UiMesh& mesh, const Rect& rect) const {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (sprite_) {
        sprite_->UvRect(u0, v0, u1, v1);
    }
    mesh.AddRect(rect, u0, v0, u1, v1, Color::White, SourceOf(sprite_));
}

void Image::AddSliced(detail::UiMesh& mesh, const Rect& rect) const {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    sprite_->UvRect(u0, v0, u1, v1);
    const float unitsPerPixel =
        1.0F / std::max(sprite_->pixelsPerUnit * pixelsPerUnitMultiplier_, 0.01F);
    // Flipped, the cells are those of the mirror image: the right border's width on the left.
    const float borderLeft = flipHorizontal_ ? sprite_->borderRight : sprite_->borderLeft;
    const float borderRight = flipHorizontal_ ? sprite_->borderLeft : sprite_->borderRight;
    float left = borderLeft * unitsPerPixel;
    float right = borderRight * unitsPerPixel;
    float bottom = sprite_->borderBottom * unitsPerPixel;
    float top = sprite_->borderTop * unitsPerPixel;
    // A rect smaller than its borders shrinks them in proportion, so the corners never overlap.
    if (left + right > rect.width && left + right > 0.0F) {
        const float k = rect.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > rect.height && bottom + top > 0.0F) {
        const float k = rect.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float pictureWidth = static_cast<float>(sprite_->pixels ? sprite_->pixels->width : 1);
    const float pictureHeight = static_cast<float>(sprite_->pixels ? sprite_->pixels->height : 1);
    const float xs[4] = {rect.xMin(), rect.xMin() + left, rect.xMax() - right, rect.xMax()};
    const float ys[4] = {rect.yMin(), rect.yMin() + bottom, rect.yMax() - top, rect.yMax()};
    const float us[4] = {u0, u0 + borderLeft / pictureWidth, u1 - borderRight / pictureWidth, u1};
    const float vs[4] = {v0, v0 + sprite_->borderBottom / pictureHeight,
                         v1 - sprite_->borderTop / pictureHeight, v1};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Rect cell = Rect::MinMax(xs[column], ys[row], xs[column + 1], ys[row + 1]);
            if (cell.width <= 0.0F || cell.height <= 0.0F) {
                continue;
            }
            mesh.AddRect(cell, us[column], vs[row], us[column + 1], vs[row + 1], Color::White,
                         SourceOf(sprite_));
        }
    }
}

void Image::AddFilled(detail::UiMesh& mesh, const Rect& rect) const {
    if (fillAmount_ <= 0.0F) {
        return;
    }
    if (fillMethod_ == FillMethod::Radial360) {
        AddRadial(mesh, rect);
        return;
    }
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (sprite_) {
        sprite_->UvRect(u0, v0, u1, v1);
    }
    Rect part = rect;
    // Horizontal is tested by name; any method left after the radial one fills vertically.
    if (fillMethod_ == FillMethod::Horizontal) {
        part.width = rect.width * fillAmount_;
        // The texture span is cut by the same share as the rect, so the picture is uncovered
        // rather than squeezed. At 0.25 from the right, a rect 200 wide keeps its last 50 units
        // and, for a full picture, u from 0.75 to 1.
        const float uSpan = (u1 - u0) * fillAmount_;
        if (fillOrigin_ == FillOrigin::Right) {
            part.x = rect.xMax() - part.width;
            u0 = u1 - uSpan;
        } else {
            u1 = u0 + uSpan;
        }
    } else {
        part.height = rect.height * fillAmount_;
        const float vSpan = (v1 - v0) * fillAmount_;
        // Any origin other than Top fills upwards from the bottom edge.
        if (fillOrigin_ == FillOrigin::Top) {
            part.y = rect.yMax() - part.height;
            v0 = v1 - vSpan;
        } else {
            v1 = v0 + vSpan;
        }
    }
    mesh.AddRect(part, u0, v0, u1, v1, Color::White, SourceOf(sprite_));
}

void Image::AddRadial(detail::UiMesh& mesh, const Rect& rect) const {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (sprite_) {
        sprite_->UvRect(u0, v0, u1, v1);
    }
    const auto uvAt = [&](Vector2 p) {
        return Vector2{u0 + (p.x - rect.xMin()) / rect.width * (u1 - u0),
                       v0 + (p.y - rect.yMin()) / rect.height * (v1 - v0)};
    };
    Vector2 direction;
    switch (fillOrigin_) {
        case FillOrigin::Bottom:
            direction = {0.0F, -1.0F};
            break;
        case FillOrigin::Right:
            direction = {1.0F, 0.0F};
            break;
        case FillOrigin::Top:
            direction = {0.0F, 1.0F};
            break;
        case FillOrigin::Left:
            direction = {-1.0F, 0.0F};
            break;
    }
    // A quarter turn in the sweep's sense (clockwise on a y-up canvas turns up into right).
    const auto turn = [this](Vector2 v) {
        return fillClockwise_ ? Vector2{v.y, -v.x} : Vector2{-v.y, v.x};
    };
    const Vector2 center = rect.center();
    const Vector2 half = rect.size() * 0.5F;
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        const float fraction = Mathf::Clamp01(fillAmount_ * 4.0F - static_cast<float>(quadrant));
        const Vector2 start = direction;
        const Vector2 end = turn(direction);
        direction = end;
        if (fraction <= 0.0F) {
            break;
        }
        // The quadrant spans C (centre), A (start edge), D (corner), B (end edge); a point is
        // C + s (A - C) + t (B - C), and the sweep's edge cuts it at angle fraction * 90 degrees.
        const Vector2 toA = Vector2::Scale(start, half);
        const Vector2 toB = Vector2::Scale(end, half);
        const auto at = [&](float s, float t) { return center + toA * s + toB * t; };
        std::array<Vector2, 4> corners;
        const float angle = fraction * Mathf::PI * 0.5F;
        if (fraction >= 1.0F) {
            corners = {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
        } else if (angle <= Mathf::PI * 0.25F) {
            const Vector2 cut = at(1.0F, std::tan(angle));
            corners = {at(0, 0), at(1, 0), cut, cut};
        } else {
            corners = {at(0, 0), at(1, 0), at(1, 1), at(std::tan(Mathf::PI * 0.5F - angle), 1.0F)};
        }
        detail::MeshQuad quad;
        quad.positions = corners;
        for (std::size_t i = 0; i < 4; ++i) {
            quad.uvs[i] = uvAt(corners[i]);
        }
        quad.texture = SourceOf(sprite_);
        mesh.quads.push_back(quad);
    }
}

}  // namespace velmora::ui
