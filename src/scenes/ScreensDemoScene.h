// A development scene (`velmora --scene screens`): the demo chain of four screens with the popup
// overlay and the alert banner, for trying back navigation by hand and by script.
#pragma once

namespace velmora::scenes {

void BuildScreensDemoScene();

}  // namespace velmora::scenes
