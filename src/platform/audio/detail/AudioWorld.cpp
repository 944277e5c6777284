// The audio pass of a frame, run after rendering so that it sees where cameras and cars ended up.
#include "platform/audio/detail/AudioWorld.h"

#include <algorithm>  // std::max
#include <memory>     // std::unique_ptr

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioReverbZone.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/detail/AudioBackend.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"

namespace velmora::detail {

namespace {

// Keeps one world for the current runtime and, at the end of a frame, turns the listener's pose
// and the registered zones into a reverb level before syncing the sources. Objects come and go
// through Add and Remove; the lists hold plain pointers and own nothing, so an object has to be
// removed before it dies. Get hands out the world and replaces it when the runtime changes, while
// the frame hook drives Update.
std::unique_ptr<AudioWorld> currentWorld;

template <typename T>
void Erase(std::vector<T*>& list, T& item) {
    std::erase(list, &item);
}

}  // namespace

AudioWorld::AudioWorld(Runtime* runtime)
    : runtime_(runtime),
      hook_(Runtime::AddFrameHook(FramePhase::EndOfFrame, [this] { Update(); })) {}

AudioWorld* AudioWorld::Get(bool create) {
    Runtime* runtime = Runtime::Current();
    // The hook is checked as well because a new runtime may sit at the old one's address, which
    // comparing pointers would miss.
    if (currentWorld != nullptr &&
        (currentWorld->runtime_ != runtime || !currentWorld->hook_.active())) {
        currentWorld.reset();
    }
    if (currentWorld == nullptr && create && runtime != nullptr) {
        currentWorld = std::make_unique<AudioWorld>(runtime);
    }
    return currentWorld.get();
}

void AudioWorld::Add(AudioSource& source) {
    sources_.push_back(&source);
}

void AudioWorld::Remove(AudioSource& source) {
    Erase(sources_, source);
}

void AudioWorld::Add(AudioListener& listener) {
    listeners_.push_back(&listener);
    if (listeners_.size() > 1 && !listenersWarned_) {
        listenersWarned_ = true;
        Log::Warning("[AudioListener] " + std::to_string(listeners_.size()) +
                     " audio listeners are enabled: only the latest enabled one is heard");
    }
}

void AudioWorld::Remove(AudioListener& listener) {
    // Erasing keeps the order, so the listener enabled before the removed latest one takes over.
    Erase(listeners_, listener);
}

void AudioWorld::Add(AudioReverbZone& zone) {
    zones_.push_back(&zone);
}

void AudioWorld::Remove(AudioReverbZone& zone) {
    Erase(zones_, zone);
}

ListenerPose AudioWorld::listenerPose() const {
    if (const AudioListener* active = listener()) {
        return {active->transform().position(), active->transform().rotation()};
    }
    return {};
}

void AudioWorld::Update() {
    const ListenerPose pose = listenerPose();
    float level = 0.0F;
    // The strongest zone wins and levels do not add up: 0.3 and 0.7 give 0.7.
    for (const AudioReverbZone* zone : zones_) {
        level = std::max(level, zone->LevelAt(pose.position));
    }
    reverbLevel_ = level;
    if (AudioBackend* backend = AudioBackend::Current()) {
        backend->SetReverbLevel(level);
    }
    // Audio plays in real time: a paused game (time scale 0) does not freeze its sounds.
    const float delta = Time::unscaledDeltaTime();
    // Sync must not add or remove sources, as that would invalidate this loop's iterators.
    for (AudioSource* source : sources_) {
        source->Sync(pose, delta);
    }
}

}  // namespace velmora::detail
