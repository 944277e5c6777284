// Dropdown: shows the chosen option's text; a click opens a list of all options on a canvas above
// everything else (with a blocker that closes it when the player presses outside); choosing an
// option sets the value and raises onValueChanged.
#pragma once

#include <memory>  // std::shared_ptr
#include <string>
#include <vector>

#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/Selectable.h"

namespace velmora::ui {

struct Sprite;
class Text;

class Dropdown final : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<const Sprite> image;
    };

    // The list's canvas order: above every screen and popup.
    static constexpr int LIST_SORTING_ORDER = 30000;

    Event<int> onValueChanged;

    const std::vector<OptionData>& options() const { return options_; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    int value() const { return value_; }
    // Clamped to the options; raises onValueChanged when it changes.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);

    Text* captionText() const { return captionText_.get(); }
    void SetCaptionText(Text* text);
    // Height of one option row in canvas units.
    float itemHeight = 96.0F;

    bool IsExpanded() const { return static_cast<bool>(list_); }
    void Show();
    void Hide();
    void RefreshShownValue();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnDisable() override;

private:
    void Set(int value, bool notify);

    std::vector<OptionData> options_;
    int value_ = 0;
    Ref<Text> captionText_;
    Ref<GameObject> list_;
};

}  // namespace velmora::ui
