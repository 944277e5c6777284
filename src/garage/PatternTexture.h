// A finish's pattern: the picture read with the content and its texture, made at once. The
// texture reaches the GPU with the first frame that draws it, and again after a context loss.
#pragma once

#include <memory>  // std::shared_ptr

#include "platform/render/Image.h"

namespace velmora {
class Texture;
}  // namespace velmora

class PatternTexture {
public:
    // An empty or malformed picture is logged and gives no texture.
    explicit PatternTexture(velmora::Image picture);

    const velmora::Image& Picture() const { return picture_; }
    // Null only when the picture could not make a texture.
    std::shared_ptr<const velmora::Texture> Texture() const { return texture_; }

private:
    velmora::Image picture_;
    std::shared_ptr<const velmora::Texture> texture_;
};
