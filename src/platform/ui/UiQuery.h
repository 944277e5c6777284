// UiQuery: what is on the screen, for the script driver, tests and bug reports: the visible
// widgets (name path, kind, text, interactable, rect in canvas units and in screen pixels), the
// visible texts in reading order, and finding a widget by a selector. A widget is visible when
// its object is active, its canvas is shown, its group alpha is above zero and some of it lies
// on the screen and inside its masks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/UiTypes.h"

namespace velmora::ui {

struct WidgetInfo {
    // Names from the scene root, joined by '/': "Canvas/AgeContent/SubmitButton".
    std::string path;
    // Button, Toggle, Slider, InputField, Dropdown, ScrollRect, Text or Image.
    std::string kind;
    // The label: a text's own text, a widget's first text below it, an input field's text.
    std::string text;
    bool interactable = false;
    // Canvas units (x, y bottom-left, y up) and screen pixels (x, y top-left, y down).
    Rect canvasRect;
    Rect screenRect;
    Ref<GameObject> object;
};

struct UiQuery {
    // Drawing order: canvases by sortingOrder, then hierarchy order.
    static std::vector<WidgetInfo> VisibleWidgets();
    // Visible, non-empty texts from top to bottom, then left to right (lines within half a line
    // height count as one row).
    static std::vector<std::string> VisibleTexts();
    // A selector is a name path matched from its end ("SubmitButton", "AgeContent/SubmitButton")
    // or "text:" followed by a visible text. Prefers the topmost interactable widget that matches.
    static std::optional<WidgetInfo> Find(std::string_view selector);
    // The centre of the widget in screen pixels.
    static Vector2 ScreenCenter(const WidgetInfo& widget);
    static std::string PathOf(const GameObject& object);
};

}  // namespace velmora::ui
