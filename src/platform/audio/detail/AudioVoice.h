// Internal: one clip playing for an AudioSource (its main clip or a one-shot sound). With a live
// device the voice drives an OpenAL source and reads its position from it; without one it keeps
// its own clock, advanced by real time times pitch, so that state and time behave the same
// whether the game is heard or not. A voice outlives a device change: it carries on silent
// when the device goes and binds to a device that appears.
#pragma once

#include <cstdint>  // std::uint64_t
#include <memory>   // std::shared_ptr

#include "platform/runtime/Math.h"

namespace velmora {
class AudioClip;
}  // namespace velmora

namespace velmora::detail {

class AudioBackend;

class AudioVoice {
public:
    // What the voice sends to the output this frame.
    struct Mix {
        float gain = 1.0F;
        float pitch = 1.0F;
        bool loop = false;
        // Relative to the listener, in OpenAL's axes (right-handed, -Z ahead).
        Vector3 position;
        bool reverbSend = false;

        friend bool operator==(const Mix&, const Mix&) = default;
    };

    AudioVoice() = default;
    ~AudioVoice() { Stop(); }
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // Starts `clip` from its beginning (restarting whatever played).
    void Play(std::shared_ptr<const AudioClip> clip, const Mix& mix);
    void Stop();
    void Pause();
    void Resume();

    bool isPlaying() const;
    bool isPaused() const { return state_ == State::Paused; }
    // Playing or paused.
    bool active() const { return state_ != State::Stopped; }
    // Seconds into the clip; 0 when stopped.
    float time() const;
    // Moves a playing or paused voice within its clip (clamped to the clip).
    void SetTime(float seconds);

    // Applies this frame's mix, advances the silent clock by `realDeltaSeconds` and ends a
    // voice whose clip has finished.
    void Update(const Mix& mix, float realDeltaSeconds);

private:
    enum class State { Stopped, Playing, Paused };

    // The backend that owns `source_`, or nullptr when the voice is silent.
    AudioBackend* Bound() const;
    // Takes a source of the current device for the clip at the clock's position.
    bool Bind(const Mix& mix);
    void Apply(const Mix& mix, bool force);
    void Unbind();

    std::shared_ptr<const AudioClip> clip_;
    unsigned source_ = 0;
    std::uint64_t generation_ = 0;
    // The generation of a device that could not give this voice a source or a buffer.
    std::uint64_t refusedBy_ = 0;
    State state_ = State::Stopped;
    double clock_ = 0.0;
    Mix mix_;
};

}  // namespace velmora::detail
