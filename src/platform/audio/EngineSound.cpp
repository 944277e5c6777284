// The engine sound: creating the layer sources and cross-fading them by revolutions and load.
#include "platform/audio/EngineSound.h"

#include <algorithm>  // std::clamp
#include <cmath>      // std::cos, std::sin, std::sqrt, std::isfinite
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Resources.h"

namespace velmora {

namespace {

// Keeps every engine loop playing and steers only pitch and volume, so a layer can fade in without
// being started. Awake adds two looping sources per layer, and their order in sources_ ties each
// one to its layer's mix. MixAt computes pitches and gains from revolutions and load without
// touching any state. Apply writes them to the sources, first in OnEnable before they start and
// then in each LateUpdate. OnDestroy removes the sources that Awake added.
constexpr float HALF_PI = Mathf::PI / 2.0F;
constexpr float MIN_PITCH = 0.05F;
constexpr float MAX_PITCH = 8.0F;

// The registered loop at `path`, synthesised and registered on first need.
std::shared_ptr<const AudioClip> LayerClip(std::string_view path) {
    // Looking in the registry first lets several engines share one clip and avoids synthesising a
    // path twice. A failed synthesis is not registered, so the next request tries again.
    if (Resources::Has(path)) {
        return Resources::Load<AudioClip>(path);
    }
    std::shared_ptr<const AudioClip> clip = SoundSynth::Make(path);
    if (clip != nullptr) {
        Resources::Register<AudioClip>(std::string(path), clip);
    }
    return clip;
}

}  // namespace

std::array<EngineSound::LayerMix, EngineSound::LAYER_COUNT> EngineSound::MixAt(float revolutions,
                                                                               float load) {
    const auto& layers = SoundSynth::ENGINE_LAYERS;
    const float rpm = std::isfinite(revolutions) ? std::max(revolutions, 0.0F) : 0.0F;
    const float throttle = std::isfinite(load) ? std::clamp(load, 0.0F, 1.0F) : 0.0F;
    std::array<float, LAYER_COUNT> weight{};
    // Below the lowest layer or above the highest, that end layer plays alone at full weight and
    // only its pitch follows the revolutions.
    if (rpm <= layers.front().revolutions) {
        weight.front() = 1.0F;
    } else if (rpm >= layers.back().revolutions) {
        weight.back() = 1.0F;
    } else {
        for (std::size_t i = 0; i + 1 < LAYER_COUNT; ++i) {
            const float low = layers[i].revolutions;
            const float high = layers[i + 1].revolutions;
            if (rpm >= low && rpm <= high) {
                // Equal power, so the engine's loudness does not dip between layers.
                const float t = (rpm - low) / (high - low);
                // Halfway between two layers both weights are about 0.707, and their squares add
                // up to 1, as cos² + sin² does for every t.
                weight[i] = std::cos(t * HALF_PI);
                weight[i + 1] = std::sin(t * HALF_PI);
                break;
            }
        }
    }
    // A working engine is louder than a coasting one.
    const float level = 0.6F + 0.4F * throttle;
    std::array<LayerMix, LAYER_COUNT> mixes{};
    for (std::size_t i = 0; i < LAYER_COUNT; ++i) {
        // A wide range, so that silent layers keep their pitch in proportion and stay in phase.
        mixes[i].pitch = std::clamp(rpm / layers[i].revolutions, MIN_PITCH, MAX_PITCH);
        // The square roots keep the power of the two variants constant: at load 0.25 they are 0.5
        // and 0.866, whose squares sum to 1. Only `level`, here 0.7, makes the engine louder with
        // load.
        mixes[i].onLoadGain = level * weight[i] * std::sqrt(throttle);
        mixes[i].offLoadGain = level * weight[i] * std::sqrt(1.0F - throttle);
    }
    return mixes;
}

void EngineSound::Awake() {
    for (const SoundSynth::EngineLayer& layer : SoundSynth::ENGINE_LAYERS) {
        for (const std::string_view path : {layer.onLoadPath, layer.offLoadPath}) {
            AudioSource& source = gameObject().AddComponent<AudioSource>();
            // Switched off because it defaults to true, while these sources should start from
            // OnEnable, once Apply has given them their first mix.
            source.playOnAwake = false;
            source.loop = true;
            source.clip = LayerClip(path);
            sources_.emplace_back(source);
        }
    }
}

void EngineSound::OnEnable() {
    // The loops start at the end of the frame, once whoever made the engine has set its group and
    // levels: a car made in a muted garage never sounds for a moment through no group at all.
    startPending_ = true;
}

void EngineSound::OnDisable() {
    startPending_ = false;
    for (const Ref<AudioSource>& source : sources_) {
        if (source) {
            source->Stop();
        }
    }
}

void EngineSound::LateUpdate() {
    Apply();
    if (!startPending_) {
        return;
    }
    startPending_ = false;
    for (const Ref<AudioSource>& source : sources_) {
        if (source) {
            source->Play();
        }
    }
}

void EngineSound::OnDestroy() {
    for (const Ref<AudioSource>& source : sources_) {
        Object::Destroy(source.get());
    }
    sources_.clear();
}

void EngineSound::Apply() {
    const auto mixes = MixAt(revolutions, load);
    const float master = std::isfinite(volume) ? std::clamp(volume, 0.0F, 1.0F) : 0.0F;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        AudioSource* source = sources_[i].get();
        if (source == nullptr) {
            continue;
        }
        // Sources 0 and 1 belong to layer 0, sources 2 and 3 to layer 1. Even indices are the
        // loaded loops and odd ones the coasting loops, matching the order in which Awake adds
        // them.
        const LayerMix& mix = mixes[i / 2];
        source->pitch = mix.pitch;
        source->volume = master * (i % 2 == 0 ? mix.onLoadGain : mix.offLoadGain);
        source->spatialBlend = spatialBlend;
        source->minDistance = minDistance;
        source->maxDistance = maxDistance;
        source->outputAudioMixerGroup = outputAudioMixerGroup;
    }
}

}  // namespace velmora
