// The widget gallery, a development scene (`velmora --scene gallery`): every widget kind in the
// game's one look, texts in Latin, Cyrillic and Arabic, and tween demos. It is where the interface
// is looked at by hand and what the screenshot test renders.
#pragma once

namespace velmora::scenes {

void BuildGalleryScene();

}  // namespace velmora::scenes
