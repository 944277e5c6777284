// For development scenes reached through the loading view: once the scene has started, the bar
// goes to its end and the view is removed, as the game's own scene controllers do on arrival.
#pragma once

#include "platform/runtime/Component.h"

namespace velmora::scenes {

class LoadingViewRemover final : public Component {
public:
    void Start() override;
};

}  // namespace velmora::scenes
