// AudioListener: the ears of the game, usually on the camera. 3D sources are placed and
// attenuated relative to the active listener, the latest one enabled (a warning says when more
// than one is enabled); without a listener they are heard from the world origin. Reverb zones act
// on where the active listener stands.
#pragma once

#include "platform/runtime/Component.h"

namespace velmora {

class AudioListener : public Component {
public:
    // The listener heard now, or nullptr.
    static AudioListener* active();
    // The reverb the active listener heard at the last audio update (each frame's end): 0 none,
    // 1 the full tunnel reverb.
    static float reverbLevel();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace velmora
