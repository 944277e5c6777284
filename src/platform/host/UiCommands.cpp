// The script driver's interface commands: what is on the screen (ui, texts), waiting for and
// expecting texts and whether a widget can be used, and touching widgets (tap, hold, drag, type)
// through the input module, the same way a finger does.
#include <algorithm>  // std::find
#include <charconv>   // std::from_chars
#include <cmath>      // std::llround
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/host/FrameStepper.h"
#include "platform/host/ScriptDriver.h"
#include "platform/host/ShownTexts.h"
#include "platform/input/Input.h"
#include "platform/runtime/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiQuery.h"

namespace velmora {

namespace {

using Outcome = ScriptDriver::Outcome;
using Call = ScriptDriver::Call;
using ui::UiQuery;
using ui::WidgetInfo;

// The finger scripts touch with; real fingers of a desktop host start at 1, the mouse is 0.
constexpr int ScriptFinger = 9;
constexpr double DefaultUntilSeconds = 30.0;
// A drag without a duration moves over this many frames; one with a duration over its frames.
constexpr int DragSteps = 12;
// Points of a widget tried, row by row, when its centre is covered by another one.
constexpr int DragGrid = 5;

std::optional<double> Seconds(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty() || value < 0 || value > 3600) {
        return std::nullopt;
    }
    return value;
}

std::optional<float> Distance(const std::string& text) {
    float value = 0.0F;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty() || std::fabs(value) > 100000.0F) {
        return std::nullopt;
    }
    return value;
}

long long FramesFor(double seconds) { return std::llround(seconds / FrameStepper::FrameSeconds); }

nlohmann::ordered_json RectJson(const ui::Rect& rect) {
    return nlohmann::ordered_json::array({rect.x, rect.y, rect.width, rect.height});
}

