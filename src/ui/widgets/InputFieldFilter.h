// InputFieldFilter: keeps only allowed characters in a text input and forces their letter case
// as the player types. Letters are allowed only through ranges, digits and the space by flags.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace velmora::ui {
class InputField;
}  // namespace velmora::ui

namespace QUARVEN::UISystem {

class InputFieldFilter final : public velmora::Component {
public:
    // An inclusive range of allowed characters.
    struct Character {
        char16_t firstCharacter = 0;
        char16_t lastCharacter = 0;
    };

    struct Rule {
        enum class CharactersCase { DEFAULT = 0, UPPER = 1, LOWER = 2 };

        bool areNumbersAllowed = true;
        bool areSpacesAllowed = true;
        CharactersCase charactersCase = CharactersCase::DEFAULT;
        std::vector<Character> characters;
    };

    // Set in the view.
    Rule rule;
    // Its own text input, taken when it starts.
    velmora::Ref<velmora::ui::InputField> inputField;
    // Reused by every pass so that typing allocates nothing once it has grown.
    std::u32string stringBuilder;

    bool IsCharacterValid(char32_t c) const;

    void Start() override;

private:
    void OnValueChanged(const std::string& text);

    velmora::Event<const std::string&>::Subscription changeSubscription_;
};

}  // namespace QUARVEN::UISystem
