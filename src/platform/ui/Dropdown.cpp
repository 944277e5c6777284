// Dropdown: options, the shown value, and the option list built on its own canvas above the rest.
#include "platform/ui/Dropdown.h"

#include <algorithm>  // std::clamp

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"

namespace velmora::ui {

void Dropdown::SetOptions(std::vector<OptionData> options) {
    options_ = std::move(options);
    // Pulls the old value into the new range without an event: value 4 with three new options
    // becomes 2. Set returns early when the index stays the same, so the caption needs its own
    // refresh below, as the text at that index may differ.
    Set(value_, false);
    RefreshShownValue();
}

// Appending cannot invalidate value_, so no clamping is needed. The refresh matters when the list
// was empty, since option 0 then becomes the shown one.
void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        options_.push_back(OptionData{text, nullptr});
    }
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    // Back to 0 without raising onValueChanged, which keeps value_ a valid index once options are
    // added again.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::SetValue(int value) {
    Set(value, true);
}

void Dropdown::SetValueWithoutNotify(int value) {
    Set(value, false);
}

void Dropdown::Set(int value, bool notify) {
    const int clamped =
        options_.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options_.size()) - 1);
    if (clamped == value_) {
        return;
    }
    value_ = clamped;
    RefreshShownValue();
    if (notify) {
        onValueChanged.Raise(value_);
    }
}

void Dropdown::SetCaptionText(Text* text) {
    captionText_ = text;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (Text* caption = captionText_.get()) {
        caption->SetText(options_.empty() ? std::string()
                                          : options_[static_cast<std::size_t>(value_)].text);
    }
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    if (IsExpanded()) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::OnDisable() {
    // The list hangs under the root canvas, not under this object, so disabling the dropdown would
    // otherwise leave it on screen.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::Show() {
    RectTransform* own = GetComponent<RectTransform>();
    Canvas* root = own != nullptr ? own->rootCanvas() : nullptr;
    if (root == nullptr || IsExpanded()) {
        return;
    }
    const UiTheme::Palette& palette = UiTheme::palette();
    const Ref<Dropdown> self(this);
    GameObject& list = GameObject::Create(gameObject().name + " List", &root->transform());
    list.AddComponent<RectTransform>().Stretch();
    auto& canvas = list.AddComponent<Canvas>();
    canvas.overrideSorting = true;
    canvas.SetSortingOrder(LIST_SORTING_ORDER);

    Image& blocker = UiFactory::CreateImage("Blocker", list.transform(), Color{0, 0, 0, 0});
    blocker.rectTransform().Stretch();
    auto& closer = blocker.gameObject().AddComponent<Button>();
    closer.transition = Selectable::Transition::None;
    closer.onClick.Add([self] {
        if (self) {
            self->Hide();
        }
    });

    // Below the dropdown when it fits on the canvas, else above it.
    const Rect placed = own->worldRect();
    const float height = itemHeight * static_cast<float>(options_.size()) + 16.0F;
    Image& panel = UiFactory::CreatePanel("Options", list.transform(), palette.surfaceRaised);
    RectTransform& panelRect = panel.rectTransform();
    panelRect.SetAnchors(Vector2::Zero, Vector2::Zero);
    panelRect.SetSizeDelta({placed.width, height});
    if (placed.yMin() - height >= 0.0F) {
        panelRect.SetPivot({0.0F, 1.0F});
        panelRect.SetAnchoredPosition({placed.xMin(), placed.yMin()});
    } else {
        panelRect.SetPivot({0.0F, 0.0F});
        panelRect.SetAnchoredPosition({placed.xMin(), placed.yMax()});
    }
    auto& column = panel.gameObject().AddComponent<VerticalLayoutGroup>();
    column.padding = RectOffset{8, 8, 8, 8};
    column.childForceExpandHeight = false;
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const std::string& text = options_[i].text;
        Button& item = UiFactory::CreateButton("Item " + std::to_string(i) + ": " + text,
                                               panel.transform(), text);
        item.gameObject().AddComponent<LayoutElement>().SetPreferredHeight(itemHeight);
        const bool chosen = static_cast<int>(i) == value_;
        if (auto* background = item.GetComponent<Image>()) {
            background->SetColor(chosen ? palette.accent : palette.surfaceRaised);
        }
        if (auto* label = item.GetComponentInChildren<Text>()) {
            label->SetColor(chosen ? palette.textOnAccent : palette.text);
        }
        const int index = static_cast<int>(i);
        item.onClick.Add([self, index] {
            if (self) {
                self->SetValue(index);
                self->Hide();
            }
        });
    }
    list_ = list;
}

void Dropdown::Hide() {
    if (GameObject* list = list_.get()) {
        Object::Destroy(*list);
    }
    // Clearing the reference makes IsExpanded() false at once, whenever the destruction itself
    // takes effect.
    list_.Reset();
}

}  // namespace velmora::ui
