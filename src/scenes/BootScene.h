// Scene 0: the boot scene. Until the boot flow lands it holds one object that announces the start.
#pragma once

namespace velmora::scenes {

void BuildBootScene();

}  // namespace velmora::scenes
