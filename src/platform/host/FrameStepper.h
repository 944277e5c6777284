// What the script driver needs of a host: run one frame of exactly 1/60 s of game time, and
// capture what the player sees.
#pragma once

#include <string>

namespace velmora {

class FrameStepper {
public:
    static constexpr double FrameSeconds = 1.0 / 60.0;

    virtual ~FrameStepper() = default;
    // Runs one frame; returns false when the host can run no more (window closed, quit requested).
    virtual bool StepFrame() = 0;
    // Writes the next frame the host runs to a PNG at `path`. False, with `error` set, when the
    // host cannot draw at all; whether the file was written is known after that frame.
    virtual bool CaptureNextFrame(const std::string& path, std::string& error) = 0;
};

}  // namespace velmora
