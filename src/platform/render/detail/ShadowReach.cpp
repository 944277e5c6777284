#include "platform/render/detail/ShadowReach.h"

#include <algorithm>  // std::max, std::min

namespace velmora::detail {

ShadowReach::ShadowReach(const Definition& definition) : definition_(definition) {}

void ShadowReach::AddReceiver(const Bounds& world) {
    const Bounds light = world.Transformed(definition_.lightView);
    receivers_.min = Vector3::Min(receivers_.min, light.min);
    receivers_.max = Vector3::Max(receivers_.max, light.max);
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
           caster.min.y <= maxY && caster.max.z >= farthest;
}

}  // namespace velmora::detail
