// InputField: filtering and limits, editing keys, focus, and the caret graphic.
#include "platform/ui/InputField.h"

#include <algorithm>  // std::min
#include <cmath>      // std::fmod

#include "platform/input/Input.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace velmora::ui {

namespace {

bool IsControl(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

bool KeyDown(std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(),
                       [](std::string_view name) { return Input::GetKeyDown(name); });
}

}  // namespace

// --- Text and filtering --------------------------------------------------------------------

bool InputField::Accepts(char32_t c, std::size_t position, const std::u32string& current) const {
    // Newline and tab fall in this range, so pasted or set text stays on one line whatever the
    // content type.
    if (IsControl(c)) {
        return false;
    }
    if (contentType_ == ContentType::IntegerNumber) {
        if (c >= U'0' && c <= U'9') {
            // Nothing may go in front of the minus sign.
            return current.empty() || current[0] != U'-' || position > 0;
        }
        // position is the index c would take in current. With "12" and position 0 a minus gives
        // "-12"; a second one is refused, as is a minus at position 1.
        return c == U'-' && position == 0 && (current.empty() || current[0] != U'-');
    }
    return true;
}

// Builds the result from empty, testing each character as if typed at the end. As an
// IntegerNumber, "a-1-2" becomes "-12": the letter goes, and the second minus comes too late.
std::u32string InputField::Filtered(std::u32string_view input) const {
    std::u32string kept;
    for (const char32_t c : input) {
        // The limit counts kept characters, so refused ones use up no room: "a1b2" as an integer
        // with limit 2 gives "12".
        if (characterLimit_ > 0 && kept.size() >= static_cast<std::size_t>(characterLimit_)) {
            break;
        }
        if (Accepts(c, kept.size(), kept)) {
            kept.push_back(c);
        }
    }
    return kept;
}

void InputField::SetText(std::string_view text) {
    Replace(Filtered(DecodeUtf8(text)), true);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    Replace(Filtered(DecodeUtf8(text)), false);
}

void InputField::SetCharacterLimit(int limit) {
    // A negative limit becomes 0, which means no limit.
    characterLimit_ = std::max(limit, 0);
    Replace(Filtered(characters_), true);
}

void InputField::SetContentType(ContentType type) {
    contentType_ = type;
    // Text accepted under the old type may break the new one, so it is filtered again; "a1" turns
    // into "1" when the type becomes IntegerNumber.
    Replace(Filtered(characters_), true);
}

// Expects text that is already filtered. The caret and anchor are only clamped to the new length,
// so callers that want them elsewhere set them first.
void InputField::Replace(std::u32string text, bool notify) {
    // Compared before the move below overwrites the old characters.
    const bool changed = text != characters_;
    characters_ = std::move(text);
    text_ = EncodeUtf8(characters_);
    caret_ = std::min(caret_, characters_.size());
    anchor_ = std::min(anchor_, characters_.size());
    UpdateDisplay();
    // Raised last, when both text forms, the caret and the display agree, because a handler may
    // read the field or set its text again.
    if (changed && notify) {
        onValueChanged.Raise(text_);
    }
}

void InputField::Insert(std::string_view typed) {
    if (typed.empty()) {
        return;
    }
    std::u32string current = characters_;
    std::size_t position = selectionBegin();
    // The selection is removed before the limit is checked, so it makes room. With limit 5, typing
    // "abc" over "el" in "hello" leaves "hlo", then takes a and b, and stops at "hablo" with the
    // caret at 3.
    current.erase(position, selectionEnd() - position);
    bool changed = selectionEnd() != selectionBegin();
    for (const char32_t c : DecodeUtf8(typed)) {
        if (characterLimit_ > 0 && current.size() >= static_cast<std::size_t>(characterLimit_)) {
            break;
        }
        if (!Accepts(c, position, current)) {
            continue;
        }
        current.insert(current.begin() + static_cast<std::ptrdiff_t>(position), c);
        ++position;
        changed = true;
    }
    if (changed) {
        // Set before Replace so that the redraw and the handlers see the new caret.
        caret_ = anchor_ = position;
        Replace(std::move(current), true);
        // A handler of onValueChanged may have shortened the text, so the position is clamped once
        // more.
        caret_ = anchor_ = std::min(position, characters_.size());
        // Restarting the blink keeps the caret shown right after typing.
        blinkStart_ = Time::unscaledTime();
        MarkCaret();
    }
}

