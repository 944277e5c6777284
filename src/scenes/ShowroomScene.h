// The development scene "showroom" (build index 100): a look at the scene renderer.
#pragma once

namespace velmora::scenes {

void BuildShowroomScene();

}  // namespace velmora::scenes