bool TextVisible(const std::string& text) {
    const auto texts = UiQuery::VisibleTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// "@X,Y" in screen pixels (y down), inside the screen.
std::optional<Vector2> ScreenPoint(const std::string& text) {
    const std::size_t comma = text.find(',');
    if (text.size() < 4 || text[0] != '@' || comma == std::string::npos) {
        return std::nullopt;
    }
    const auto x = Distance(text.substr(1, comma - 1));
    const auto y = Distance(text.substr(comma + 1));
    if (!x || !y || *x < 0 || *y < 0 || *x > static_cast<float>(Screen::width()) || *y > static_cast<float>(Screen::height())) {
        return std::nullopt;
    }
    return Vector2{*x, *y};
}

// The object the pointer hits first at a screen point, if any.
GameObject* TopmostHit(Vector2 at) {
    if (ui::EventSystem::current == nullptr) {
        return nullptr;
    }
    const auto hits = ui::EventSystem::current->RaycastAll(at);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
}

// Whether presses or drags on the object reach a handler: its own or one above it, as the event
// system passes them up.
bool TakesPointer(GameObject& object) {
    using namespace ui;
    if (const auto* selectable = object.GetComponent<Selectable>(); selectable != nullptr && !selectable->IsInteractable()) {
        return false;
    }
    return CanvasGroup::GroupsBlockRaycasts(object) &&
           (ExecuteEvents::GetEventHandler<IPointerDownHandler>(&object) != nullptr ||
            ExecuteEvents::GetEventHandler<IPointerUpHandler>(&object) != nullptr ||
            ExecuteEvents::GetEventHandler<IPointerClickHandler>(&object) != nullptr ||
            ExecuteEvents::GetEventHandler<IInitializePotentialDragHandler>(&object) != nullptr ||
            ExecuteEvents::GetEventHandler<IBeginDragHandler>(&object) != nullptr ||
            ExecuteEvents::GetEventHandler<IDragHandler>(&object) != nullptr ||
            ExecuteEvents::GetEventHandler<IEndDragHandler>(&object) != nullptr);
}

// Where a finger pressing the widget lands on it: its centre, or else the first point of a grid
// over its visible part where nothing else lies on top (a full-screen surface under the menu's
// buttons). The topmost hit may be the widget, something inside it, or a parent that takes the
// press for it.
std::optional<Vector2> UncoveredPoint(const WidgetInfo& widget) {
    const Transform& self = widget.object->transform();
    const auto reaches = [&](Vector2 at) {
        const GameObject* hit = TopmostHit(at);
        return hit != nullptr && (hit->transform().IsChildOf(self) || self.IsChildOf(hit->transform()));
    };
    const Vector2 center = UiQuery::ScreenCenter(widget);
    if (reaches(center)) {
        return center;
    }
    const Vector2 screen = ui::Canvas::ScreenSize();
    const ui::Rect visible = ui::Rect::Intersect(widget.screenRect, {0.0F, 0.0F, screen.x, screen.y});
    for (int row = 0; row < DragGrid; ++row) {
        for (int column = 0; column < DragGrid; ++column) {
            const Vector2 at{visible.x + visible.width * (static_cast<float>(column) + 0.5F) / DragGrid,
                             visible.y + visible.height * (static_cast<float>(row) + 0.5F) / DragGrid};
            if (reaches(at)) {
                return at;
            }
        }
    }
    return std::nullopt;
}

// Puts a finger down at `start`, moves it by `offset` (screen pixels) over `steps` frames and
// lifts it, a frame for each, so the handlers see down, drag and up as from a player.
bool Swipe(ScriptDriver& driver, Vector2 start, Vector2 offset, long long steps) {
    Input::FeedTouch(ScriptFinger, TouchPhase::Began, start);
    bool running = driver.RunFrames(1);
    for (long long step = 1; running && step <= steps; ++step) {
        const float k = static_cast<float>(step) / static_cast<float>(steps);
        Input::FeedTouch(ScriptFinger, TouchPhase::Moved, start + offset * k);
        running = driver.RunFrames(1);
    }
    Input::FeedTouch(ScriptFinger, TouchPhase::Ended, start + offset);
    return running && driver.RunFrames(1);
}

// Finds the widget a selector names, interactable; explains in `call.error` when it cannot.
std::optional<WidgetInfo> Target(Call& call, const std::string& selector) {
    const auto widget = UiQuery::Find(selector);
    if (!widget) {
        call.error = "no visible widget matches \"" + selector + "\"";
        return std::nullopt;
    }
    if (!widget->interactable) {
        call.error = "\"" + widget->path + "\" is not interactable";
        return std::nullopt;
    }
    call.reply["path"] = widget->path;
    return widget;
}

// Presses at the widget's centre, keeps the finger down for `heldFrames`, releases, and runs the
// frame that sees the release.
bool Press(ScriptDriver& driver, const WidgetInfo& widget, long long heldFrames) {
    const Vector2 at = UiQuery::ScreenCenter(widget);
    Input::FeedTouch(ScriptFinger, TouchPhase::Began, at);
    bool running = driver.RunFrames(std::max<long long>(1, heldFrames));
    Input::FeedTouch(ScriptFinger, TouchPhase::Ended, at);
    return running && driver.RunFrames(1);
}

bool PressKey(ScriptDriver& driver, const char* name) {
    Input::FeedKey(name, true);
    Input::FeedKey(name, false);
    return driver.RunFrames(2);
}

// The code points of a UTF-8 text, each as its own UTF-8 string.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

// A finger dragged from a widget that takes presses or drags, or from any point of the screen.
Outcome Drag(ScriptDriver& driver, Call& call) {
    constexpr const char* usage =
        "usage: drag SELECTOR DX DY [SECONDS] (canvas units, y up) or drag @X,Y DX DY [SECONDS] (screen pixels, y down)";
    const bool sized = call.args.size() == 3 || call.args.size() == 4;
    const auto dx = sized ? Distance(call.args[1]) : std::nullopt;
    const auto dy = sized ? Distance(call.args[2]) : std::nullopt;
    const auto seconds = call.args.size() == 4 ? Seconds(call.args[3]) : std::optional<double>(0.0);
    if (!dx || !dy || !seconds) {
        call.error = usage;
        return Outcome::Error;
    }
    const long long steps = call.args.size() == 4 ? std::max(1LL, FramesFor(*seconds)) : DragSteps;
    const Vector2 delta{*dx, *dy};
    Vector2 start;
    Vector2 offset = delta;
    if (call.args[0].starts_with('@')) {
        const auto point = ScreenPoint(call.args[0]);
        if (!point) {
            call.error = "not a point on the screen: " + call.args[0] + " (@X,Y in pixels from the top left)";
            return Outcome::Error;
        }
        start = *point;
        const GameObject* hit = TopmostHit(start);
        call.reply["over"] = hit != nullptr ? nlohmann::ordered_json(UiQuery::PathOf(*hit)) : nlohmann::ordered_json(nullptr);
    } else {
        const auto widget = UiQuery::Find(call.args[0]);
        if (!widget) {
            call.error = "no visible widget matches \"" + call.args[0] + "\"";
            return Outcome::Error;
        }
        call.reply["path"] = widget->path;
        if (!widget->interactable && !TakesPointer(*widget->object)) {
            call.error = "\"" + widget->path + "\" takes no presses or drags";
            return Outcome::Error;
        }
        const auto point = UncoveredPoint(*widget);
        if (!point) {
            call.error = "\"" + widget->path + "\" is covered by other widgets at every point tried";
            return Outcome::Error;
        }
        // Canvas units to screen pixels by the widget's own scale; screen y grows downwards.
        const float scale = widget->canvasRect.width > 0 ? widget->screenRect.width / widget->canvasRect.width : 1.0F;
        start = *point;
        offset = {delta.x * scale, -delta.y * scale};
    }
    call.reply["from"] = nlohmann::ordered_json::array({start.x, start.y});
    call.reply["to"] = nlohmann::ordered_json::array({start.x + offset.x, start.y + offset.y});
    if (!Swipe(driver, start, offset, steps)) {
        call.error = "the host stopped";
        return Outcome::Error;
    }
    return Outcome::Ok;
}

}  // namespace

