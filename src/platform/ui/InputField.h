// InputField: a one-line text entry. A click focuses it and selects all of its text; typed text
// (Input::inputString) replaces the selection or goes in at the caret; Backspace, Delete, Left,
// Right, Home and End edit and move; Return ends the edit (onEndEdit), as does pressing anything
// else. The caret blinks on unscaled time. Characters past characterLimit never enter, typed or
// set, and IntegerNumber keeps only digits and one leading minus. The placeholder shows while
// the text is empty.
#pragma once

#include <cstddef>  // std::size_t
#include <string>
#include <string_view>

#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace velmora::ui {

class InputField;
class Text;

// Draws the selection and the caret of a focused field over its text; made by the field.
class InputFieldCaret final : public Graphic {
public:
    Ref<InputField> field;

protected:
    void PopulateMesh(detail::UiMesh& mesh) override;
};

class InputField final : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType { Standard, IntegerNumber };

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Filters by content type and cuts at the limit, then raises onValueChanged if it changed.
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);

    // Characters (code points) at most; 0 is no limit. Lowering it cuts the text.
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    ContentType contentType() const { return contentType_; }
    void SetContentType(ContentType type);

    Text* textComponent() const { return textComponent_.get(); }
    void SetTextComponent(Text* text);
    Graphic* placeholder() const { return placeholder_.get(); }
    void SetPlaceholder(Graphic* placeholder);

    // Blinks per second.
    float caretBlinkRate = 0.85F;
    float caretWidth = 3.0F;
    Color caretColor{0.196F, 0.196F, 0.196F, 1.0F};
    Color selectionColor{0.66F, 0.81F, 1.0F, 0.75F};

    bool isFocused() const { return focused_; }
    // Caret and selection anchor as character indices.
    int caretPosition() const { return static_cast<int>(caret_); }
    int selectionAnchorPosition() const { return static_cast<int>(anchor_); }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // --- For the caret graphic ---
    bool caretVisible() const;
    // The caret's and the selection's x in the text rect's local space.
    float CaretX(std::size_t index) const;
    std::size_t selectionBegin() const { return caret_ < anchor_ ? caret_ : anchor_; }
    std::size_t selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }

private:
    std::u32string Filtered(std::u32string_view input) const;
    bool Accepts(char32_t c, std::size_t position, const std::u32string& current) const;
    void Replace(std::u32string text, bool notify);
    void Insert(std::string_view typed);
    void ProcessKeys();
    void UpdateDisplay();
    void EnsureCaret();
    void MarkCaret();

    std::string text_;
    std::u32string characters_;
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    Ref<InputFieldCaret> caretGraphic_;
    bool focused_ = false;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    double blinkStart_ = 0.0;
    bool caretShown_ = false;
};

}  // namespace velmora::ui