// --- Focus ---------------------------------------------------------------------------------

void InputField::ActivateInputField() {
    // Press, click and select can each lead here for one user action; the focused_ test lets only
    // the first take effect, so the selection isn't reset.
    if (focused_ || !IsInteractable() || !isActiveAndEnabled()) {
        return;
    }
    focused_ = true;
    // Anchor at the start and caret at the end select the whole text; with empty text they
    // coincide and the plain caret shows.
    anchor_ = 0;
    caret_ = characters_.size();
    blinkStart_ = Time::unscaledTime();
    // Has to come before MarkCaret, which does nothing until the graphic exists.
    EnsureCaret();
    MarkCaret();
    const auto* rect = GetComponent<RectTransform>();
    const Rect area = rect != nullptr ? rect->screenRect() : Rect{};
    Input::RequestTextInput(true, {area.x, area.y}, {area.width, area.height});
}

void InputField::DeactivateInputField() {
    // Makes onEndEdit fire once per focus, however many of key, deselect and disable end it.
    if (!focused_) {
        return;
    }
    // Cleared before MarkCaret, which then records the caret as hidden. The edited text is kept.
    focused_ = false;
    anchor_ = caret_;
    MarkCaret();
    Input::RequestTextInput(false);
    onEndEdit.Raise(text_);
}

void InputField::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    ActivateInputField();
}

