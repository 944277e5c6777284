// A voice: an OpenAL source while a device is live, a clock of its own otherwise.
#include "platform/audio/detail/AudioVoice.h"

#include <AL/al.h>

#include <algorithm>  // std::clamp
#include <cmath>      // std::fmod
#include <utility>    // std::move

#include "platform/audio/AudioClip.h"
#include "platform/audio/detail/AudioBackend.h"

namespace velmora::detail {

// Plays one clip through a pooled OpenAL source or, without one, by advancing a clock in Update.
// Play and Update try to bind a source, and Apply then sends it only the mix values that changed.
// While bound, Update copies the source's position into the clock, so the sound can carry on
// silently or move to a new device from there. Bound yields the backend only while its generation
// matches the one stored at binding, since a source id from a closed device means nothing in the
// next.
AudioBackend* AudioVoice::Bound() const {
    AudioBackend* backend = source_ != 0 ? AudioBackend::Current() : nullptr;
    return backend != nullptr && backend->generation() == generation_ ? backend : nullptr;
}

// The buffer is fetched first, so a clip that cannot be uploaded takes no source. Playback is left
// to the caller, which lets a paused voice gain a source without sounding.
bool AudioVoice::Bind(const Mix& mix) {
    AudioBackend* backend = AudioBackend::Current();
    if (backend == nullptr || refusedBy_ == backend->generation()) {
        return false;
    }
    const unsigned buffer = backend->BufferFor(clip_);
    const unsigned source = buffer != 0 ? backend->AcquireSource() : 0;
    if (source == 0) {
        // Tried again on the next Play, not every frame.
        refusedBy_ = backend->generation();
        return false;
    }
    source_ = source;
    generation_ = backend->generation();
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
    // Forced, because the source may hold its last user's settings and Play has already stored
    // this same mix, which would otherwise look unchanged.
    Apply(mix, true);
    if (clock_ > 0.0) {
        alSourcef(source_, AL_SEC_OFFSET, static_cast<float>(clock_));
    }
    return true;
}

void AudioVoice::Unbind() {
    if (AudioBackend* backend = Bound()) {
        backend->ReleaseSource(source_);
    }
    source_ = 0;
}

// Needs a live source: the current backend is used without a null check.
void AudioVoice::Apply(const Mix& mix, bool force) {
    if (!force && mix == mix_) {
        return;
    }
    if (force || mix.gain != mix_.gain) {
        alSourcef(source_, AL_GAIN, mix.gain);
    }
    if (force || mix.pitch != mix_.pitch) {
        alSourcef(source_, AL_PITCH, mix.pitch);
    }
    if (force || mix.loop != mix_.loop) {
        alSourcei(source_, AL_LOOPING, mix.loop ? AL_TRUE : AL_FALSE);
    }
    if (force || !(mix.position == mix_.position)) {
        alSource3f(source_, AL_POSITION, mix.position.x, mix.position.y, mix.position.z);
    }
    if (force || mix.reverbSend != mix_.reverbSend) {
        AudioBackend::Current()->SetReverbSend(source_, mix.reverbSend);
    }
    mix_ = mix;
}

void AudioVoice::Play(std::shared_ptr<const AudioClip> clip, const Mix& mix) {
    Unbind();
    clip_ = std::move(clip);
    mix_ = mix;
    clock_ = 0.0;
    // No backend has generation 0, so a new Play may try a device that refused the last one.
    refusedBy_ = 0;
    if (clip_ == nullptr) {
        state_ = State::Stopped;
        return;
    }
    state_ = State::Playing;
    // If no source is bound, the voice still counts as playing and Update moves its clock.
    if (Bind(mix)) {
        alSourcePlay(source_);
    }
}

void AudioVoice::Stop() {
    Unbind();
    clip_.reset();
    state_ = State::Stopped;
    clock_ = 0.0;
}

void AudioVoice::Pause() {
    if (state_ != State::Playing) {
        return;
    }
    if (Bound() != nullptr) {
        alSourcePause(source_);
    }
    state_ = State::Paused;
}

void AudioVoice::Resume() {
    if (state_ != State::Paused) {
        return;
    }
    if (Bound() != nullptr) {
        alSourcePlay(source_);
    }
    state_ = State::Playing;
}

bool AudioVoice::isPlaying() const {
    if (state_ != State::Playing) {
        return false;
    }
    if (Bound() == nullptr) {
        return true;
    }
    // The source can finish before the next Update notices, so it is asked directly.
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float AudioVoice::time() const {
    if (state_ == State::Stopped) {
        return 0.0F;
    }
    if (Bound() == nullptr) {
        return static_cast<float>(clock_);
    }
    float seconds = 0.0F;
    alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void AudioVoice::SetTime(float seconds) {
    if (state_ == State::Stopped) {
        return;
    }
    // Seeking to 5 seconds in a 2 second clip lands on 2. The clock is set even without a source,
    // and Bind starts from it.
    clock_ = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(clip_->length()));
    if (Bound() != nullptr) {
        alSourcef(source_, AL_SEC_OFFSET, static_cast<float>(clock_));
    }
}

void AudioVoice::Update(const Mix& mix, float realDeltaSeconds) {
    if (state_ == State::Stopped) {
        return;
    }
    if (source_ != 0 && Bound() == nullptr) {
        // The device went away: carry on silent from the last position read.
        source_ = 0;
    }
    if (source_ == 0 && AudioBackend::Current() != nullptr && Bind(mix) &&
        state_ == State::Playing) {
        alSourcePlay(source_);
    }
    if (Bound() != nullptr) {
        Apply(mix, false);
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        // A source that has played out ends the voice, and Stop returns it to the pool.
        if (state_ == State::Playing && state == AL_STOPPED) {
            Stop();
            return;
        }
        float seconds = 0.0F;
        alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
        clock_ = seconds;
        return;
    }
    mix_ = mix;
    if (state_ != State::Playing) {
        return;
    }
    // The clock counts seconds of the clip, so 0.1 real seconds at pitch 2 move it by 0.2.
    clock_ += static_cast<double>(realDeltaSeconds) * static_cast<double>(mix.pitch);
    const double length = clip_->length();
    if (clock_ < length) {
        return;
    }
    // The overshoot is kept: 1.05 in a 1 second loop becomes 0.05. An empty clip stops instead, as
    // fmod by zero gives no number.
    if (mix.loop && length > 0.0) {
        clock_ = std::fmod(clock_, length);
    } else {
        Stop();
    }
}

}  // namespace velmora::detail
