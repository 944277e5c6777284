// Internal: the part of the shadow map the camera can see, as the bounds of the visible receivers
// in the light's view space, kept inside the map. A caster whose bounds there miss them across
// the light, or lie wholly beyond them from it, darkens nothing on screen and is not drawn.
#pragma once

#include "platform/render/Mesh.h"
#include "platform/runtime/Math.h"

namespace velmora::detail {

class ShadowReach {
public:
    struct Definition {
        // Looking down -z, the map covering x and y in [-radius, radius], z in [-depth, 0].
        Matrix4x4 lightView;
        float radius = 1.0f;
        float depth = 4.0f;
        // How far across the light a receiver samples around its own point: the filter's texels
        // and the normal offset.
        float margin = 0.0f;
    };

    explicit ShadowReach(const Definition& definition);

    void AddReceiver(const Bounds& world);
    bool CanShade(const Bounds& casterWorld) const;

private:
    Definition definition_;
    Bounds receivers_{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
};

}  // namespace velmora::detail
