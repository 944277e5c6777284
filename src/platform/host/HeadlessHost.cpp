// Headless frames: the runtime's clock advances by exactly one sixtieth of a second per frame.
#include "platform/host/HeadlessHost.h"

#include <chrono>  // std::chrono::steady_clock
#include <thread>  // std::this_thread::sleep_until

#include "platform/input/Input.h"
#include "platform/runtime/Application.h"

namespace velmora {

HeadlessHost::HeadlessHost(Runtime& runtime, int screenWidth, int screenHeight)
    : runtime_(runtime), inputHook_(Runtime::AddFrameHook(FramePhase::Input, Input::BeginFrame)) {
    Screen::SetSize(screenWidth, screenHeight);
}

bool HeadlessHost::StepFrame() {
    if (Application::quitRequested()) {
        return false;
    }
    runtime_.Tick(FrameSeconds);
    return true;
}

void HeadlessHost::RunUntilQuit(Pacing pacing, std::int64_t maxFrames) {
    using Clock = std::chrono::steady_clock;
    const auto frameLength = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FrameSeconds));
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
