// SDL2 window, OpenGL ES 3 context through libepoxy, event pumping (touches, mouse, keys, text
// and game controllers) and frame pacing.
#include "platform/host/DesktopHost.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>  // std::max
#include <map>
#include <optional>
#include <string>
#include <thread>  // std::this_thread::sleep_until

#include "platform/host/DevOverlay.h"
#include "platform/host/ScreenFrame.h"
#include "platform/input/Input.h"
#include "platform/render/Capture.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ScreenSurface.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/ui/ViewLibrary.h"  // the development reload key

namespace velmora {

namespace {

// The game controllers opened, by SDL joystick instance id (the id the game sees).
std::map<SDL_JoystickID, SDL_GameController*>& OpenControllers() {
    // Built on first use and shared by OpenController, CloseController and the destructor. An
    // entry stands for one open SDL handle, which must be closed when the entry goes.
    static std::map<SDL_JoystickID, SDL_GameController*> controllers;
    return controllers;
}

void OpenController(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        Log::Warning(std::string("DesktopHost | OpenController | ") + SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (!OpenControllers().emplace(id, controller).second) {
        SDL_GameControllerClose(controller);  // SDL reports one controller twice at start-up
        return;
    }
    const char* name = SDL_GameControllerName(controller);
    Log::Info("DesktopHost | OpenController | " +
              std::string(name != nullptr ? name : "game controller"));
    Input::FeedGamepadConnected(id, true);
}

// An id that was not opened, or is already closed, is ignored, so the game hears of one
// disconnection per connection.
void CloseController(SDL_JoystickID id) {
    const auto found = OpenControllers().find(id);
    if (found == OpenControllers().end()) {
        return;
    }
    SDL_GameControllerClose(found->second);
    OpenControllers().erase(found);
    Input::FeedGamepadConnected(id, false);
}

std::optional<GamepadAxis> AxisOf(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return GamepadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return GamepadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return GamepadAxis::RightTrigger;
        default:
            return std::nullopt;
    }
}

std::optional<GamepadButton> ButtonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return GamepadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

void FeedControllerAxis(const SDL_ControllerAxisEvent& event) {
    const auto axis = AxisOf(event.axis);
    if (!axis) {
        return;
    }
    // Brings SDL's 16-bit range to about -1 to 1: 16384 becomes roughly 0.5. Triggers report 0 to
    // 32767, so they end up between 0 and 1.
    float value = static_cast<float>(event.value) / 32767.0F;
    // SDL's stick y grows downwards; the game's grows upwards.
    if (axis == GamepadAxis::LeftY || axis == GamepadAxis::RightY) {
        // A stick pushed fully up reads -1 here and leaves as 1. Triggers and the x axes keep
        // their sign.
        value = -value;
    }
    Input::FeedGamepadAxis(event.which, *axis, value);
}

}  // namespace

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

    SDL_Window* window = SDL_CreateWindow(
        options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
        options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
    // Game controllers are optional: without them the keyboard and touches still drive.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("DesktopHost | Open | no game controller support: ") +
                     SDL_GetError());
    }
    auto host = std::unique_ptr<DesktopHost>(new DesktopHost(runtime, window, context));
    Log::Info(std::string("DesktopHost | Open | ") +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return host;
}

DesktopHost::DesktopHost(Runtime& runtime, SDL_Window* window, void* context)
    : runtime_(runtime),
      window_(window),
      context_(context),
      inputHook_(Runtime::AddFrameHook(FramePhase::Input, Input::BeginFrame)),
      overlayHook_(Runtime::AddFrameHook(FramePhase::Input, DevOverlay::ToggleOnKey)) {
    UpdateScreenSize();
    ApplySwapInterval();
    // SDL starts with text input on; it stays off (no on-screen keyboard) until a field wants it.
    SDL_StopTextInput();
    SceneRenderer::Install();
}

// Runs at start and on each size change; the sizes kept here scale input, set the frame's viewport
// and size the window surface.
void DesktopHost::UpdateScreenSize() {
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    float dpi = 0.0F;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &dpi, nullptr, nullptr) != 0) {
        // A display that cannot tell its density is reported as 0.
        dpi = 0.0F;
    }
    Screen::SetSize(drawableWidth_, drawableHeight_, dpi);
}