void InputField::OnPointerClick(PointerEventData&) {
    if (!focused_ && IsInteractable()) {
        Select();
        ActivateInputField();
    }
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateDisplay();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update() {
    Selectable::Update();
    if (!focused_) {
        return;
    }
    // Ends the edit when the field stops being interactable while it has the focus.
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    ProcessKeys();
    // ProcessKeys may have ended the edit, and characters from the same frame must not enter
    // afterwards.
    if (focused_) {
        Insert(Input::inputString());
    }
    // Redraws when the blink flips between shown and hidden, not on every frame.
    if (caretVisible() != caretShown_) {
        MarkCaret();
    }
}

void InputField::ProcessKeys() {
    if (KeyDown({"Return", "Enter", "Keypad Enter", "Escape"})) {
        if (EventSystem::current != nullptr &&
            EventSystem::current->currentSelectedGameObject() == &gameObject()) {
            EventSystem::current->SetSelectedGameObject(nullptr);
        }
        DeactivateInputField();
        return;
    }
    const bool hasRange = selectionBegin() != selectionEnd();
    if (KeyDown({"Backspace", "Delete"})) {
        const bool back = Input::GetKeyDown("Backspace");
        std::u32string edited = characters_;
        std::size_t begin = selectionBegin();
        std::size_t end = selectionEnd();
        if (!hasRange) {
            if (back && begin > 0) {
                --begin;
            } else if (!back && end < edited.size()) {
                ++end;
            }
        }
        edited.erase(begin, end - begin);
        caret_ = anchor_ = begin;
        Replace(std::move(edited), true);
    } else if (KeyDown({"Left"})) {
        caret_ = hasRange ? selectionBegin() : (caret_ > 0 ? caret_ - 1 : 0);
        anchor_ = caret_;
    } else if (KeyDown({"Right"})) {
        caret_ = hasRange ? selectionEnd() : std::min(caret_ + 1, characters_.size());
        anchor_ = caret_;
    } else if (KeyDown({"Home"})) {
        caret_ = anchor_ = 0;
    } else if (KeyDown({"End"})) {
        caret_ = anchor_ = characters_.size();
    } else {
        return;
    }
    blinkStart_ = Time::unscaledTime();
    MarkCaret();
}

// --- Display -------------------------------------------------------------------------------

void InputField::SetTextComponent(Text* text) {
    textComponent_ = text;
    UpdateDisplay();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    placeholder_ = placeholder;
    UpdateDisplay();
}

void InputField::UpdateDisplay() {
    if (Text* label = textComponent_.get()) {
        label->SetText(text_);
    }
    if (Graphic* hint = placeholder_.get()) {
        hint->SetEnabled(text_.empty());
    }
    MarkCaret();
}

void InputField::EnsureCaret() {
    Text* label = textComponent_.get();
    // The graphic is made once, at the first focus with a label set.
    if (caretGraphic_ || label == nullptr) {
        return;
    }
    // The caret becomes a sibling of the label, so the anchors and offsets MarkCaret copies are
    // relative to the same parent.
    Transform* parent = label->transform().parent();
    GameObject& object = GameObject::Create(gameObject().name + " Input Caret", parent);
    object.transform().SetSiblingIndex(label->transform().GetSiblingIndex());
    // Keeps a layout group on the parent from giving the caret a place of its own.
    object.AddComponent<LayoutElement>().SetIgnoreLayout(true);
    auto& caret = object.AddComponent<InputFieldCaret>();
    caret.raycastTarget = false;
    caret.field = this;
    caretGraphic_ = caret;
}

void InputField::MarkCaret() {
    InputFieldCaret* caret = caretGraphic_.get();
    Text* label = textComponent_.get();
    if (caret == nullptr || label == nullptr) {
        return;
    }
    // The caret covers the label's rect exactly.
    RectTransform& own = caret->rectTransform();
    const RectTransform& source = label->rectTransform();
    own.SetAnchors(source.anchorMin(), source.anchorMax());
    own.SetPivot(source.pivot());
    own.SetAnchoredPosition(source.anchoredPosition());
    own.SetSizeDelta(source.sizeDelta());
    // Remembered so that Update can tell when the blink state has changed since this redraw.
    caretShown_ = caretVisible();
    caret->SetVerticesDirty();
}

bool InputField::caretVisible() const {
    if (!focused_ || selectionBegin() != selectionEnd()) {
        return false;
    }
    // A rate of zero or less gives a steady caret and also keeps the division below from seeing
    // zero.
    if (caretBlinkRate <= 0.0F) {
        return true;
    }
    const double period = 1.0 / caretBlinkRate;
    // On for the first half of each period: at 0.85 blinks per second the period is about 1.18 s,
    // so the caret shows for about 0.59 s.
    return std::fmod(Time::unscaledTime() - blinkStart_, period) < period * 0.5;
}

float InputField::CaretX(std::size_t index) const {
    Text* label = textComponent_.get();
    if (label == nullptr) {
        return 0.0F;
    }
    const Rect rect = label->rectTransform().rect();
    // A marker keeps trailing spaces in the measured width.
    const std::string prefix = EncodeUtf8(std::u32string_view(characters_).substr(0, index));
    const float marker = label->MeasureWidth("|");
    const float before = index == 0 ? 0.0F : label->MeasureWidth(prefix + "|") - marker;
    const float full = characters_.empty() ? 0.0F : label->MeasureWidth(text_ + "|") - marker;
    const float column = AlignmentOnAxis(label->alignment(), Axis::Horizontal);
    // column shares out the free width. With xMin -100, width 200, text 80 wide and column 0.5,
    // the text starts at -40; a prefix 30 wide puts the caret at -10.
    const float start = rect.xMin() + (rect.width - full) * column;
    return start + before;
}

void InputFieldCaret::PopulateMesh(detail::UiMesh& mesh) {
    const InputField* owner = field.get();
    if (owner == nullptr || !owner->isFocused() || owner->textComponent() == nullptr) {
        return;
    }
    const Text& label = *owner->textComponent();
    const Rect rect = rectTransform().rect();
    const float lineHeight = std::min(static_cast<float>(label.fontSize()) * 1.3F, rect.height);
    const float row = AlignmentOnAxis(label.alignment(), Axis::Vertical);
    const float top = rect.yMax() - (rect.height - lineHeight) * row;
    const detail::TextureSource none;
    if (owner->selectionBegin() != owner->selectionEnd()) {
        const float left = owner->CaretX(owner->selectionBegin());
        const float right = owner->CaretX(owner->selectionEnd());
        mesh.AddRect(Rect::MinMax(left, top - lineHeight, right, top), 0, 0, 1, 1,
                     owner->selectionColor, none);
    } else if (owner->caretVisible()) {
        const float x = owner->CaretX(static_cast<std::size_t>(owner->caretPosition()));
        const float half = owner->caretWidth * 0.5F;
        mesh.AddRect(Rect::MinMax(x - half, top - lineHeight, x + half, top), 0, 0, 1, 1,
                     owner->caretColor, none);
    }
}

}  // namespace velmora::ui
