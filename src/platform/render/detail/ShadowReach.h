// Internal: which shadow casters can darken something on screen. A caster cannot when the
// bounds of the visible receivers in the light's view space (kept inside the map) miss its own
// across the light, or lie wholly nearer the light; nor when its shadow, its bounds swept along
// the light, stays outside one of the camera's frustum planes, the far one put where the map
// ends.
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
        // Towards +inside: a x + b y + c z + d >= 0 (the renderer's frustum planes).
        const Vector4* viewPlanes = nullptr;
        int viewPlaneCount = 0;
        // The way the light travels.
        Vector3 lightDirection{0, -1, 0};
    };

    explicit ShadowReach(const Definition& definition);

    void AddReceiver(const Bounds& world);
    // Keeps the receivers to what lies within these world points' bounds (the camera's frustum).
    void LimitReceivers(const Vector3* corners, int count);
    bool CanShade(const Bounds& casterWorld) const;

private:
    bool ShadowLeavesTheView(const Bounds& casterWorld, float sweep) const;

    Definition definition_;
    Bounds receivers_{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
};

}  // namespace velmora::detail
