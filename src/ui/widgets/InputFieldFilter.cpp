// InputFieldFilter: the character test, the case rule and the write-back that re-runs the filter.
#include "ui/widgets/InputFieldFilter.h"

#include "platform/text/TextCase.h"  // velmora::ToUpper
#include "platform/text/Utf8.h"      // velmora::DecodeUtf8, velmora::EncodeUtf8
#include "platform/ui/InputField.h"

namespace QUARVEN::UISystem {

namespace {

// The simple lower-case mapping of the scripts the text layer upper-cases (Latin, Greek,
// Cyrillic, Armenian); other code points are returned as they are.
char32_t ToLower(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return c + 0x20;
    }
    // Latin Extended-A pairs upper/lower as even/odd, except the dotted capital I and the runs
    // 0x139..0x148 and 0x179..0x17E that pair odd/even.
    if (c == 0x130) {
        return U'i';
    }
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
        return (c % 2 == 0) ? c + 1 : c;
    }
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
        return (c % 2 == 1) ? c + 1 : c;
    }
    if (c == 0x178) {
        return 0xFF;
    }
    if ((c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    if (c >= 0x531 && c <= 0x556) {
        return c + 0x30;
    }
    return c;
}

}  // namespace

void InputFieldFilter::Start() {
    inputField = GetComponent<velmora::ui::InputField>();
    if (inputField) {
        changeSubscription_ = inputField->onValueChanged.Subscribe(
            [this](const std::string& text) { OnValueChanged(text); });
    }
}

bool InputFieldFilter::IsCharacterValid(char32_t c) const {
    if (rule.areNumbersAllowed && c >= U'0' && c <= U'9') {
        return true;
    }
    if (rule.areSpacesAllowed && c == U' ') {
        return true;
    }
    for (const Character& range : rule.characters) {
        if (c >= range.firstCharacter && c <= range.lastCharacter) {
            return true;
        }
    }
    return false;
}

void InputFieldFilter::OnValueChanged(const std::string& text) {
    stringBuilder.clear();
    for (const char32_t c : velmora::DecodeUtf8(text)) {
        if (IsCharacterValid(c)) {
            stringBuilder.push_back(c);
        }
    }
    if (rule.charactersCase != Rule::CharactersCase::DEFAULT) {
        const bool upper = rule.charactersCase == Rule::CharactersCase::UPPER;
        for (char32_t& c : stringBuilder) {
            c = upper ? velmora::ToUpper(c) : ToLower(c);
        }
    }
    // A changed text raises the change again, so the filter runs once more on its own output;
    // that second pass removes letters whose new case no range accepts.
    inputField->SetText(velmora::EncodeUtf8(stringBuilder));
}

}  // namespace QUARVEN::UISystem
