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
#include "platform/host/ScriptFinger.h"
#include "platform/host/ScriptNumbers.h"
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

constexpr double DefaultUntilSeconds = 30.0;
// A drag without a duration moves over this many frames; one with a duration over its frames.
constexpr int DragSteps = 12;
// Points of a widget tried, row by row, when its centre is covered by another one.
constexpr int DragGrid = 5;

std::optional<float> Distance(const std::string& text) {
    float value = 0.0F;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty() || !std::isfinite(value) ||
        std::fabs(value) > 100000.0F) {
        return std::nullopt;
    }
    return value;
}

nlohmann::ordered_json RectJson(const ui::Rect& rect) {
    return nlohmann::ordered_json::array({rect.x, rect.y, rect.width, rect.height});
}

// "@X,Y" in screen pixels (y down), inside the screen.
std::optional<Vector2> ScreenPoint(const std::string& text) {
    const std::size_t comma = text.find(',');
    if (text.size() < 4 || text[0] != '@' || comma == std::string::npos) {
        return std::nullopt;
    }
    const auto x = Distance(text.substr(1, comma - 1));
    const auto y = Distance(text.substr(comma + 1));
    if (!x || !y || *x < 0 || *y < 0 || *x > static_cast<float>(Screen::width()) ||
        *y > static_cast<float>(Screen::height())) {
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
    if (const auto* selectable = object.GetComponent<Selectable>();
        selectable != nullptr && !selectable->IsInteractable()) {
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
        return hit != nullptr &&
               (hit->transform().IsChildOf(self) || self.IsChildOf(hit->transform()));
    };
    const Vector2 center = UiQuery::ScreenCenter(widget);
    if (reaches(center)) {
        return center;
    }
    const Vector2 screen = ui::Canvas::ScreenSize();
    const ui::Rect visible =
        ui::Rect::Intersect(widget.screenRect, {0.0F, 0.0F, screen.x, screen.y});
    for (int row = 0; row < DragGrid; ++row) {
        for (int column = 0; column < DragGrid; ++column) {
            const Vector2 at{
                visible.x + visible.width * (static_cast<float>(column) + 0.5F) / DragGrid,
                visible.y + visible.height * (static_cast<float>(row) + 0.5F) / DragGrid};
            if (reaches(at)) {
                return at;
            }
        }
    }
    return std::nullopt;
}

using Step = ScriptFinger::Step;

// Puts a finger down at `start` over `on`, moves it by `offset` (screen pixels) over `steps`
// frames and lifts it, a frame for each, so the handlers see down, drag and up as from a player.
Step Swipe(ScriptDriver& driver, Vector2 start, Vector2 offset, std::int64_t steps,
           Ref<GameObject> on) {
    ScriptFinger finger(driver, start, std::move(on));
    Step step = finger.Hold(1);
    for (std::int64_t moved = 1; step == Step::Done && moved <= steps; ++moved) {
        const float k = static_cast<float>(moved) / static_cast<float>(steps);
        step = finger.MoveTo(start + offset * k);
    }
    return step == Step::Done ? finger.Lift() : step;
}

// The outcome of a gesture; `gone` says what was destroyed under the finger.
Outcome Finished(Call& call, Step step, const std::string& gone) {
    switch (step) {
        case Step::Done:
            return Outcome::Ok;
        case Step::HostStopped:
            call.error = "the host stopped";
            break;
        case Step::TargetGone:
            call.error = gone;
            break;
    }
    return Outcome::Error;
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
// frame that sees the release. With `watched`, the widget destroyed before the release ends it.
Step Press(ScriptDriver& driver, const WidgetInfo& widget, std::int64_t heldFrames, bool watched) {
    ScriptFinger finger(driver, UiQuery::ScreenCenter(widget),
                        watched ? widget.object : Ref<GameObject>());
    const Step held = finger.Hold(std::max<std::int64_t>(1, heldFrames));
    return held == Step::Done ? finger.Lift() : held;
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
        const std::size_t length = lead < 0x80          ? 1
                                   : (lead >> 5) == 0x6 ? 2
                                   : (lead >> 4) == 0xE ? 3
                                                        : 4;
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

// A finger dragged from a widget that takes presses or drags, or from any point of the screen.
Outcome Drag(ScriptDriver& driver, Call& call) {
    constexpr const char* usage =
        "usage: drag SELECTOR DX DY [SECONDS] (canvas units, y up) or drag @X,Y DX DY [SECONDS] "
        "(screen pixels, y down)";
    const bool sized = call.args.size() == 3 || call.args.size() == 4;
    const auto dx = sized ? Distance(call.args[1]) : std::nullopt;
    const auto dy = sized ? Distance(call.args[2]) : std::nullopt;
    const auto seconds =
        call.args.size() == 4 ? ScriptNumbers::Seconds(call.args[3]) : std::optional<double>(0.0);
    if (!dx || !dy || !seconds) {
        call.error = usage;
        return Outcome::Error;
    }
    const std::int64_t steps = call.args.size() == 4
                                   ? std::max<std::int64_t>(1, ScriptNumbers::FramesFor(*seconds))
                                   : DragSteps;
    const Vector2 delta{*dx, *dy};
    Vector2 start;
    Vector2 offset = delta;
    // What the finger goes down on, watched while it is down.
    Ref<GameObject> under;
    std::string underPath;
    if (call.args[0].starts_with('@')) {
        const auto point = ScreenPoint(call.args[0]);
        if (!point) {
            call.error = "not a point on the screen: " + call.args[0] +
                         " (@X,Y in pixels from the top left)";
            return Outcome::Error;
        }
        start = *point;
        GameObject* hit = TopmostHit(start);
        underPath = hit != nullptr ? UiQuery::PathOf(*hit) : std::string();
        under = hit;
        call.reply["over"] =
            hit != nullptr ? nlohmann::ordered_json(underPath) : nlohmann::ordered_json(nullptr);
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
            call.error =
                "\"" + widget->path + "\" is covered by other widgets at every point tried";
            return Outcome::Error;
        }
        // Canvas units to screen pixels by the widget's own scale; screen y grows downwards.
        const float scale = widget->canvasRect.width > 0
                                ? widget->screenRect.width / widget->canvasRect.width
                                : 1.0F;
        start = *point;
        offset = {delta.x * scale, -delta.y * scale};
        under = widget->object;
        underPath = widget->path;
    }
    call.reply["from"] = nlohmann::ordered_json::array({start.x, start.y});
    call.reply["to"] = nlohmann::ordered_json::array({start.x + offset.x, start.y + offset.y});
    return Finished(call, Swipe(driver, start, offset, steps, std::move(under)),
                    "\"" + underPath + "\" was destroyed while dragged");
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
    RegisterCommand("texts", [](ScriptDriver& driver, Call& call) {
        call.reply["texts"] = driver.shownTexts_->VisibleTexts();
        return Outcome::Ok;
    });
    RegisterCommand("expect-text", [](ScriptDriver& driver, Call& call) {
        if (call.args.size() != 1) {
            call.error = "usage: expect-text TEXT (quote a text with spaces)";
            return Outcome::Error;
        }
        const ShownTexts::Verdict verdict = driver.shownTexts_->Check(call.args[0]);
        if (!verdict.shown) {
            call.error = verdict.reason.empty()
                             ? "no visible text equals \"" + call.args[0] + "\""
                             : "\"" + call.args[0] + "\" is not shown yet: " + verdict.reason;
            call.reply["texts"] = driver.shownTexts_->VisibleTexts();
            return Outcome::ExpectFailed;
        }
        return Outcome::Ok;
    });
    RegisterCommand("expect-no-text", [](ScriptDriver& driver, Call& call) {
        if (call.args.size() != 1) {
            call.error = "usage: expect-no-text TEXT (quote a text with spaces)";
            return Outcome::Error;
        }
        const auto texts = driver.shownTexts_->VisibleTexts();
        if (std::find(texts.begin(), texts.end(), call.args[0]) != texts.end()) {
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
            call.error = "\"" + widget->path + "\" is " + (widget->interactable ? "" : "not ") +
                         "interactable";
            return Outcome::ExpectFailed;
        }
        return Outcome::Ok;
    });
    RegisterCommand("until", [](ScriptDriver& driver, Call& call) {
        const auto timeout = call.args.size() == 2   ? ScriptNumbers::Seconds(call.args[1])
                             : call.args.size() == 1 ? std::optional<double>(DefaultUntilSeconds)
                                                     : std::nullopt;
        if (!timeout) {
            call.error = "usage: until TEXT [TIMEOUT_SECONDS]";
            return Outcome::Error;
        }
        const std::int64_t limit = ScriptNumbers::FramesFor(*timeout);
        ShownTexts::Verdict verdict;
        for (std::int64_t frame = 0; frame <= limit; ++frame) {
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
                     (call.args.size() == 2 ? call.args[1]
                                            : std::to_string(std::llround(DefaultUntilSeconds))) +
                     " s" + (verdict.reason.empty() ? "" : ": " + verdict.reason);
        call.reply["texts"] = driver.shownTexts_->VisibleTexts();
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
        // A tap's press is all of its work, and what it does may well end the widget's scene.
        return Finished(call, Press(driver, *widget, 1, false), {});
    });
    RegisterCommand("hold", [](ScriptDriver& driver, Call& call) {
        const auto seconds =
            call.args.size() == 2 ? ScriptNumbers::Seconds(call.args[1]) : std::nullopt;
        if (!seconds) {
            call.error = "usage: hold SELECTOR SECONDS";
            return Outcome::Error;
        }
        const auto widget = Target(call, call.args[0]);
        if (!widget) {
            return Outcome::Error;
        }
        return Finished(call, Press(driver, *widget, ScriptNumbers::FramesFor(*seconds), true),
                        "\"" + widget->path + "\" was destroyed while held");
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
        const Ref<ui::InputField> field = widget->object->GetComponent<ui::InputField>();
        if (!field) {
            call.error = "\"" + widget->path + "\" is not an input field";
            return Outcome::Error;
        }
        // Focusing selects the whole text, so what is typed replaces it; a field that had the
        // focus already is emptied from its end first. One key or character a frame or two, and
        // any of those frames may change the scene and destroy the field.
        bool running = Press(driver, *widget, 1, false) == Step::Done && field;
        const std::size_t length = running ? Characters(field->text()).size() : 0;
        const bool allSelected =
            running && field->selectionBegin() == 0 && field->selectionEnd() == length;
        if (running && !allSelected) {
            running = PressKey(driver, "End") && field;
        }
        for (std::size_t i = 0; running && length > 0 && i < (allSelected ? 1 : length); ++i) {
            running = PressKey(driver, "Backspace") && field;
        }
        for (const std::string& character : Characters(call.args[1])) {
            if (!running) {
                break;
            }
            Input::FeedText(character);
            running = driver.RunFrames(1) && field;
        }
        if (!field) {
            call.error = "the field \"" + widget->path + "\" was destroyed while typing";
            return Outcome::Error;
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
