// EngineSound: a car engine heard through SoundSynth's layered loops. Each layer is a loop made at
// one engine speed, once under load and once coasting; every frame the two layers around the
// current revolutions are pitched to them and cross-faded, and the load blends the loaded and
// coasting variants, so pitch and timbre follow revolutions and throttle. The vehicle sets
// `revolutions` and `load` each frame. The layers play on AudioSources that this component adds to
// its own object; they play while it is enabled and go with it.
#pragma once

#include <array>
#include <memory>  // std::shared_ptr
#include <vector>

#include "platform/audio/SoundSynth.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora {

class AudioMixerGroup;
class AudioSource;

class EngineSound : public Component {
public:
    // Revolutions per minute.
    float revolutions = 800.0F;
    // 0 coasting, 1 full throttle.
    float load = 0.0F;
    // 0 to 1.
    float volume = 1.0F;
    float spatialBlend = 1.0F;
    float minDistance = 4.0F;
    float maxDistance = 150.0F;
    std::shared_ptr<const AudioMixerGroup> outputAudioMixerGroup;

    // How one layer sounds at some revolutions and load.
    struct LayerMix {
        float pitch = 1.0F;
        float onLoadGain = 0.0F;
        float offLoadGain = 0.0F;
    };
    static constexpr std::size_t LAYER_COUNT = SoundSynth::ENGINE_LAYERS.size();
    // The layers' pitches and gains (before `volume`). At most two neighbouring layers are heard.
    static std::array<LayerMix, LAYER_COUNT> MixAt(float revolutions, float load);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    // Removes the layer sources it added.
    void OnDestroy() override;

private:
    void Apply();

    // Per layer: the loaded loop, then the coasting one.
    std::vector<Ref<AudioSource>> sources_;
    // Enabled, its loops not started yet: they start at the end of the frame (LateUpdate).
    bool startPending_ = false;
};

}  // namespace velmora
