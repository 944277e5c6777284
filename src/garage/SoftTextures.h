// Soft pictures drawn by code for the car's effects: the blurred dark ellipse of the ground shadow
// and the round puff of tyre smoke, each uploaded on the first presented frame that asks for it.
// PendingTexture puts such a picture into a material as soon as it exists on the GPU.
#pragma once

#include <memory>  // std::shared_ptr
#include <string>

#include "garage/PatternTexture.h"
#include "platform/runtime/Component.h"

namespace velmora {
class Material;
}  // namespace velmora

class SoftTextures {
public:
    // White with alpha falling off smoothly from the centre to the edge of an ellipse that fills
    // the picture (twice as long as wide, long side along the rows' y), shared by every car.
    static const PatternTexture& GroundShadow();
    // White with a soft round alpha and a little cloudy variation, for smoke particles.
    static const PatternTexture& SmokePuff();
    // The alpha of the shadow picture at (u, v) in [0, 1]: 0 outside the ellipse.
    static float GroundShadowAlpha(float u, float v);
};

// Sets `property` of `material` to `picture` on the first frame the picture is on the GPU, then
// disables itself.
class PendingTexture final : public velmora::Component {
public:
    const PatternTexture* picture = nullptr;
    std::shared_ptr<velmora::Material> material;
    std::string property = "_MainTex";

    void LateUpdate() override;
};
