// UiQuery: walks the shown canvases to list widgets and texts, and matches selectors.
#include "platform/ui/UiQuery.h"

#include <algorithm>  // std::stable_sort, std::reverse
#include <string_view>

#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/detail/UiWorld.h"

namespace velmora::ui {

namespace {

// Takes a snapshot of what the canvases show and answers questions about it. VisibleWidgets walks
// each root canvas in sorted order and turns the nodes that pass its visibility tests into
// WidgetInfo records. VisibleTexts and Find each take a fresh snapshot and then only filter, sort
// or search it, so no state is kept between calls. Because the records stay in drawing order, Find
// can search from the back to meet the topmost widget first.
constexpr std::string_view TEXT_PREFIX = "text:";

const char* KindOf(const GameObject& object, const Selectable*& selectable) {
    selectable = object.GetComponent<Selectable>();
    if (object.GetComponent<Button>() != nullptr)
        return "Button";
    if (object.GetComponent<Toggle>() != nullptr)
        return "Toggle";
    if (object.GetComponent<Slider>() != nullptr)
        return "Slider";
    if (object.GetComponent<InputField>() != nullptr)
        return "InputField";
    if (object.GetComponent<Dropdown>() != nullptr)
        return "Dropdown";
    if (object.GetComponent<ScrollRect>() != nullptr)
        return "ScrollRect";
    if (object.GetComponent<Text>() != nullptr)
        return "Text";
    if (object.GetComponent<Image>() != nullptr)
        return "Image";
    return nullptr;
}

// What a reader sees: the right-to-left marks that set a label's base direction show nothing.
std::string WithoutDirectionMarks(std::string text) {
    constexpr std::string_view RLM = "\xE2\x80\x8F";
    for (std::size_t at = text.find(RLM); at != std::string::npos; at = text.find(RLM, at)) {
        text.erase(at, RLM.size());
    }
    return text;
}

std::string LabelOf(const GameObject& object) {
    if (const auto* field = object.GetComponent<InputField>()) {
        return field->text();
    }
    if (const auto* text = object.GetComponent<Text>()) {
        return WithoutDirectionMarks(text->displayedText());
    }
    if (object.GetComponent<Selectable>() != nullptr) {
        if (const auto* text = object.GetComponentInChildren<Text>()) {
            return WithoutDirectionMarks(text->displayedText());
        }
    }
    return {};
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: 0 to 10 and 10
// to 20 give false. It uses only minima and maxima, so it works with y up or y down as long as
// both rectangles agree.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

bool PathMatches(std::string_view path, std::string_view selector) {
    if (path == selector) {
        return true;
    }
    // The character before the match must be a slash, so whole names are compared: "SubmitButton"
    // matches "Canvas/SubmitButton", but "Button" does not. The size test comes first because the
    // index would wrap around if the path were not longer than the selector.
    return path.size() > selector.size() && path.ends_with(selector) &&
           path[path.size() - selector.size() - 1] == '/';
}

}  // namespace

std::string UiQuery::PathOf(const GameObject& object) {
    // Names are gathered from the object up to its root, then joined in reverse. Pointers avoid
    // copying each name and stay valid because nothing in the hierarchy changes here.
    std::vector<const std::string*> names;
    for (const Transform* at = &object.transform(); at != nullptr; at = at->parent()) {
        names.push_back(&at->gameObject().name);
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) {
            path += '/';
        }
        path += **it;
    }
    return path;
}

std::vector<WidgetInfo> UiQuery::VisibleWidgets() {
    std::vector<WidgetInfo> widgets;
    detail::UiWorld* world = detail::UiWorld::Get();
    if (world == nullptr) {
        return widgets;
    }
    const Vector2 screen = Canvas::ScreenSize();
    const Rect screenBounds{0.0F, 0.0F, screen.x, screen.y};
    for (Canvas* root : world->SortedRoots()) {
        world->Walk(*root, [&](RectTransform& rect, const detail::NodeState& state) {
            const GameObject& object = rect.gameObject();
            const Selectable* selectable = nullptr;
            const char* kind = KindOf(object, selectable);
            if (kind == nullptr || state.alpha <= 0.0F) {
                return;
            }
            if (const Graphic* graphic = rect.graphic();
                graphic != nullptr && !graphic->enabled() && selectable == nullptr) {
                return;
            }
            WidgetInfo info;
            info.canvasRect = rect.worldRect();
            info.screenRect = rect.screenRect();
            if (!Overlaps(info.screenRect, screenBounds) ||
                (state.clip && !Overlaps(info.canvasRect, *state.clip))) {
                return;
            }
            info.path = PathOf(object);
            info.kind = kind;
            info.text = LabelOf(object);
            // A scroll view takes drags as a selectable takes presses; groups can still block both.
            const auto* scroll = object.GetComponent<ScrollRect>();
            const bool takesInput =
                selectable != nullptr
                    ? selectable->isActiveAndEnabled() && selectable->IsInteractable()
                    : scroll != nullptr && scroll->isActiveAndEnabled();
            info.interactable = takesInput && state.interactable && state.blocksRaycasts;
            info.object = const_cast<GameObject&>(object);
            widgets.push_back(std::move(info));
        });
    }
    return widgets;
}

std::vector<std::string> UiQuery::VisibleTexts() {
    std::vector<WidgetInfo> texts;
    for (WidgetInfo& widget : VisibleWidgets()) {
        if (widget.kind == "Text" && !widget.text.empty()) {
            texts.push_back(std::move(widget));
        }
    }
    std::stable_sort(texts.begin(), texts.end(), [](const WidgetInfo& a, const WidgetInfo& b) {
        return a.screenRect.center().y < b.screenRect.center().y;
    });
    // Group into rows, then read each row from the left.
    std::vector<std::string> ordered;
    std::size_t rowStart = 0;
    while (rowStart < texts.size()) {
        std::size_t rowEnd = rowStart + 1;
        const float rowY = texts[rowStart].screenRect.center().y;
        const float tolerance = texts[rowStart].screenRect.height * 0.5F;
        while (rowEnd < texts.size() && texts[rowEnd].screenRect.center().y - rowY <= tolerance) {
            ++rowEnd;
        }
        std::stable_sort(texts.begin() + static_cast<std::ptrdiff_t>(rowStart),
                         texts.begin() + static_cast<std::ptrdiff_t>(rowEnd),
                         [](const WidgetInfo& a, const WidgetInfo& b) {
                             return a.screenRect.x < b.screenRect.x;
                         });
        for (std::size_t i = rowStart; i < rowEnd; ++i) {
            ordered.push_back(texts[i].text);
        }
        rowStart = rowEnd;
    }
    return ordered;
}

std::optional<WidgetInfo> UiQuery::Find(std::string_view selector) {
    const std::vector<WidgetInfo> widgets = VisibleWidgets();
    const bool byText = selector.starts_with(TEXT_PREFIX);
    const std::string_view wanted = byText ? selector.substr(TEXT_PREFIX.size()) : selector;
    const auto matches = [&](const WidgetInfo& widget) {
        return byText ? widget.text == wanted : PathMatches(widget.path, wanted);
    };
    // Topmost first: later in the drawing order is on top.
    const WidgetInfo* fallback = nullptr;
    // For "text:Play" both a button and its child Text can match. The child is not interactable by
    // itself, so it is only remembered as the fallback and the search goes on to the button.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        if (!matches(*it)) {
            continue;
        }
        if (it->interactable) {
            return *it;
        }
        if (fallback == nullptr) {
            fallback = &*it;
        }
    }
    return fallback != nullptr ? std::optional<WidgetInfo>(*fallback) : std::nullopt;
}

Vector2 UiQuery::ScreenCenter(const WidgetInfo& widget) {
    return widget.screenRect.center();
}

}  // namespace velmora::ui
