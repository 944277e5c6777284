// SettingsManager: silences or restores the car sounds of every mixer listed in the SettingsData
// asset, each between its own muted and full level. SettingsData is that asset, loaded on first
// use from the resource "SettingsData" and kept for the run. FPS_CHANGER is the scene component
// that sets the target frame rate and the time scale from its fields.
#pragma once

#include <memory>  // std::shared_ptr
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"

namespace velmora {
class AudioMixer;
}  // namespace velmora

class SettingsData {
public:
    static constexpr std::string_view RESOURCE_PATH = "SettingsData";
    // The game's cars mixer, which the asset lists when no "SettingsData" resource is registered.
    static constexpr std::string_view CARS_MIXER_PATH = "Audio/Mixers/Cars";

    struct AudioMixerProperty {
        // Its exposed "volume" controls car sounds.
        std::shared_ptr<const velmora::AudioMixer> audioMixer;
        // Decibels.
        float mutedVolume = -80.0F;
        float maxVolume = 0.0F;
    };

    std::vector<AudioMixerProperty> auidoMixersCars;

    // The asset, loaded on first use. Without a registered resource it is made from the cars
    // mixer (-80 dB muted, 0 dB full); without that either, it lists no mixer (logged).
    static std::shared_ptr<const SettingsData> Instance();
    // Drops the cached asset, so the next Instance loads it again (a new runtime's resources).
    static void ResetInstance();

private:
    static inline std::shared_ptr<const SettingsData> instance;
};

class SettingsManager {
public:
    static void MuteCarsSounds();
    static void ResumeCarsSounds();
};

class FPS_CHANGER final : public velmora::Component {
public:
    int fps = 120;
    float timeScale = 1.0F;

    void SetFps();
    void SetTimeScale();

    void Awake() override;
};
