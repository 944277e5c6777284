// AgeController: the boot scene's age form. Its submit button is enabled only while the field
// holds a whole number from 3 to 120, and while something else is typed a hint under the field
// says why; submitting stores the age and hands back to FirstScene.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

class FirstScene;

namespace velmora::ui {
class Button;
class InputField;
class Text;
}  // namespace velmora::ui

class AgeController final : public velmora::Component {
public:
    static constexpr int MIN_AGE = 3;
    static constexpr int MAX_AGE = 120;
    // The widest accepted age, in digits.
    static constexpr int AGE_CHARACTER_LIMIT = 3;

    velmora::Ref<velmora::ui::Button> submitButton;
    velmora::Ref<velmora::ui::InputField> inputField;
    // Set in the scene: the hint naming the accepted ages, shown while the field holds text that
    // is no accepted age (an empty field shows none).
    velmora::Ref<velmora::ui::Text> errorAlert;
    velmora::Ref<FirstScene> firstSceneController;

    // Bound to every edit of the field: submit is allowed exactly for an accepted age; the hint
    // shows for any other text.
    void InputFieldModified();
    // Bound to the submit button: stores the age and runs the boot's decision again.
    void SubmitButtonClicked();

    // The whole number the text spells, or none (empty, a lone minus sign, out of range of int).
    static std::optional<int> ParseAge(std::string_view text);
    static bool IsAcceptedAge(std::string_view text);

    void Start() override;

private:
    velmora::Event<const std::string&>::Subscription edited_;
    velmora::Event<>::Subscription submitted_;
};
