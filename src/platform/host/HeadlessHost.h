// The headless host: a manual clock that runs frames of exactly 1/60 s of game time. Scripted runs
// go as fast as the machine allows; an unscripted headless game is paced to real time.
#pragma once

#include <cstdint>  // std::int64_t
#include <memory>   // std::unique_ptr
#include <string>

#include "platform/host/FrameStepper.h"
#include "platform/runtime/Runtime.h"

namespace velmora {

class GpuContext;
class RenderTarget;

class HeadlessHost final : public FrameStepper {
public:
    enum class Pacing { AsFastAsPossible, RealTime };

    // Applies fed input (script taps and keys) at the start of every frame; the screen is the given
    // size.
    explicit HeadlessHost(Runtime& runtime, int screenWidth = 1280, int screenHeight = 720);
    ~HeadlessHost() override;

    // Frames are not drawn, except one asked for by CaptureNextFrame: it is drawn into an
    // offscreen target of the screen's size (the GPU context is made on the first capture).
    bool StepFrame() override;
    bool CaptureNextFrame(const std::string& path, std::string& error) override;
    // Runs frames until the application is asked to quit (or `maxFrames` frames, when positive).
    void RunUntilQuit(Pacing pacing, std::int64_t maxFrames = 0);

private:
    Runtime& runtime_;
    FrameHookToken inputHook_;
    // The development overlay's key (DevOverlay).
    FrameHookToken overlayHook_;
    std::unique_ptr<GpuContext> gpu_;
    std::unique_ptr<RenderTarget> screen_;
    std::string capturePath_;
};

}  // namespace velmora
