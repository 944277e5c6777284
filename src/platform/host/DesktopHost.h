// The desktop host: an SDL2 window with an OpenGL ES 3 context, frames paced by the application's
// target frame rate and swap interval, window resizing and quitting.
#pragma once

#include <chrono>  // std::chrono::steady_clock
#include <memory>
#include <string>
#include <vector>

#include "platform/host/FrameStepper.h"
#include "platform/runtime/Runtime.h"

struct SDL_Window;
union SDL_Event;

namespace velmora {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Velmora";
};

class DesktopHost final : public FrameStepper {
public:
    // Opens the window and its context; nullptr (with an error logged) when there is no display or
    // no OpenGL ES 3 context can be made.
    static std::unique_ptr<DesktopHost> Open(Runtime& runtime, const WindowOptions& options);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // One frame of exactly 1/60 s of game time, presented (used by scripted runs in a window).
    bool StepFrame() override;
    bool CaptureNextFrame(const std::string& path, std::string& error) override;
    // The interactive loop: measured frame times, paced, until the window closes or quit is asked.
    void RunUntilQuit();

    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }

private:
    DesktopHost(Runtime& runtime, SDL_Window* window, void* context);
    bool PumpEvents();
    void FeedInput(const SDL_Event& event);
    int FingerSlot(long long sdlFingerId);
    void UpdateScreenSize();
    void SyncTextInput();
    void RunFrame(double deltaSeconds);
    void ApplySwapInterval();

    Runtime& runtime_;
    SDL_Window* window_;
    void* context_;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
    int appliedVSyncCount_ = -1;
    bool closed_ = false;
    bool textInputOn_ = false;
    std::string capturePath_;
    // SDL finger ids are large numbers; the game sees small ones from 1 (0 is the mouse).
    std::vector<long long> fingerSlots_;
    FrameHookToken inputHook_;
    // The development overlay's key (DevOverlay).
    FrameHookToken overlayHook_;
};

}  // namespace velmora
