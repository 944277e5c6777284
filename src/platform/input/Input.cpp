// Input state: events fed between frames are applied in order at the start of a frame. An end
// of a touch or key that began in the same frame is carried to the next frame, so that no press
// is ever invisible to the game.
#include "platform/input/Input.h"

#include <algorithm>  // std::find_if, std::remove_if
#include <cctype>     // std::tolower
#include <set>
#include <variant>

namespace velmora {

namespace {

struct TouchEvent {
    int fingerId;
    TouchPhase phase;
    Vector2 position;
};
struct KeyEvent {
    std::string name;
    bool down;
};
using InputEvent = std::variant<TouchEvent, KeyEvent>;

struct InputState {
    std::vector<InputEvent> pending;
    std::vector<Touch> touches;
    std::set<std::string, std::less<>> held;
    std::set<std::string, std::less<>> pressed;
    std::set<std::string, std::less<>> released;
    std::string pendingText;
    std::string text;
    Vector3 acceleration{0.0F, -1.0F, 0.0F};
    bool textInputWanted = false;
    Vector2 textInputPosition;
    Vector2 textInputSize;
};

InputState& State() {
    static InputState state;
    return state;
}

std::string Normalised(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

Touch* FindTouch(std::vector<Touch>& touches, int fingerId) {
    const auto found = std::find_if(touches.begin(), touches.end(),
                                    [&](const Touch& touch) { return touch.fingerId == fingerId; });
    return found == touches.end() ? nullptr : &*found;
}

bool IsEnd(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

// Applies one touch event; false when it must wait for the next frame.
bool ApplyTouch(InputState& state, const TouchEvent& event) {
    Touch* touch = FindTouch(state.touches, event.fingerId);
    if (event.phase == TouchPhase::Began) {
        if (touch == nullptr) {
            state.touches.push_back(Touch{event.fingerId, event.position, Vector2{}, TouchPhase::Began});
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

bool ApplyKey(InputState& state, const KeyEvent& event) {
    if (event.down) {
        if (state.released.count(event.name) != 0) {
            return false;  // released this frame: the next press shows next frame
        }
        if (state.held.insert(event.name).second) {
            state.pressed.insert(event.name);
        }
        return true;
    }
    if (state.pressed.count(event.name) != 0) {
        return false;  // pressed this frame: the release shows next frame
    }
    if (state.held.erase(event.name) != 0) {
        state.released.insert(event.name);
    }
    return true;
}

}  // namespace

const std::vector<Touch>& Input::touches() { return State().touches; }

bool Input::GetKey(std::string_view name) { return State().held.count(Normalised(name)) != 0; }
bool Input::GetKeyDown(std::string_view name) { return State().pressed.count(Normalised(name)) != 0; }
bool Input::GetKeyUp(std::string_view name) { return State().released.count(Normalised(name)) != 0; }
bool Input::anyKeyDown() { return !State().pressed.empty(); }

const std::string& Input::inputString() { return State().text; }

Vector3 Input::acceleration() { return State().acceleration; }

void Input::RequestTextInput(bool wanted, Vector2 areaPosition, Vector2 areaSize) {
    InputState& state = State();
    state.textInputWanted = wanted;
    state.textInputPosition = areaPosition;
    state.textInputSize = areaSize;
}

bool Input::textInputRequested() { return State().textInputWanted; }
Vector2 Input::textInputAreaPosition() { return State().textInputPosition; }
Vector2 Input::textInputAreaSize() { return State().textInputSize; }

void Input::FeedTouch(int fingerId, TouchPhase phase, Vector2 position) {
    State().pending.emplace_back(TouchEvent{fingerId, phase, position});
}

void Input::FeedKey(std::string_view name, bool down) {
    State().pending.emplace_back(KeyEvent{Normalised(name), down});
}

void Input::FeedText(std::string_view utf8) { State().pendingText.append(utf8); }

void Input::FeedAcceleration(Vector3 gravity) { State().acceleration = gravity; }

void Input::FeedCancelAll() {
    InputState& state = State();
    for (const Touch& touch : state.touches) {
        state.pending.emplace_back(TouchEvent{touch.fingerId, TouchPhase::Canceled, touch.position});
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
        if (const auto* touch = std::get_if<TouchEvent>(&event)) {
            if (blockedFingers.count(touch->fingerId) != 0 || !ApplyTouch(state, *touch)) {
                blockedFingers.insert(touch->fingerId);
                carried.push_back(std::move(event));
            }
        } else {
            const auto& key = std::get<KeyEvent>(event);
            if (blockedKeys.count(key.name) != 0 || !ApplyKey(state, key)) {
                blockedKeys.insert(key.name);
                carried.push_back(std::move(event));
            }
        }
    }
    state.pending = std::move(carried);
}

void Input::Reset() { State() = InputState{}; }

}  // namespace velmora
