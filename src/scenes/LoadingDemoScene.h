// The loading view held at half way, a development scene (`velmora --scene loading`): where the
// view is looked at by hand and what its screenshot shows.
#pragma once

namespace velmora::scenes {

void BuildLoadingDemoScene();

}  // namespace velmora::scenes
