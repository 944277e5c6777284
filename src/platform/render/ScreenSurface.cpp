// The surface of the frame being run, kept in one variable of this file (main thread only).
#include "platform/render/ScreenSurface.h"

#include <epoxy/gl.h>  // glBindFramebuffer, glViewport

#include "platform/render/RenderTarget.h"

namespace velmora {

namespace {

ScreenSurface& CurrentSurface() {
    static ScreenSurface surface;
    return surface;
}

}  // namespace

ScreenSurface ScreenSurface::Window(int width, int height) {
    return {Kind::Window, width, height, nullptr};
}

ScreenSurface ScreenSurface::Offscreen(const RenderTarget& target) {
    return {Kind::Offscreen, target.Width(), target.Height(), &target};
}

std::uint64_t ScreenSurface::ContextGeneration() {
    static std::uint64_t generation = 0;
    // Counting starts with the first question; nothing made before it can carry a number.
    [[maybe_unused]] static const ListenerId counter = contextLost.Add([] { ++generation; });
    return generation;
}

const ScreenSurface& ScreenSurface::Current() {
    return CurrentSurface();
}

void ScreenSurface::Bind() const {
    if (kind == Kind::Offscreen) {
        target->Bind();
    } else if (kind == Kind::Window) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
    }
}

PresentedFrame::PresentedFrame(const ScreenSurface& surface) : previous_(CurrentSurface()) {
    CurrentSurface() = surface;
}

PresentedFrame::~PresentedFrame() {
    CurrentSurface() = previous_;
}

}  // namespace velmora
