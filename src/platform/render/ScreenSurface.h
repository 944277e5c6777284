// ScreenSurface: where the frame being run is presented, as its host declares it: the window's
// framebuffer 0 at the drawable size, an offscreen RenderTarget (a headless capture), or nothing.
// Layers that draw (scene cameras, the interface) ask it every frame and draw nothing when the
// frame is not presented, so headless frames without a capture cost no GPU work.
//
//     BeginScreenFrame(0, width, height);
//     {
//         const PresentedFrame presented(ScreenSurface::Window(width, height));
//         runtime.Tick(delta);
//     }
#pragma once

#include <cstdint>  // std::uint64_t

#include "platform/runtime/Event.h"

namespace velmora {

class RenderTarget;

struct ScreenSurface {
    enum class Kind { None, Window, Offscreen };

    Kind kind = Kind::None;
    int width = 0;
    int height = 0;
    // The target of an Offscreen surface; null otherwise.
    const RenderTarget* target = nullptr;

    bool presented() const { return kind != Kind::None; }

    static ScreenSurface Window(int width, int height);
    static ScreenSurface Offscreen(const RenderTarget& target);

    // The surface of the frame being run; None outside a PresentedFrame.
    static const ScreenSurface& Current();

    // Binds the surface with a viewport over all of it; does nothing for None.
    void Bind() const;

    // Raised by a host just before its GL context goes away, while it is still current, so that
    // every layer frees the GPU objects it made in it.
    static inline Event<> contextLost;
    // Counts the raises of contextLost: a GPU object made under another number belongs to a
    // context that is gone, and its names mean nothing (or something else) in the current one.
    static std::uint64_t ContextGeneration();
};

// Declares the surface for the frames run while it lives (one Tick, as a rule); the surface
// before it comes back when it goes.
class PresentedFrame {
public:
    explicit PresentedFrame(const ScreenSurface& surface);
    ~PresentedFrame();
    PresentedFrame(const PresentedFrame&) = delete;
    PresentedFrame& operator=(const PresentedFrame&) = delete;

private:
    ScreenSurface previous_;
};

}  // namespace velmora