void ScriptDriver::RegisterUiCommands() {
    RegisterCommand("ui", [](ScriptDriver&, Call& call) {
        nlohmann::ordered_json widgets = nlohmann::ordered_json::array();
        for (const WidgetInfo& widget : UiQuery::VisibleWidgets()) {
            widgets.push_back({{"path", widget.path},
                               {"kind", widget.kind},
                               {"text", widget.text},
                               {"interactable", widget.interactable},
                               {"rect", RectJson(widget.canvasRect)},
                               {"screen", RectJson(widget.screenRect)}});
        }
        call.reply["widgets"] = std::move(widgets);
        return Outcome::Ok;
    });
    RegisterCommand("texts", [](ScriptDriver&, Call& call) {
        call.reply["texts"] = UiQuery::VisibleTexts();
        return Outcome::Ok;
    });
    RegisterCommand("expect-text", [](ScriptDriver& driver, Call& call) {
        if (call.args.size() != 1) {
            call.error = "usage: expect-text TEXT (quote a text with spaces)";
            return Outcome::Error;
        }
        const ShownTexts::Verdict verdict = driver.shownTexts_->Check(call.args[0]);
        if (!verdict.shown) {
            call.error = verdict.reason.empty() ? "no visible text equals \"" + call.args[0] + "\""
                                                : "\"" + call.args[0] + "\" is not shown yet: " + verdict.reason;
            call.reply["texts"] = UiQuery::VisibleTexts();
            return Outcome::ExpectFailed;
        }
        return Outcome::Ok;
    });
    RegisterCommand("expect-no-text", [](ScriptDriver&, Call& call) {
        if (call.args.size() != 1) {
            call.error = "usage: expect-no-text TEXT (quote a text with spaces)";
            return Outcome::Error;
        }
        if (TextVisible(call.args[0])) {
            call.error = "the text \"" + call.args[0] + "\" is visible";
            return Outcome::ExpectFailed;
        }
        return Outcome::Ok;
    });
    RegisterCommand("expect-interactable", [](ScriptDriver&, Call& call) {
        if (call.args.size() != 2 || (call.args[1] != "true" && call.args[1] != "false")) {
            call.error = "usage: expect-interactable SELECTOR true|false";
            return Outcome::Error;
        }
        const auto widget = UiQuery::Find(call.args[0]);
        if (!widget) {
            call.error = "no visible widget matches \"" + call.args[0] + "\"";
            return Outcome::ExpectFailed;
        }
        call.reply["path"] = widget->path;
        call.reply["interactable"] = widget->interactable;
        if (widget->interactable != (call.args[1] == "true")) {
            call.error = "\"" + widget->path + "\" is " + (widget->interactable ? "" : "not ") + "interactable";
            return Outcome::ExpectFailed;
        }
        return Outcome::Ok;
    });
    RegisterCommand("until", [](ScriptDriver& driver, Call& call) {
        const auto timeout = call.args.size() == 2 ? Seconds(call.args[1])
                             : call.args.size() == 1 ? std::optional<double>(DefaultUntilSeconds)
                                                     : std::nullopt;
        if (!timeout) {
            call.error = "usage: until TEXT [TIMEOUT_SECONDS]";
            return Outcome::Error;
        }
        const long long limit = FramesFor(*timeout);
        ShownTexts::Verdict verdict;
        for (long long frame = 0; frame <= limit; ++frame) {
            verdict = driver.shownTexts_->Check(call.args[0]);
            if (verdict.shown) {
                call.reply["frames"] = frame;
                return Outcome::Ok;
            }
            if (frame < limit && !driver.RunFrames(1)) {
                call.error = "the host stopped";
                return Outcome::Error;
            }
        }
        call.error = "\"" + call.args[0] + "\" did not appear within " +
                     (call.args.size() == 2 ? call.args[1] : std::to_string(std::llround(DefaultUntilSeconds))) + " s" +
                     (verdict.reason.empty() ? "" : ": " + verdict.reason);
        call.reply["texts"] = UiQuery::VisibleTexts();
        return Outcome::ExpectFailed;
    });
    RegisterCommand("tap", [](ScriptDriver& driver, Call& call) {
        if (call.args.size() != 1) {
            call.error = "usage: tap SELECTOR";
            return Outcome::Error;
        }
        const auto widget = Target(call, call.args[0]);
        if (!widget) {
            return Outcome::Error;
        }
        if (!Press(driver, *widget, 1)) {
            call.error = "the host stopped";
            return Outcome::Error;
        }
        return Outcome::Ok;
    });
    RegisterCommand("hold", [](ScriptDriver& driver, Call& call) {
        const auto seconds = call.args.size() == 2 ? Seconds(call.args[1]) : std::nullopt;
        if (!seconds) {
            call.error = "usage: hold SELECTOR SECONDS";
            return Outcome::Error;
        }
        const auto widget = Target(call, call.args[0]);
        if (!widget) {
            return Outcome::Error;
        }
        if (!Press(driver, *widget, FramesFor(*seconds))) {
            call.error = "the host stopped";
            return Outcome::Error;
        }
        return Outcome::Ok;
    });
    RegisterCommand("drag", Drag);
    RegisterCommand("type", [](ScriptDriver& driver, Call& call) {
        if (call.args.size() != 2) {
            call.error = "usage: type SELECTOR TEXT (quote a text with spaces)";
            return Outcome::Error;
        }
        const auto widget = Target(call, call.args[0]);
        if (!widget) {
            return Outcome::Error;
        }
        auto* field = widget->object ? widget->object->GetComponent<ui::InputField>() : nullptr;
        if (field == nullptr) {
            call.error = "\"" + widget->path + "\" is not an input field";
            return Outcome::Error;
        }
        // Focusing selects the whole text, so what is typed replaces it; a field that had the
        // focus already is emptied from its end first. One key or character a frame or two.
        bool running = Press(driver, *widget, 1);
        const std::size_t length = Characters(field->text()).size();
        const bool allSelected = field->selectionBegin() == 0 && field->selectionEnd() == length;
        if (running && !allSelected) {
            running = PressKey(driver, "End");
        }
        for (std::size_t i = 0; running && length > 0 && i < (allSelected ? 1 : length); ++i) {
            running = PressKey(driver, "Backspace");
        }
        for (const std::string& character : Characters(call.args[1])) {
            if (!running) {
                break;
            }
            Input::FeedText(character);
            running = driver.RunFrames(1);
        }
        if (!running) {
            call.error = "the host stopped";
            return Outcome::Error;
        }
        call.reply["text"] = field->text();
        return Outcome::Ok;
    });
}

}  // namespace velmora
