// What every host does around a frame it presents: the screen's framebuffer is bound with a
// full-screen viewport and cleared before the frame's render hooks draw into it.
#pragma once

namespace velmora {

// Binds `framebuffer`, sets the viewport to width x height and clears colour, depth and stencil
// to the colour behind everything until a camera draws.
void BeginScreenFrame(unsigned int framebuffer, int width, int height);

}  // namespace velmora
