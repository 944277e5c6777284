// InterfaceSounds: the interface sounds a game scene carries. PlaceInterfaceSounds makes the
// scene's AudioManager with the standard set and puts beside it the cues that play them: every
// click of a button or toggle by its kind (a press clicks, back, cancel and option controls play
// their own sounds) and every cash reward. Views with sounds of their own moment (the result view,
// the chat) ask the manager directly.
#pragma once

#include <cstdint>  // std::int32_t

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/ui/ClickFeedback.h"

class AudioManager;

namespace velmora::scenes {

class InterfaceSoundCues final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    Event<ui::ClickKind>::Subscription clickSubscription_;
    Event<std::int32_t>::Subscription cashSubscription_;
};

// An "Interface Sounds" root object holding the scene's AudioManager and its cues.
AudioManager& PlaceInterfaceSounds();

}  // namespace velmora::scenes