// Gives a finger the lowest free number and keeps it until the finger lifts. With two fingers down
// as 1 and 2, lifting the first frees slot 0 of the list; the next finger becomes 1 while the
// other stays 2. A stored 0 means free, so callers must not pass 0.
int DesktopHost::FingerSlot(long long sdlFingerId) {
    // Look for the finger's own slot before a free one; otherwise a moving finger 2 would jump to
    // number 1 as soon as finger 1 lifted.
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
    // The list grows to the largest number of fingers held at once and is reused after that.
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
                const Vector2 at{
                    event.button.x * static_cast<float>(drawableWidth_) / windowWidth,
                    event.button.y * static_cast<float>(drawableHeight_) / windowHeight};
                Input::FeedTouch(
                    Input::MouseFingerId,
                    event.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended, at);
            }
            break;
        case SDL_MOUSEMOTION:
            if ((event.motion.state & SDL_BUTTON_LMASK) != 0 &&
                event.motion.which != SDL_TOUCH_MOUSEID) {
                int windowWidth = 1;
                int windowHeight = 1;
                SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
                const Vector2 at{
                    event.motion.x * static_cast<float>(drawableWidth_) / windowWidth,
                    event.motion.y * static_cast<float>(drawableHeight_) / windowHeight};
                Input::FeedTouch(Input::MouseFingerId, TouchPhase::Moved, at);
            }
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                int windowWidth = 1;
                int windowHeight = 1;
                SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
                const Vector2 at{
                    event.wheel.mouseX * static_cast<float>(drawableWidth_) / windowWidth,
                    event.wheel.mouseY * static_cast<float>(drawableHeight_) / windowHeight};
                // A "natural" scrolling setting reports flipped notches; the game wants the
                // physical direction (away from the player is positive y).
                const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0F : 1.0F;
                Input::FeedScroll({event.wheel.preciseX * flip, event.wheel.preciseY * flip}, at);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int finger = FingerSlot(static_cast<long long>(event.tfinger.fingerId) + 1);
            const Vector2 at{event.tfinger.x * static_cast<float>(drawableWidth_),
                             event.tfinger.y * static_cast<float>(drawableHeight_)};
            const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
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
                // The phone's back button (by its key or, on keyboards that map it elsewhere, by
                // its scancode) is the system back action, as Escape is on desktop.
                const bool back = event.key.keysym.sym == SDLK_AC_BACK ||
                                  event.key.keysym.scancode == SDL_SCANCODE_AC_BACK;
                const std::string name =
                    back ? std::string(Input::BACK_KEY) : SDL_GetKeyName(event.key.keysym.sym);
                Input::FeedKey(name, event.type == SDL_KEYDOWN);
                // F5 rebuilds the open screens from their description files (a development key).
                if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F5) {
                    ui::ViewLibrary::Reload();
                }
            }
            break;
        case SDL_TEXTINPUT:
            Input::FeedText(event.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            OpenController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(event.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION:
            FeedControllerAxis(event.caxis);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const auto button = ButtonOf(event.cbutton.button)) {
                Input::FeedGamepadButton(event.cbutton.which, *button,
                                         event.type == SDL_CONTROLLERBUTTONDOWN);
            }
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

// Releases in reverse order of opening: controllers, GL resources, context, window, then the video
// subsystem.
DesktopHost::~DesktopHost() {
    // CloseController erases the entry it closes, so the map shrinks by one each turn and the loop
    // ends. The game is told of each disconnection.
    while (!OpenControllers().empty()) {
        CloseController(OpenControllers().begin()->first);
    }
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // The listeners of contextLost must run while this context still exists and is current, as GL
    // calls act on the current one.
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
        const float toPointsX =
            static_cast<float>(windowWidth) / static_cast<float>(std::max(drawableWidth_, 1));
        const float toPointsY =
            static_cast<float>(windowHeight) / static_cast<float>(std::max(drawableHeight_, 1));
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

// Empties the whole event queue before a frame runs, and returns false once no further frame
// should run.
bool DesktopHost::PumpEvents() {
    SyncTextInput();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            // The loop goes on, so events queued behind the quit are still fed. closed_ is not
            // reset, so later calls return false too.
            closed_ = true;
        } else {
            FeedInput(event);
        }
    }
    return !closed_ && !Application::quitRequested();
}

// Called each frame so that a changed setting takes effect; SDL is bothered only when the count
// differs from the last one asked for.
void DesktopHost::ApplySwapInterval() {
    const int wanted = Application::vSyncCount();
    if (wanted == appliedVSyncCount_) {
        return;
    }
    // Stored before the attempt, so a driver that refuses the interval is not asked again every
    // frame. After a refused 2 this stays 2 while the driver runs at 1.
    appliedVSyncCount_ = wanted;
    // Not every driver offers intervals above 1; pacing by target frame rate covers the rest.
    if (SDL_GL_SetSwapInterval(wanted) != 0 && wanted > 1) {
        SDL_GL_SetSwapInterval(1);
    }
}

void DesktopHost::RunFrame(double deltaSeconds) {
    ApplySwapInterval();
    // Framebuffer 0 is the window's own back buffer.
    BeginScreenFrame(0, drawableWidth_, drawableHeight_);
    {
        // The inner braces end `presented` right after the tick, so its destructor has run before
        // the capture and the swap.
        const PresentedFrame presented(ScreenSurface::Window(drawableWidth_, drawableHeight_));
        runtime_.Tick(deltaSeconds);
    }
    if (!capturePath_.empty()) {
        // Read before the swap: the back buffer holds this frame only until then.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, drawableWidth_, drawableHeight_);
        // CaptureNextFrame has long returned true, so a failed write can only be logged. The path
        // is cleared either way: one request, one attempt.
        if (!CaptureToPng(capturePath_)) {
            Log::Error("DesktopHost | Capture | cannot write " + capturePath_);
        }
        capturePath_.clear();
    }
    // With a swap interval above 0 this may wait for the display's refresh, which paces the loop
    // by itself.
    SDL_GL_SwapWindow(window_);
}

// Only notes the path; RunFrame does the work. A second request before that frame replaces the
// first, and an empty path counts as none.
bool DesktopHost::CaptureNextFrame(const std::string& path, std::string& /*error*/) {
    capturePath_ = path;
    return true;
}

// Neither sleeps nor measures time, so a scripted run gets the same step however long the frame
// really takes.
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
        // Measured from one frame's start to the next, so the sleep and the swap are included. The
        // first delta is close to zero.
        const double delta = std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        RunFrame(delta);
        const int target = Application::targetFrameRate();
        // A target of 0 or less means no sleep, leaving the pace to the swap interval.
        if (target > 0) {
            // At 60 the deadline is about 16.7 ms after the frame began. A frame that took 20 ms
            // is past it and does not sleep; the lost time is not made up.
            const auto deadline = frameStart + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(1.0 / target));
            std::this_thread::sleep_until(deadline);
        }
    }
}

}  // namespace velmora
