// Internal: the audio objects of the current runtime (enabled sources, listeners and reverb
// zones) and the end-of-frame pass that follows the listener, sets the reverb level and brings
// every source's voices up to date with its transform, volume, pitch and mixer group.
#pragma once

#include <vector>

#include "platform/runtime/Math.h"
#include "platform/runtime/Runtime.h"

namespace velmora {
class AudioListener;
class AudioReverbZone;
class AudioSource;
}  // namespace velmora

namespace velmora::detail {

// Where the active listener stands and looks (the world origin, looking along +Z, without one).
struct ListenerPose {
    Vector3 position;
    Quaternion rotation;
};

class AudioWorld {
public:
    explicit AudioWorld(Runtime* runtime);
    AudioWorld(const AudioWorld&) = delete;
    AudioWorld& operator=(const AudioWorld&) = delete;

    // The world of the current runtime. A world whose runtime has gone is dropped here; with
    // `create` a new one attaches to the current runtime. nullptr without a runtime.
    static AudioWorld* Get(bool create);

    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    void Add(AudioListener& listener);
    void Remove(AudioListener& listener);
    void Add(AudioReverbZone& zone);
    void Remove(AudioReverbZone& zone);

    // The latest enabled listener, or nullptr.
    AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }
    ListenerPose listenerPose() const;
    float reverbLevel() const { return reverbLevel_; }

private:
    void Update();

    Runtime* runtime_;
    FrameHookToken hook_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    std::vector<AudioReverbZone*> zones_;
    float reverbLevel_ = 0.0F;
    bool listenersWarned_ = false;
};

}  // namespace velmora::detail
