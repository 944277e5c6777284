// Audio listeners: registration with the audio pass of the current runtime.
#include "platform/audio/AudioListener.h"

#include "platform/audio/detail/AudioWorld.h"

namespace velmora {

// Listeners join the shared audio world when enabled and leave it when disabled, and the static
// queries read that world's current listener and reverb level. Enabling asks with Get(true); the
// queries and disabling use Get(false) and accept null.
AudioListener* AudioListener::active() {
    const detail::AudioWorld* world = detail::AudioWorld::Get(false);
    return world != nullptr ? world->listener() : nullptr;
}

float AudioListener::reverbLevel() {
    const detail::AudioWorld* world = detail::AudioWorld::Get(false);
    return world != nullptr ? world->reverbLevel() : 0.0F;
}

void AudioListener::OnEnable() {
    if (detail::AudioWorld* world = detail::AudioWorld::Get(true)) {
        world->Add(*this);
    }
}

void AudioListener::OnDisable() {
    if (detail::AudioWorld* world = detail::AudioWorld::Get(false)) {
        world->Remove(*this);
    }
}

}  // namespace velmora
