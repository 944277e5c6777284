// The headless host: a manual clock that runs frames of exactly 1/60 s of game time. Scripted runs
// go as fast as the machine allows; an unscripted headless game is paced to real time.
#pragma once

#include <cstdint>  // std::int64_t

#include "platform/host/FrameStepper.h"
#include "platform/runtime/Runtime.h"

namespace velmora {

class HeadlessHost final : public FrameStepper {
public:
    enum class Pacing { AsFastAsPossible, RealTime };

    // Applies fed input (script taps and keys) at the start of every frame; the screen is the given size.
    explicit HeadlessHost(Runtime& runtime, int screenWidth = 1280, int screenHeight = 720);

    bool StepFrame() override;
    // Runs frames until the application is asked to quit (or `maxFrames` frames, when positive).
    void RunUntilQuit(Pacing pacing, std::int64_t maxFrames = 0);

private:
    Runtime& runtime_;
    FrameHookToken inputHook_;
};

}  // namespace velmora
