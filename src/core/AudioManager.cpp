// AudioManager: the players made at start, the routing to mixer groups, playing by kind, and the
// scenes' standard set of interface sounds.
#include "core/AudioManager.h"

#include <array>
#include <cstddef>  // std::size_t
#include <string>

#include "core/PreferenceKeys.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/store/PreferenceStore.h"

using velmora::AudioClip;
using velmora::AudioMixer;
using velmora::AudioMixerGroup;
using velmora::AudioSource;
using velmora::Log;
using velmora::Resources;
using velmora::SoundSynth;

namespace {

// The standard set: every kind in order with its synthesised clip. The pointer sounds come with
// every touch, so they sit below the sounds of deliberate actions.
struct StandardSound {
    AudioManager::SoundType soundType;
    std::string_view clipPath;
    float volume;
};

constexpr std::array<StandardSound, 11> STANDARD_SOUNDS{{
    {AudioManager::SoundType::PointerClick, SoundSynth::CLICK, 0.8F},
    {AudioManager::SoundType::PointerDown, SoundSynth::POINTER_DOWN, 0.5F},
    {AudioManager::SoundType::PointerUp, SoundSynth::POINTER_UP, 0.5F},
    {AudioManager::SoundType::ButtonClickBack, SoundSynth::BACK, 0.8F},
    {AudioManager::SoundType::ButtonClickCancel, SoundSynth::CANCEL, 0.8F},
    {AudioManager::SoundType::ButtonClickOption, SoundSynth::OPTION, 0.8F},
    {AudioManager::SoundType::ScreenOpen_Store, SoundSynth::STORE_CHIME, 1.0F},
    {AudioManager::SoundType::ResultShown, SoundSynth::RESULT_FANFARE, 1.0F},
    {AudioManager::SoundType::NearMiss, SoundSynth::NEAR_MISS, 1.0F},
    {AudioManager::SoundType::CashConfirmed, SoundSynth::CASH_REGISTER, 1.0F},
    {AudioManager::SoundType::ChatMessage, SoundSynth::CHAT_BLIP, 0.9F},
}};

constexpr std::array<std::string_view, 11> SOUND_TYPE_NAMES{
    "PointerClick",      "PointerDown",       "PointerUp",        "ButtonClickBack",
    "ButtonClickCancel", "ButtonClickOption", "ScreenOpen_Store", "ResultShown",
    "NearMiss",          "CashConfirmed",     "ChatMessage",
};

std::string_view ToString(AudioManager::SoundType soundType) {
    const auto index = static_cast<std::size_t>(soundType);
    return index < SOUND_TYPE_NAMES.size() ? SOUND_TYPE_NAMES[index] : std::string_view("Unknown");
}

}  // namespace

AudioManager* AudioManager::Instance() {
    return instance.get();
}

void AudioManager::Awake() {
    // Each scene carries its own manager: the newest one serves, without a duplicate check.
    instance = velmora::Ref<AudioManager>(this);
}

void AudioManager::Start() {
    for (Sound& sound : sounds) {
        AudioSource& source = gameObject().AddComponent<AudioSource>();
        // Interface sounds are heard only when asked for, not again each time the object is
        // re-enabled.
        source.playOnAwake = false;
        source.clip = sound.clip;
        source.volume = sound.volume;
        source.pitch = sound.pitch;
        source.outputAudioMixerGroup = GroupFor(sound.soundType);
        sound.audioSource = source;
    }
}

void AudioManager::PlaySound(SoundType soundType) {
    for (Sound& sound : sounds) {
        if (sound.soundType != soundType) {
            continue;
        }
        if (!sound.audioSource) {
            Log::Warning("AudioManager | PlaySound | " + std::string(ToString(soundType)) +
                         " has no player");
            return;
        }
        sound.audioSource->Play();
        return;
    }
}

std::shared_ptr<const AudioMixerGroup> AudioManager::GroupFor(SoundType soundType) const {
    for (const CustomAudioMixerGroup& custom : customAudioMixerGroups) {
        if (custom.soundType == soundType) {
            return custom.audioMixerGroup;
        }
    }
    return audioMixerGroup;
}

AudioManager& BuildAudioManager(velmora::GameObject& parent) {
    velmora::GameObject& object = velmora::GameObject::Create("AudioManager", &parent.transform());
    AudioManager& manager = object.AddComponent<AudioManager>();
    // Resources::Load names what is missing in the log; those parts stay silent.
    if (const auto mixer = Resources::Load<AudioMixer>(AudioManager::INTERFACE_MIXER_PATH)) {
        manager.audioMixerGroup = mixer->master();
    }
    ApplyInterfaceSoundSetting();
    for (const StandardSound& standard : STANDARD_SOUNDS) {
        AudioManager::Sound sound;
        sound.soundType = standard.soundType;
        sound.clip = Resources::Load<AudioClip>(standard.clipPath);
        sound.volume = standard.volume;
        manager.sounds.push_back(sound);
    }
    return manager;
}

void SetInterfaceSoundsEnabled(bool enabled) {
    if (!Resources::Has(AudioManager::INTERFACE_MIXER_PATH)) {
        return;
    }
    if (const auto mixer = Resources::Load<AudioMixer>(AudioManager::INTERFACE_MIXER_PATH)) {
        mixer->SetFloat(AudioMixer::VOLUME_PARAMETER, enabled ? 0.0F : AudioMixer::SILENCE_DB);
    }
}

void ApplyInterfaceSoundSetting() {
    // Flags are set only when they hold exactly 1.
    SetInterfaceSoundsEnabled(
        velmora::PreferenceStore::Current().GetInt(PreferenceKeys::VOICE_EFFECTS_ENABLED,
                                                   PreferenceDefaults::VOICE_EFFECTS_ENABLED) == 1);
}
