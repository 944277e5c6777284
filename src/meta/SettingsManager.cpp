// SettingsManager, SettingsData and FPS_CHANGER: the car mixers' muting and the scene's frame
// rate and time scale.
#include "meta/SettingsManager.h"

#include "platform/audio/AudioMixer.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Time.h"

namespace {

// Writes one of two decibel levels per listed mixer to its exposed volume parameter; muting and
// resuming differ only in the flag they pass. The list comes from a cached SettingsData, filled on
// first use from the registered asset or else built around the cars mixer. Separately, a scene
// component hands its frame rate and time scale to the application and the clock when it wakes.
void SetCarMixerLevels(bool muted) {
    const auto data = SettingsData::Instance();
    for (const SettingsData::AudioMixerProperty& entry : data->auidoMixersCars) {
        if (!entry.audioMixer) {
            continue;
        }
        if (!entry.audioMixer->SetFloat(velmora::AudioMixer::VOLUME_PARAMETER,
                                        muted ? entry.mutedVolume : entry.maxVolume)) {
            velmora::Log::Warning("[SettingsManager] Mixer " + entry.audioMixer->name() +
                                  " exposes no volume");
        }
    }
}

}  // namespace

std::shared_ptr<const SettingsData> SettingsData::Instance() {
    if (instance) {
        return instance;
    }
    if (velmora::Resources::Has(RESOURCE_PATH)) {
        instance = velmora::Resources::Load<SettingsData>(RESOURCE_PATH);
    }
    // Reached both when no resource is registered and when loading it gave nothing.
    if (!instance) {
        auto made = std::make_shared<SettingsData>();
        if (velmora::Resources::Has(CARS_MIXER_PATH)) {
            if (auto cars = velmora::Resources::Load<velmora::AudioMixer>(CARS_MIXER_PATH)) {
                made->auidoMixersCars.push_back(
                    {std::move(cars), velmora::AudioMixer::SILENCE_DB, 0.0F});
            }
        }
        if (made->auidoMixersCars.empty()) {
            velmora::Log::Warning("[SettingsData] No car mixers to mute or restore");
        }
        // Cached even when its list is empty, so the warning above is not repeated until
        // ResetInstance clears the cache.
        instance = std::move(made);
    }
    return instance;
}

void SettingsData::ResetInstance() {
    // Callers that still hold the old pointer keep that object alive; only later Instance calls
    // see the new one.
    instance.reset();
}

void SettingsManager::MuteCarsSounds() {
    SetCarMixerLevels(true);
}

void SettingsManager::ResumeCarsSounds() {
    SetCarMixerLevels(false);
}

void FPS_CHANGER::Awake() {
    SetFps();
    SetTimeScale();
}

void FPS_CHANGER::SetFps() {
    velmora::Application::SetTargetFrameRate(fps);
}

void FPS_CHANGER::SetTimeScale() {
    velmora::Time::SetTimeScale(timeScale);
}
