// Headless frames: the runtime's clock advances by exactly one sixtieth of a second per frame.
#include "platform/host/HeadlessHost.h"

#include <chrono>  // std::chrono::steady_clock
#include <thread>  // std::this_thread::sleep_until

#include "platform/host/DevOverlay.h"
#include "platform/host/ScreenFrame.h"
#include "platform/input/Input.h"
#include "platform/render/Capture.h"
#include "platform/render/GpuContext.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ScreenSurface.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"

namespace velmora {

HeadlessHost::HeadlessHost(Runtime& runtime, int screenWidth, int screenHeight)
    : runtime_(runtime),
      inputHook_(Runtime::AddFrameHook(FramePhase::Input, Input::BeginFrame)),
      overlayHook_(Runtime::AddFrameHook(FramePhase::Input, DevOverlay::ToggleOnKey)) {
    Screen::SetSize(screenWidth, screenHeight);
    SceneRenderer::Install();
}

HeadlessHost::~HeadlessHost() {
    // Without a successful context creation there is no GL state to release.
    if (gpu_) {
        gpu_->MakeCurrent();
        ScreenSurface::contextLost.Raise();
    }
}

bool HeadlessHost::StepFrame() {
    if (Application::quitRequested()) {
        return false;
    }
    // Without a capture request the tick runs with no screen frame set up, so no GPU is needed.
    if (capturePath_.empty()) {
        runtime_.Tick(FrameSeconds);
        return true;
    }
    // screen_ is set here, because a path is stored only after the target was made.
    BeginScreenFrame(screen_->Framebuffer(), screen_->Width(), screen_->Height());
    {
        const PresentedFrame presented(ScreenSurface::Offscreen(*screen_));
        runtime_.Tick(FrameSeconds);
    }
    // Bound again once `presented` has ended, so the capture reads this target.
    screen_->Bind();
    if (!CaptureToPng(capturePath_)) {
        Log::Error("HeadlessHost | Capture | cannot write " + capturePath_);
    }
    capturePath_.clear();
    return true;
}

bool HeadlessHost::CaptureNextFrame(const std::string& path, std::string& error) {
    if (!gpu_) {
        GpuContextResult made = GpuContext::CreateOffscreen();
        if (!made) {
            error = "no offscreen GPU context: " + made.error;
            return false;
        }
        gpu_ = std::move(made.context);
    }
    // The target is kept between captures and remade only when the screen size has changed.
    if (!screen_ || screen_->Width() != Screen::width() || screen_->Height() != Screen::height()) {
        screen_ = RenderTarget::Create(Screen::width(), Screen::height());
        if (!screen_) {
            error = "cannot make an offscreen target of the screen's size";
            return false;
        }
    }
    capturePath_ = path;
    return true;
}

void HeadlessHost::RunUntilQuit(Pacing pacing, std::int64_t maxFrames) {
    using Clock = std::chrono::steady_clock;
    const auto frameLength =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FrameSeconds));
    auto deadline = Clock::now();
    for (std::int64_t frame = 0; maxFrames <= 0 || frame < maxFrames; ++frame) {
        if (!StepFrame()) {
            break;
        }
        if (pacing == Pacing::RealTime) {
            deadline += frameLength;
            std::this_thread::sleep_until(deadline);
        }
    }
}

}  // namespace velmora
