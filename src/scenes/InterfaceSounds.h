// InterfaceSounds: the interface sounds a game scene carries. PlaceInterfaceSounds makes the
// scene's AudioManager with the standard set and puts above it the cues that play them: every
// click of a button or toggle by its kind (a press clicks, back, cancel and option controls play
// their own sounds) and every cash reward. Views with sounds of their own moment (the result view,
// the chat) ask the manager directly.
//
// A click often changes the scene at once (the main-menu buttons of the driving scenes), which
// would cut its sound: so the cues' object is kept over a scene change, stops answering when
// another scene has replaced its own, lets what it plays ring out, and then destroys itself.
#pragma once

#include <cstdint>  // std::int32_t

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/ClickFeedback.h"

class AudioManager;

namespace velmora::scenes {

class InterfaceSoundCues final : public Component {
public:
    // Another scene has replaced the one the cues were made in.
    bool retired() const { return retired_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Listen();
    void Retire();

    Scene home_;
    bool retired_ = false;
    Event<Scene>::Subscription sceneSubscription_;
    Event<ui::ClickKind>::Subscription clickSubscription_;
    Event<std::int32_t>::Subscription cashSubscription_;
};

// An "Interface Sounds" root object with the cues, holding the scene's AudioManager.
AudioManager& PlaceInterfaceSounds();

}  // namespace velmora::scenes
