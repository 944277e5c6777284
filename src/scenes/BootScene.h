// Scene 0: the boot scene. The age form (when no age is stored), the consent step, the one-time
// start of the ad and game services, and the loading view that opens the main scene.
#pragma once

namespace velmora::scenes {

void BuildBootScene();

}  // namespace velmora::scenes
