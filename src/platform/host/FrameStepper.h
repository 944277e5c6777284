// What the script driver needs of a host: run one frame of exactly 1/60 s of game time.
#pragma once

namespace velmora {

class FrameStepper {
public:
    static constexpr double FrameSeconds = 1.0 / 60.0;

    virtual ~FrameStepper() = default;
    // Runs one frame; returns false when the host can run no more (window closed, quit requested).
    virtual bool StepFrame() = 0;
};

}  // namespace velmora
