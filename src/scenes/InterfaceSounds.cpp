// InterfaceSounds: which kind of interface sound answers which moment, and the cues' retirement
// after a scene change.
#include "scenes/InterfaceSounds.h"

#include "core/AudioManager.h"
#include "garage/Currency.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/SceneManager.h"

namespace velmora::scenes {

namespace {

AudioManager::SoundType SoundOf(ui::ClickKind kind) {
    switch (kind) {
        case ui::ClickKind::Back:
            return AudioManager::SoundType::ButtonClickBack;
        case ui::ClickKind::Cancel:
            return AudioManager::SoundType::ButtonClickCancel;
        case ui::ClickKind::Option:
            return AudioManager::SoundType::ButtonClickOption;
        case ui::ClickKind::Press:
        case ui::ClickKind::Silent:
            break;
    }
    return AudioManager::SoundType::PointerClick;
}

// The cues play through their own scene's manager, never through a newer scene's.
void PlayBelow(const Component& cues, AudioManager::SoundType soundType) {
    if (auto* manager = cues.GetComponentInChildren<AudioManager>()) {
        manager->PlaySound(soundType);
    }
}

}  // namespace

void InterfaceSoundCues::Awake() {
    home_ = SceneManager::GetActiveScene();
    Object::DontDestroyOnLoad(gameObject());
    sceneSubscription_ = SceneManager::sceneLoaded.Subscribe([this](Scene scene) {
        if (scene != home_) {
            Retire();
        }
    });
}

void InterfaceSoundCues::OnEnable() {
    if (!retired_) {
        Listen();
    }
}

void InterfaceSoundCues::OnDisable() {
    clickSubscription_.Reset();
    cashSubscription_.Reset();
}

void InterfaceSoundCues::Update() {
    if (!retired_) {
        return;
    }
    for (const AudioSource* source : GetComponentsInChildren<AudioSource>()) {
        if (source->isPlaying()) {
            return;
        }
    }
    Object::Destroy(gameObject());
}

void InterfaceSoundCues::Listen() {
    clickSubscription_ = ui::ClickFeedback::clicked.Subscribe(
        [this](ui::ClickKind kind) { PlayBelow(*this, SoundOf(kind)); });
    // A change of balance by a payment or a correction is no reward: only what is earned rings.
    cashSubscription_ =
        QUARVEN::Economy::CashCurrency::OnEarned.Subscribe([this](std::int32_t amount) {
            if (amount > 0) {
                PlayBelow(*this, AudioManager::SoundType::CashConfirmed);
            }
        });
}

void InterfaceSoundCues::Retire() {
    retired_ = true;
    sceneSubscription_.Reset();
    clickSubscription_.Reset();
    cashSubscription_.Reset();
}

AudioManager& PlaceInterfaceSounds() {
    GameObject& root = GameObject::Create("Interface Sounds");
    root.AddComponent<InterfaceSoundCues>();
    return BuildAudioManager(root);
}

}  // namespace velmora::scenes
