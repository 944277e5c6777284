// Input state: events fed between frames are applied in order at the start of a frame. An end
// of a touch or key that began in the same frame is carried to the next frame, so that no press
// is ever invisible to the game. Controller buttons are held as keys of reserved names, so they
// share that rule; controller axes simply take the last value fed.
#include "platform/input/Input.h"

#include <algorithm>  // std::find, std::find_if, std::remove_if, std::clamp
#include <array>
#include <cctype>  // std::tolower
#include <cmath>   // std::sin, std::cos, std::fabs
#include <map>
#include <set>
#include <utility>  // std::exchange
#include <variant>

#include "platform/runtime/Time.h"

namespace velmora {

namespace {

struct TouchEvent {
    int fingerId;
    TouchPhase phase;
    Vector2 position;
};
// The name is lower case from FeedKey or the reserved name of a controller button, so both kinds
// go through ApplyKey alike.
struct KeyEvent {
    std::string name;
    bool down;
};
struct GamepadEvent {
    int id;
    bool connected;
};
// The value was already clamped to the axis's range when it was fed.
struct AxisEvent {
    int id;
    GamepadAxis axis;
    float value;
};
struct ButtonEvent {
    int id;
    GamepadButton button;
    bool down;
};
using InputEvent = std::variant<TouchEvent, KeyEvent, GamepadEvent, AxisEvent, ButtonEvent>;
using Axes = std::array<float, GAMEPAD_AXIS_COUNT>;

// Events collect in the pending members until BeginFrame moves them into the ones the getters
// read, so the game sees one steady picture for a whole frame. Sensor readings and the text input
// request skip that step and count at once.
struct InputState {
    std::vector<InputEvent> pending;
    std::vector<Touch> touches;
    std::set<std::string, std::less<>> held;
    // Pressed and released last for one frame, while held lasts from press to release. ApplyKey
    // keeps a name from being in both pressed and released in the same frame.
    std::set<std::string, std::less<>> pressed;
    std::set<std::string, std::less<>> released;
    std::string pendingText;
    std::string text;
    Vector2 pendingScroll;
    Vector2 pendingScrollAt;
    Vector2 scroll;
    Vector2 scrollAt;
    Vector3 acceleration{0.0F, -1.0F, 0.0F};
    bool accelerometerReported = false;
    float standInDegrees = 0.0F;
    std::vector<int> gamepads;
    // Has an entry for exactly the ids listed in gamepads; connecting and disconnecting must
    // change both together.
    std::map<int, Axes> axes;
    bool textInputWanted = false;
    Vector2 textInputPosition;
    Vector2 textInputSize;
};

// A local static is built on first use, so input can be fed or read before this file's globals
// would have been initialised.
InputState& State() {
    static InputState state;
    return state;
}

std::string Normalised(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which bytes of non-ASCII text can be.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// The pointer goes into the vector, so it is invalid after a touch is added or removed.
Touch* FindTouch(std::vector<Touch>& touches, int fingerId) {
    const auto found = std::find_if(touches.begin(), touches.end(),
                                    [&](const Touch& touch) { return touch.fingerId == fingerId; });
    return found == touches.end() ? nullptr : &*found;
}

bool IsEnd(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

// Applies one touch event; false when it must wait for the next frame.
bool ApplyTouch(InputState& state, const TouchEvent& event) {
    Touch* touch = FindTouch(state.touches, event.fingerId);
    if (event.phase == TouchPhase::Began) {
        if (touch == nullptr) {
            state.touches.push_back(
                Touch{event.fingerId, event.position, Vector2{}, TouchPhase::Began});
            return true;
        }
        // A press of a finger still down means its release was lost: end the old press now.
        if (!IsEnd(touch->phase)) {
            touch->phase = TouchPhase::Canceled;
        }
        return false;
    }
    if (touch == nullptr || IsEnd(touch->phase)) {
        return touch == nullptr;  // a move or end of an unknown finger is dropped
    }
    if (IsEnd(event.phase) && touch->phase == TouchPhase::Began) {
        return false;
    }
    touch->deltaPosition = touch->deltaPosition + (event.position - touch->position);
    touch->position = event.position;
    if (IsEnd(event.phase)) {
        touch->phase = event.phase;
    } else if (touch->phase != TouchPhase::Began) {
        touch->phase = TouchPhase::Moved;
    }
    return true;
}

// The reserved key name of a controller button; no keyboard key is named like this.
std::string ButtonKey(int id, GamepadButton button) {
    return "#gamepad" + std::to_string(id) + "/" + std::to_string(static_cast<int>(button));
}

bool IsButtonOf(const std::string& key, GamepadButton button) {
    // The slash belongs to the suffix: without it, button 1 would also match a key that ends in
    // 11.
    const std::string suffix = "/" + std::to_string(static_cast<int>(button));
    return key.starts_with("#gamepad") && key.ends_with(suffix);
}

bool AnyButton(const std::set<std::string, std::less<>>& keys, GamepadButton button) {
    return std::any_of(keys.begin(), keys.end(),
                       [button](const std::string& key) { return IsButtonOf(key, button); });
}

// Triggers rest at 0 and go one way; the other axes go both ways from the middle.
float AxisMinimum(GamepadAxis axis) {
    return axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger ? 0.0F : -1.0F;
}

bool ApplyKey(InputState& state, const KeyEvent& event) {
    if (event.down) {
        if (state.released.count(event.name) != 0) {
            return false;  // released this frame: the next press shows next frame
        }
        // A repeated down of a key already held inserts nothing, so key repeat does not count as a
        // new press.
        if (state.held.insert(event.name).second) {
            state.pressed.insert(event.name);
        }
        return true;
    }
    // This is why a down and an up fed together need two frames to play out, which is what the
    // script driver's PressKey runs.
    if (state.pressed.count(event.name) != 0) {
        return false;  // pressed this frame: the release shows next frame
    }
    // Releasing a key that is not held is consumed without showing as a release.
    if (state.held.erase(event.name) != 0) {
        state.released.insert(event.name);
    }
    return true;
}

void ApplyGamepad(InputState& state, const GamepadEvent& event, std::vector<InputEvent>& carried) {
    const auto listed = std::find(state.gamepads.begin(), state.gamepads.end(), event.id);
    if (event.connected) {
        // A second connect of a listed controller changes nothing, so its axes keep their values.
        if (listed == state.gamepads.end()) {
            state.gamepads.push_back(event.id);
            state.axes[event.id] = Axes{};
        }
        return;
    }
    if (listed == state.gamepads.end()) {
        return;
    }
    state.gamepads.erase(listed);
    state.axes.erase(event.id);
    // A controller that goes away can send no releases, so its buttons are let go here, or they
    // would stay held. Buttons that are not down are unaffected.
    for (int button = 0; button < GAMEPAD_BUTTON_COUNT; ++button) {
        KeyEvent release{ButtonKey(event.id, static_cast<GamepadButton>(button)), false};
        if (!ApplyKey(state, release)) {
            // A button pressed in this very frame must still be seen as pressed, so its release
            // moves on to the next frame as a plain key event.
            carried.emplace_back(std::move(release));
        }
    }
}

// Eases the stand-in tilt towards what Q and E ask, in real time, while no sensor reports.
void PlayTiltStandIn(InputState& state) {
    if (state.accelerometerReported) {
        return;
    }
    const bool left = state.held.count("q") != 0;
    const bool right = state.held.count("e") != 0;
    const float target = (right ? Input::TILT_STAND_IN_DEGREES : 0.0F) -
                         (left ? Input::TILT_STAND_IN_DEGREES : 0.0F);
    state.standInDegrees =
        Mathf::MoveTowards(state.standInDegrees, target,
                           Input::TILT_STAND_IN_DEGREES_PER_SECOND * Time::unscaledDeltaTime());
    // Turning the device clockwise (its right side down) moves gravity towards its +x.
    const float radians = state.standInDegrees * Mathf::Deg2Rad;
    state.acceleration = {std::sin(radians), -std::cos(radians), 0.0F};
}

}  // namespace

const std::vector<Touch>& Input::touches() {
    return State().touches;
}

bool Input::GetKey(std::string_view name) {
    return State().held.count(Normalised(name)) != 0;
}
bool Input::GetKeyDown(std::string_view name) {
    return State().pressed.count(Normalised(name)) != 0;
}
bool Input::GetKeyUp(std::string_view name) {
    return State().released.count(Normalised(name)) != 0;
}
bool Input::anyKeyDown() {
    return !State().pressed.empty();
}

const std::string& Input::inputString() {
    return State().text;
}

Vector2 Input::scrollDelta() {
    return State().scroll;
}
Vector2 Input::scrollPosition() {
    return State().scrollAt;
}

Vector3 Input::acceleration() {
    return State().acceleration;
}
bool Input::accelerometerReported() {
    return State().accelerometerReported;
}

const std::vector<int>& Input::gamepads() {
    return State().gamepads;
}

bool Input::IsGamepadConnected(int id) {
    const auto& pads = State().gamepads;
    return std::find(pads.begin(), pads.end(), id) != pads.end();
}

float Input::GetGamepadAxis(int id, GamepadAxis axis) {
    const auto& axes = State().axes;
    const auto found = axes.find(id);
    return found == axes.end() ? 0.0F : found->second[static_cast<std::size_t>(axis)];
}

float Input::GetGamepadAxis(GamepadAxis axis) {
    float value = 0.0F;
    for (const auto& [id, axes] : State().axes) {
        const float candidate = axes[static_cast<std::size_t>(axis)];
        // The controller pushed furthest wins and keeps its sign: -0.8 on one and 0.5 on another
        // gives -0.8. Summing them could leave the range.
        if (std::fabs(candidate) > std::fabs(value)) {
            value = candidate;
        }
    }
    return value;
}

bool Input::GetGamepadButton(int id, GamepadButton button) {
    return State().held.count(ButtonKey(id, button)) != 0;
}
bool Input::GetGamepadButton(GamepadButton button) {
    return AnyButton(State().held, button);
}
bool Input::GetGamepadButtonDown(GamepadButton button) {
    return AnyButton(State().pressed, button);
}
bool Input::GetGamepadButtonUp(GamepadButton button) {
    return AnyButton(State().released, button);
}

void Input::RequestTextInput(bool wanted, Vector2 areaPosition, Vector2 areaSize) {
    InputState& state = State();
    state.textInputWanted = wanted;
    state.textInputPosition = areaPosition;
    state.textInputSize = areaSize;
}

bool Input::textInputRequested() {
    return State().textInputWanted;
}
Vector2 Input::textInputAreaPosition() {
    return State().textInputPosition;
}
Vector2 Input::textInputAreaSize() {
    return State().textInputSize;
}

void Input::FeedTouch(int fingerId, TouchPhase phase, Vector2 position) {
    State().pending.emplace_back(TouchEvent{fingerId, phase, position});
}

void Input::FeedKey(std::string_view name, bool down) {
    State().pending.emplace_back(KeyEvent{Normalised(name), down});
}

void Input::FeedText(std::string_view utf8) {
    State().pendingText.append(utf8);
}

void Input::FeedScroll(Vector2 delta, Vector2 position) {
    InputState& state = State();
    // Scrolls fed between two frames add up, while only the last position is kept.
    state.pendingScroll = state.pendingScroll + delta;
    state.pendingScrollAt = position;
}

// Takes effect at once instead of waiting for BeginFrame.
void Input::FeedAcceleration(Vector3 gravity) {
    InputState& state = State();
    state.acceleration = gravity;
    state.accelerometerReported = true;
}

void Input::FeedGamepadConnected(int id, bool connected) {
    State().pending.emplace_back(GamepadEvent{id, connected});
}

void Input::FeedGamepadAxis(int id, GamepadAxis axis, float value) {
    // A trigger fed -0.3 is stored as 0, a stick fed 1.2 as 1.
    State().pending.emplace_back(AxisEvent{id, axis, std::clamp(value, AxisMinimum(axis), 1.0F)});
}

void Input::FeedGamepadButton(int id, GamepadButton button, bool down) {
    State().pending.emplace_back(ButtonEvent{id, button, down});
}

void Input::FeedCancelAll() {
    InputState& state = State();
    for (const Touch& touch : state.touches) {
        state.pending.emplace_back(
            TouchEvent{touch.fingerId, TouchPhase::Canceled, touch.position});
    }
    for (const std::string& key : state.held) {
        state.pending.emplace_back(KeyEvent{key, false});
    }
}

void Input::BeginFrame() {
    InputState& state = State();
    state.pressed.clear();
    state.released.clear();
    state.text = std::move(state.pendingText);
    state.pendingText.clear();
    state.scroll = std::exchange(state.pendingScroll, Vector2{});
    state.scrollAt = state.pendingScrollAt;
    state.touches.erase(std::remove_if(state.touches.begin(), state.touches.end(),
                                       [](const Touch& touch) { return IsEnd(touch.phase); }),
                        state.touches.end());
    for (Touch& touch : state.touches) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = Vector2{};
    }
    // Once an event of a finger or key waits, every later event of it waits too, keeping order.
    std::vector<InputEvent> carried;
    std::set<int> blockedFingers;
    std::set<std::string, std::less<>> blockedKeys;
    for (InputEvent& event : state.pending) {
        if (const auto* pad = std::get_if<GamepadEvent>(&event)) {
            ApplyGamepad(state, *pad, carried);
        } else if (const auto* axis = std::get_if<AxisEvent>(&event)) {
            if (const auto found = state.axes.find(axis->id); found != state.axes.end()) {
                found->second[static_cast<std::size_t>(axis->axis)] = axis->value;
            }
        } else if (const auto* touch = std::get_if<TouchEvent>(&event)) {
            if (blockedFingers.count(touch->fingerId) != 0 || !ApplyTouch(state, *touch)) {
                blockedFingers.insert(touch->fingerId);
                carried.push_back(std::move(event));
            }
        } else {
            const auto* button = std::get_if<ButtonEvent>(&event);
            if (button != nullptr && button->down && !Input::IsGamepadConnected(button->id)) {
                continue;  // a press of a controller that is gone
            }
            const KeyEvent key = button != nullptr
                                     ? KeyEvent{ButtonKey(button->id, button->button), button->down}
                                     : std::get<KeyEvent>(event);
            if (blockedKeys.count(key.name) != 0 || !ApplyKey(state, key)) {
                blockedKeys.insert(key.name);
                carried.push_back(std::move(event));
            }
        }
    }
    state.pending = std::move(carried);
    PlayTiltStandIn(state);
}

void Input::Reset() {
    State() = InputState{};
}

}  // namespace velmora
