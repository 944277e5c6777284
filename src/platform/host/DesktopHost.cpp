// SDL2 window, OpenGL ES 3 context through libepoxy, event pumping and frame pacing.
#include "platform/host/DesktopHost.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>  // std::max
#include <string>
#include <thread>  // std::this_thread::sleep_until

#include "platform/host/ScreenFrame.h"
#include "platform/input/Input.h"
#include "platform/render/Capture.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ScreenSurface.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"

namespace velmora {

std::unique_ptr<DesktopHost> DesktopHost::Open(Runtime& runtime, const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("DesktopHost | Open | no display: ") + SDL_GetError());
        return nullptr;
    }
    // Touches are handled as touches; the mouse plays one finger itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        Log::Error(std::string("DesktopHost | Open | cannot create the window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        Log::Error(std::string("DesktopHost | Open | no OpenGL ES 3 context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    auto host = std::unique_ptr<DesktopHost>(new DesktopHost(runtime, window, context));
    Log::Info(std::string("DesktopHost | Open | ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
              " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return host;
}

DesktopHost::DesktopHost(Runtime& runtime, SDL_Window* window, void* context)
    : runtime_(runtime),
      window_(window),
      context_(context),
      inputHook_(Runtime::AddFrameHook(FramePhase::Input, Input::BeginFrame)) {
    UpdateScreenSize();
    ApplySwapInterval();
    // SDL starts with text input on; it stays off (no on-screen keyboard) until a field wants it.
    SDL_StopTextInput();
    SceneRenderer::Install();
}

void DesktopHost::UpdateScreenSize() {
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    float dpi = 0.0F;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &dpi, nullptr, nullptr) != 0) {
        dpi = 0.0F;
    }
    Screen::SetSize(drawableWidth_, drawableHeight_, dpi);
}

int DesktopHost::FingerSlot(long long sdlFingerId) {
    for (std::size_t i = 0; i < fingerSlots_.size(); ++i) {
        if (fingerSlots_[i] == sdlFingerId) {
            return static_cast<int>(i) + 1;
        }
    }
    for (std::size_t i = 0; i < fingerSlots_.size(); ++i) {
        if (fingerSlots_[i] == 0) {
            fingerSlots_[i] = sdlFingerId;
            return static_cast<int>(i) + 1;
        }
    }
    fingerSlots_.push_back(sdlFingerId);
    return static_cast<int>(fingerSlots_.size());
}

void DesktopHost::FeedInput(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                // Mouse coordinates are in window points; the game works in drawable pixels.
                int windowWidth = 1;
                int windowHeight = 1;
                SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
                const Vector2 at{event.button.x * static_cast<float>(drawableWidth_) / windowWidth,
                                 event.button.y * static_cast<float>(drawableHeight_) / windowHeight};
                Input::FeedTouch(Input::MouseFingerId,
                                 event.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended, at);
            }
            break;
        case SDL_MOUSEMOTION:
            if ((event.motion.state & SDL_BUTTON_LMASK) != 0 && event.motion.which != SDL_TOUCH_MOUSEID) {
                int windowWidth = 1;
                int windowHeight = 1;
                SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
                const Vector2 at{event.motion.x * static_cast<float>(drawableWidth_) / windowWidth,
                                 event.motion.y * static_cast<float>(drawableHeight_) / windowHeight};
                Input::FeedTouch(Input::MouseFingerId, TouchPhase::Moved, at);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int finger = FingerSlot(static_cast<long long>(event.tfinger.fingerId) + 1);
            const Vector2 at{event.tfinger.x * static_cast<float>(drawableWidth_),
                             event.tfinger.y * static_cast<float>(drawableHeight_)};
            const TouchPhase phase = event.type == SDL_FINGERDOWN   ? TouchPhase::Began
                                     : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
            Input::FeedTouch(finger, phase, at);
            if (event.type == SDL_FINGERUP) {
                fingerSlots_[static_cast<std::size_t>(finger - 1)] = 0;
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat == 0) {
                // The Android back button is the system back action, as Escape is on desktop.
                const SDL_Keycode code = event.key.keysym.sym == SDLK_AC_BACK ? SDLK_ESCAPE : event.key.keysym.sym;
                Input::FeedKey(SDL_GetKeyName(code), event.type == SDL_KEYDOWN);
            }
            break;
        case SDL_TEXTINPUT:
            Input::FeedText(event.text.text);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                UpdateScreenSize();
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                Input::FeedCancelAll();
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Input::FeedCancelAll();
            break;
        default:
            break;
    }
}

DesktopHost::~DesktopHost() {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    ScreenSurface::contextLost.Raise();
    SDL_StopTextInput();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void DesktopHost::SyncTextInput() {
    const bool wanted = Input::textInputRequested();
    if (wanted) {
        // The IME's window goes next to the field; SDL wants window points, the game uses pixels.
        int windowWidth = 1;
        int windowHeight = 1;
        SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
        const float toPointsX = static_cast<float>(windowWidth) / static_cast<float>(std::max(drawableWidth_, 1));
        const float toPointsY = static_cast<float>(windowHeight) / static_cast<float>(std::max(drawableHeight_, 1));
        const Vector2 at = Input::textInputAreaPosition();
        const Vector2 size = Input::textInputAreaSize();
        SDL_Rect area{static_cast<int>(at.x * toPointsX), static_cast<int>(at.y * toPointsY),
                      static_cast<int>(size.x * toPointsX), static_cast<int>(size.y * toPointsY)};
        SDL_SetTextInputRect(&area);
    }
    if (wanted != textInputOn_) {
        textInputOn_ = wanted;
        if (wanted) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
}

bool DesktopHost::PumpEvents() {
    SyncTextInput();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            closed_ = true;
        } else {
            FeedInput(event);
        }
    }
    return !closed_ && !Application::quitRequested();
}

void DesktopHost::ApplySwapInterval() {
    const int wanted = Application::vSyncCount();
    if (wanted == appliedVSyncCount_) {
        return;
    }
    appliedVSyncCount_ = wanted;
    // Not every driver offers intervals above 1; pacing by target frame rate covers the rest.
    if (SDL_GL_SetSwapInterval(wanted) != 0 && wanted > 1) {
        SDL_GL_SetSwapInterval(1);
    }
}

void DesktopHost::RunFrame(double deltaSeconds) {
    ApplySwapInterval();
    BeginScreenFrame(0, drawableWidth_, drawableHeight_);
    {
        const PresentedFrame presented(ScreenSurface::Window(drawableWidth_, drawableHeight_));
        runtime_.Tick(deltaSeconds);
    }
    if (!capturePath_.empty()) {
        // Read before the swap: the back buffer holds this frame only until then.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, drawableWidth_, drawableHeight_);
        if (!CaptureToPng(capturePath_)) {
            Log::Error("DesktopHost | Capture | cannot write " + capturePath_);
        }
        capturePath_.clear();
    }
    SDL_GL_SwapWindow(window_);
}

bool DesktopHost::CaptureNextFrame(const std::string& path, std::string& /*error*/) {
    capturePath_ = path;
    return true;
}

bool DesktopHost::StepFrame() {
    if (!PumpEvents()) {
        return false;
    }
    RunFrame(FrameSeconds);
    return true;
}

void DesktopHost::RunUntilQuit() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (PumpEvents()) {
        const auto frameStart = Clock::now();
        const double delta = std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        RunFrame(delta);
        const int target = Application::targetFrameRate();
        if (target > 0) {
            const auto deadline = frameStart + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(1.0 / target));
            std::this_thread::sleep_until(deadline);
        }
    }
}

}  // namespace velmora
