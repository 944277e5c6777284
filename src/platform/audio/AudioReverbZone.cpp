// Reverb zones: the level they give a listener position, and registration with the audio pass.
#include "platform/audio/AudioReverbZone.h"

#include <algorithm>  // std::max

#include "platform/audio/detail/AudioWorld.h"

namespace velmora {

float AudioReverbZone::LevelAt(const Vector3& position) const {
    const float distance = Vector3::Distance(transform().position(), position);
    const float inner = std::max(minDistance, 0.0F);
    const float outer = std::max(maxDistance, inner);
    if (distance <= inner) {
        return 1.0F;
    }
    // Also catches a position that is not finite.
    if (!(distance < outer)) {
        return 0.0F;
    }
    return (outer - distance) / (outer - inner);
}

void AudioReverbZone::OnEnable() {
    if (detail::AudioWorld* world = detail::AudioWorld::Get(true)) {
        world->Add(*this);
    }
}

void AudioReverbZone::OnDisable() {
    if (detail::AudioWorld* world = detail::AudioWorld::Get(false)) {
        world->Remove(*this);
    }
}

}  // namespace velmora
