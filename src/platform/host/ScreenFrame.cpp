// Binding and clearing the screen's framebuffer.
#include "platform/host/ScreenFrame.h"

#include <epoxy/gl.h>

namespace velmora {

namespace {

// The deep blue of the game's palette.
constexpr float ClearRed = 0.063F;
constexpr float ClearGreen = 0.106F;
constexpr float ClearBlue = 0.180F;

}  // namespace

void BeginScreenFrame(unsigned int framebuffer, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glClearColor(ClearRed, ClearGreen, ClearBlue, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

}  // namespace velmora
