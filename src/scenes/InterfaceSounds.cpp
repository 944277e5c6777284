// InterfaceSounds: which kind of interface sound answers which moment.
#include "scenes/InterfaceSounds.h"

#include "core/AudioManager.h"
#include "garage/Currency.h"
#include "platform/runtime/GameObject.h"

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

// The cues play through the manager on their own object, so a scene being replaced answers with
// its own sounds.
void PlayBeside(const Component& cues, AudioManager::SoundType soundType) {
    if (auto* manager = cues.GetComponent<AudioManager>()) {
        manager->PlaySound(soundType);
    }
}

}  // namespace

void InterfaceSoundCues::OnEnable() {
    clickSubscription_ = ui::ClickFeedback::clicked.Subscribe(
        [this](ui::ClickKind kind) { PlayBeside(*this, SoundOf(kind)); });
    // A change of balance by a payment or a correction is no reward: only what is earned rings.
    cashSubscription_ =
        QUARVEN::Economy::CashCurrency::OnEarned.Subscribe([this](std::int32_t amount) {
            if (amount > 0) {
                PlayBeside(*this, AudioManager::SoundType::CashConfirmed);
            }
        });
}

void InterfaceSoundCues::OnDisable() {
    clickSubscription_.Reset();
    cashSubscription_.Reset();
}

AudioManager& PlaceInterfaceSounds() {
    GameObject& root = GameObject::Create("Interface Sounds");
    AudioManager& manager = BuildAudioManager(root);
    manager.gameObject().AddComponent<InterfaceSoundCues>();
    return manager;
}

}  // namespace velmora::scenes
