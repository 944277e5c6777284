// A finish's pattern: the picture is read with the content, the GPU texture is made the first time
// it is asked for during a presented frame (only then is a GL context sure to be current), and
// kept after that. Headless frames that draw nothing never make one.
#pragma once

#include <memory>  // std::shared_ptr

#include "platform/render/Image.h"

namespace velmora {
class Texture;
}  // namespace velmora

class PatternTexture {
public:
    explicit PatternTexture(velmora::Image picture);

    const velmora::Image& Picture() const { return picture_; }
    // The GPU copy, or null while no frame is presented (or when the upload failed, logged once).
    std::shared_ptr<const velmora::Texture> Texture() const;

private:
    velmora::Image picture_;
    mutable std::shared_ptr<const velmora::Texture> texture_;
    mutable bool uploadFailed_ = false;
};
