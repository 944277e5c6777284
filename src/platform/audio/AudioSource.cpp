// Audio sources: playback control, the mix each voice gets (gain, pitch, place, reverb send) and
// the one-shot sounds.
#include "platform/audio/AudioSource.h"

#include <algorithm>  // std::clamp, std::erase_if
#include <cmath>      // std::isfinite, std::isnan
#include <string>
#include <utility>  // std::move

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/detail/AudioVoice.h"
#include "platform/audio/detail/AudioWorld.h"
#include "platform/runtime/Log.h"

namespace velmora {

namespace {

// Turns a source's fields and its place relative to the listener into a mix of gain, pitch,
// position and reverb send, and hands that to voices. One lasting voice plays the clip, and each
// one-shot gets a voice of its own. Play and PlayOneShot compute a first mix from the current
// listener pose, so a sound starts at the right level. Sync then recomputes the mix, passes it to
// the one-shots too and drops those that have finished. Starting needs an enabled source, and
// disabling stops every voice before the source leaves the audio world.
constexpr float MAX_PITCH = 10.0F;
// The share of the way from minDistance to maxDistance over which a sound fades out.
constexpr float FADE_SHARE = 0.2F;

float Finite(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

AudioSource::AudioSource() : voice_(std::make_unique<detail::AudioVoice>()) {}

// Defined here because AudioVoice is only declared in the header, and unique_ptr needs the
// complete type to delete it.
AudioSource::~AudioSource() = default;

void AudioSource::OnEnable() {
    if (detail::AudioWorld* world = detail::AudioWorld::Get(true)) {
        world->Add(*this);
    }
    if (playOnAwake && clip != nullptr) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
    if (detail::AudioWorld* world = detail::AudioWorld::Get(false)) {
        world->Remove(*this);
    }
}

float AudioSource::EffectiveGain() const {
    if (mute) {
        return 0.0F;
    }
    const float level = std::clamp(Finite(volume, 0.0F), 0.0F, 1.0F);
    return outputAudioMixerGroup != nullptr ? level * outputAudioMixerGroup->EffectiveGain()
                                            : level;
}

float AudioSource::DistanceGain(float distanceMetres) const {
    // These two lines ensure 0 < near <= far. near is a divisor below, and a far limit under near
    // is raised to it, which gives a hard cut from 1 to 0 without reaching the division by far -
    // near.
    const float near = std::max(Finite(minDistance, 1.0F), 0.01F);
    const float far = std::max(Finite(maxDistance, near), near);
    if (std::isnan(distanceMetres)) {
        return 0.0F;
    }
    if (distanceMetres <= near) {
        return 1.0F;
    }
    if (distanceMetres >= far) {
        return 0.0F;
    }
    // With limits of 1 and 500 m the fade covers the last 99.8 m. At 450 m it is 50 / 99.8, about
    // 0.5, so the result is 1 / 450 x 0.5, about 0.0011.
    const float fade = std::clamp((far - distanceMetres) / (FADE_SHARE * (far - near)), 0.0F, 1.0F);
    return near / distanceMetres * fade;
}

namespace {

// The mix a voice of `source` gets with the listener at `pose`, at the source's full gain.
detail::AudioVoice::Mix MixFor(const AudioSource& source, const detail::ListenerPose& pose) {
    const float blend = std::clamp(Finite(source.spatialBlend, 0.0F), 0.0F, 1.0F);
    detail::AudioVoice::Mix mix;
    mix.pitch = std::clamp(Finite(source.pitch, 1.0F), 0.0F, MAX_PITCH);
    mix.loop = source.loop;
    float attenuation = 1.0F;
    if (blend > 0.0F) {
        // The inverse rotation brings the world offset into the listener's own axes, so a source
        // straight ahead lies on +Z whichever way the listener faces.
        const Vector3 local =
            Quaternion::Inverse(pose.rotation) * (source.transform().position() - pose.position);
        const float distance = local.Length();
        if (!std::isfinite(distance)) {
            // A broken transform is not heard, and OpenAL never sees its position.
            mix.gain = 0.0F;
            return mix;
        }
        // Blending from 1 keeps the 2D share unattenuated: a distance gain of 0.2 at blend 0.5
        // gives 0.6.
        attenuation = Mathf::Lerp(1.0F, source.DistanceGain(distance), blend);
        // A part-2D sound leans towards straight ahead, where both ears hear it alike.
        const Vector3 placed = Vector3::Lerp(Vector3(0.0F, 0.0F, distance), local, blend);
        // Our world is left-handed with +Z ahead; OpenAL's is right-handed with -Z ahead.
        mix.position = Vector3(placed.x, placed.y, -placed.z);
        mix.reverbSend = true;
    }
    mix.gain = source.EffectiveGain() * attenuation;
    return mix;
}

detail::ListenerPose CurrentPose() {
    const detail::AudioWorld* world = detail::AudioWorld::Get(false);
    return world != nullptr ? world->listenerPose() : detail::ListenerPose{};
}

}  // namespace

void AudioSource::Sync(const detail::ListenerPose& pose, float realDeltaSeconds) {
    const detail::AudioVoice::Mix mix = MixFor(*this, pose);
    voice_->Update(mix, realDeltaSeconds);
    for (OneShot& shot : oneShots_) {
        detail::AudioVoice::Mix shotMix = mix;
        // The shared mix is rebuilt on each call, so the one-shot's own scale has to be applied
        // again here. Looping is forced off as well, or a one-shot on a looping source would not
        // end.
        shotMix.gain *= shot.volumeScale;
        shotMix.loop = false;
        shot.voice->Update(shotMix, realDeltaSeconds);
    }
    // Erasing waits until the loop is over, since removing elements inside it would invalidate the
    // iteration.
    std::erase_if(oneShots_, [](const OneShot& shot) { return !shot.voice->active(); });
}

bool AudioSource::Playable(const char* operation) const {
    if (isActiveAndEnabled()) {
        return true;
    }
    Log::Warning(std::string("[AudioSource] ") + operation +
                 ": cannot play a disabled audio source on \"" + gameObject().name + "\"");
    return false;
}

void AudioSource::Play() {
    if (!Playable("Play")) {
        return;
    }
    // A paused voice goes on with what it holds, even if `clip` has been changed since. The new
    // clip is taken by a Play made while the voice is not paused.
    if (voice_->isPaused()) {
        voice_->Resume();
        return;
    }
    if (clip != nullptr) {
        voice_->Play(clip, MixFor(*this, CurrentPose()));
    }
}

void AudioSource::Stop() {
    voice_->Stop();
    oneShots_.clear();
}

void AudioSource::Pause() {
    voice_->Pause();
}

void AudioSource::UnPause() {
    voice_->Resume();
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShotClip, float volumeScale) {
    if (oneShotClip == nullptr) {
        Log::Warning("[AudioSource] PlayOneShot: no clip was given on \"" + gameObject().name +
                     "\"");
        return;
    }
    if (!Playable("PlayOneShot")) {
        return;
    }
    // A negative scale becomes 0 and a non-finite one 1. The result is stored next to the voice
    // because Sync needs it for later updates.
    OneShot shot{std::make_unique<detail::AudioVoice>(), std::max(Finite(volumeScale, 1.0F), 0.0F)};
    detail::AudioVoice::Mix mix = MixFor(*this, CurrentPose());
    mix.gain *= shot.volumeScale;
    mix.loop = false;
    shot.voice->Play(std::move(oneShotClip), mix);
    oneShots_.push_back(std::move(shot));
}

bool AudioSource::isPlaying() const {
    return voice_->isPlaying();
}

float AudioSource::time() const {
    return voice_->time();
}

void AudioSource::SetTime(float seconds) {
    voice_->SetTime(Finite(seconds, 0.0F));
}

}  // namespace velmora
