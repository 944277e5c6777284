#include "platform/render/detail/ShadowReach.h"

#include <algorithm>  // std::max, std::min

namespace velmora::detail {

ShadowReach::ShadowReach(const Definition& definition) : definition_(definition) {}

void ShadowReach::AddReceiver(const Bounds& world) {
    const Bounds light = world.Transformed(definition_.lightView);
    receivers_.min = Vector3::Min(receivers_.min, light.min);
    receivers_.max = Vector3::Max(receivers_.max, light.max);
}

void ShadowReach::LimitReceivers(const Vector3* corners, int count) {
    Bounds limit{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
    for (int i = 0; i < count; ++i) {
        const Vector3 p = definition_.lightView.MultiplyPoint(corners[i]);
        limit.min = Vector3::Min(limit.min, p);
        limit.max = Vector3::Max(limit.max, p);
    }
    receivers_.min = Vector3::Max(receivers_.min, limit.min);
    receivers_.max = Vector3::Min(receivers_.max, limit.max);
}

bool ShadowReach::ShadowLeavesTheView(const Bounds& casterWorld, float sweep) const {
    const Vector3& light = definition_.lightDirection;
    const Vector3 margin{definition_.margin, definition_.margin, definition_.margin};
    const Bounds box{casterWorld.min - margin, casterWorld.max + margin};
    for (int i = 0; i < definition_.viewPlaneCount; ++i) {
        const Vector4& p = definition_.viewPlanes[i];
        const Vector3 corner{p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                             p.z >= 0 ? box.max.z : box.min.z};
        // The caster and its shadow as far along the light as the furthest receiver: outside
        // when both ends of the sweep are.
        const float start = p.x * corner.x + p.y * corner.y + p.z * corner.z + p.w;
        const float end = start + sweep * (p.x * light.x + p.y * light.y + p.z * light.z);
        if (start < 0.0f && end < 0.0f) {
            return true;
        }
    }
    return false;
}

bool ShadowReach::CanShade(const Bounds& casterWorld) const {
    const float radius = definition_.radius;
    const float margin = definition_.margin;
    // Receivers outside the map are lit whatever is drawn into it.
    const float minX = std::max(receivers_.min.x, -radius) - margin;
    const float maxX = std::min(receivers_.max.x, radius) + margin;
    const float minY = std::max(receivers_.min.y, -radius) - margin;
    const float maxY = std::min(receivers_.max.y, radius) + margin;
    const float farthest = std::max(receivers_.min.z, -definition_.depth) - margin;
    if (minX > maxX || minY > maxY || farthest > receivers_.max.z + margin) {
        return false;
    }
    const Bounds caster = casterWorld.Transformed(definition_.lightView);
    return caster.max.x >= minX && caster.min.x <= maxX && caster.max.y >= minY &&
           caster.min.y <= maxY && caster.max.z >= farthest &&
           !ShadowLeavesTheView(casterWorld, caster.max.z - farthest);
}

}  // namespace velmora::detail
