// AudioSource: a component that plays clips at its object's place. Its fields are read every
// frame, so volume, pitch, loop, spatial blend, distances, mute and the mixer group may change
// while it plays; a new `clip` is taken by the next Play.
//
// The gain it is heard at is volume x the gains of its mixer group chain (0 when muted) x the
// distance attenuation. The attenuation is 1 within minDistance, falls as minDistance / distance
// beyond it and fades out over the last fifth of the way to maxDistance, silent from there on.
// spatialBlend blends between 2D (0: no attenuation, centred) and 3D (1: attenuated and placed
// around the active AudioListener); 2D sounds stay dry, 3D ones are heard in reverb zones.
//
// A source plays only while enabled on an active object; disabling it (or destroying it with its
// object) stops it. With playOnAwake it starts its clip each time it is enabled. Without a
// device it plays silent, keeping its state and time.
#pragma once

#include <memory>  // std::shared_ptr, std::unique_ptr
#include <vector>

#include "platform/runtime/Component.h"

namespace velmora {

class AudioClip;
class AudioMixerGroup;

namespace detail {
class AudioVoice;
class AudioWorld;
struct ListenerPose;
}  // namespace detail

class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    // nullptr: straight to the output.
    std::shared_ptr<const AudioMixerGroup> outputAudioMixerGroup;
    // 0 to 1.
    float volume = 1.0F;
    // The playback rate (2 is an octave up), 0 to 10.
    float pitch = 1.0F;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    // 0 is 2D, 1 is 3D.
    float spatialBlend = 0.0F;
    // Metres.
    float minDistance = 1.0F;
    float maxDistance = 500.0F;

    AudioSource();
    ~AudioSource() override;

    // Plays `clip` from its start, restarting it when it plays; resumes it when paused. Refused
    // (with a warning) while the source is disabled; nothing happens without a clip.
    void Play();
    // Stops the clip and every one-shot sound.
    void Stop();
    // Holds the clip where it is; Play or UnPause go on from there.
    void Pause();
    void UnPause();
    // Plays `oneShotClip` once over whatever this source plays, at volume x volumeScale, through
    // the same group and place. Its own Play, Pause or time are unaffected.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShotClip, float volumeScale = 1.0F);

    // The clip (not the one-shot sounds) is playing, and not paused.
    bool isPlaying() const;
    // Seconds into the clip; 0 when stopped.
    float time() const;
    void SetTime(float seconds);

    // volume x the mixer group chain's gain, or 0 when muted.
    float EffectiveGain() const;
    // The distance attenuation at `distanceMetres` from the listener for a fully 3D source.
    float DistanceGain(float distanceMetres) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::AudioWorld;

    struct OneShot {
        std::unique_ptr<detail::AudioVoice> voice;
        float volumeScale = 1.0F;
    };

    // True while enabled; otherwise warns that `operation` cannot play.
    bool Playable(const char* operation) const;
    // Brings the voices up to date with the fields, the transform and the listener.
    void Sync(const detail::ListenerPose& pose, float realDeltaSeconds);

    std::unique_ptr<detail::AudioVoice> voice_;
    std::vector<OneShot> oneShots_;
};

}  // namespace velmora
