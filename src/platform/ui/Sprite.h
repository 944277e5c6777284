// Sprite: a picture for images: CPU pixels (uploaded to a texture when something is drawn), the
// part of them shown, and nine-slice borders. Sprites are shared and never change once made.
#pragma once

#include <memory>  // std::shared_ptr
#include <string>

#include "platform/render/Image.h"
#include "platform/runtime/Math.h"

namespace velmora::ui {

struct Sprite {
    std::string name;
    std::shared_ptr<const velmora::Image> pixels;
    // The part of the picture shown, in pixels from its top-left corner; empty: all of it.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Nine-slice borders in pixels: left, bottom, right, top.
    float borderLeft = 0.0F;
    float borderBottom = 0.0F;
    float borderRight = 0.0F;
    float borderTop = 0.0F;
    // Pixels per canvas unit at which the sprite shows its natural size (and its borders).
    float pixelsPerUnit = 1.0F;

    // A sprite showing the whole picture.
    static std::shared_ptr<Sprite> Create(std::string name,
                                          std::shared_ptr<const velmora::Image> pixels);

    Vector2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
    bool HasBorder() const {
        return borderLeft > 0.0F || borderBottom > 0.0F || borderRight > 0.0F || borderTop > 0.0F;
    }
    // (u0, v0, u1, v1) as GL samples the uploaded picture: v0 at the bottom.
    void UvRect(float& u0, float& v0, float& u1, float& v1) const;
};

}  // namespace velmora::ui
