// AudioManager: plays the game's short interface sounds by kind. Each kind has one clip with its
// own volume and pitch, played by its own audio player on the manager's object and routed to a
// mixer group (the kind's custom group when one is listed, else the default group), so that the
// settings menus can mute or level the interface sounds as a whole.
#pragma once

#include <memory>  // std::shared_ptr
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
class GameObject;
}  // namespace velmora

class AudioManager final : public velmora::Component {
public:
    enum class SoundType {
        PointerClick = 0,
        PointerDown = 1,
        PointerUp = 2,
        ButtonClickBack = 3,
        ButtonClickCancel = 4,
        ButtonClickOption = 5,
        ScreenOpen_Store = 6,
        ResultShown = 7,
        NearMiss = 8,
        CashConfirmed = 9,
        ChatMessage = 10,
    };

    // One entry per kind, set in the scene.
    struct Sound {
        SoundType soundType = SoundType::PointerClick;
        std::shared_ptr<const velmora::AudioClip> clip;
        float volume = 1.0F;
        float pitch = 1.0F;
        // The player made for this entry at Start; empty before.
        velmora::Ref<velmora::AudioSource> audioSource;
    };

    struct CustomAudioMixerGroup {
        std::shared_ptr<const velmora::AudioMixerGroup> audioMixerGroup;
        SoundType soundType = SoundType::PointerClick;
    };

    // Where the standard mixers put the interface sounds' mixer.
    static constexpr std::string_view INTERFACE_MIXER_PATH = "Audio/Mixers/Interface";

    // The group of every kind without a custom group; nullptr plays straight to the output.
    std::shared_ptr<const velmora::AudioMixerGroup> audioMixerGroup;
    std::vector<Sound> sounds;
    std::vector<CustomAudioMixerGroup> customAudioMixerGroups;

    // The latest manager created; nullptr when there is none or it has been destroyed.
    static AudioManager* Instance();

    // Starts the player of the first entry of that kind, from the clip's start even when it
    // plays; a kind without an entry stays silent.
    void PlaySound(SoundType soundType);

    void Awake() override;
    void Start() override;

private:
    std::shared_ptr<const velmora::AudioMixerGroup> GroupFor(SoundType soundType) const;

    static inline velmora::Ref<AudioManager> instance;
};

// The interface sounds as the game's scenes carry them: an "AudioManager" object under `parent`
// with one entry per kind, its synthesised clip from the resources, all routed to the master
// group of the interface mixer, whose level is set from the stored sound setting. Needs
// SoundSynth::RegisterAll and AudioMixer::RegisterStandardMixers; what is missing is logged and
// stays silent.
AudioManager& BuildAudioManager(velmora::GameObject& parent);

// The interface sounds follow the game's one sound switch, "VOICE_EFFECTS_ENABLED": the interface
// mixer's "volume" is 0 dB when it is on and silence when it is off. The settings menus call this
// when the switch changes; without the interface mixer it does nothing.
void SetInterfaceSoundsEnabled(bool enabled);
// The same from the stored value (default on).
void ApplyInterfaceSoundSetting();
