// The age form's rules: the submit button's enablement and the stored age.
#include "services/AgeController.h"

#include <charconv>  // std::from_chars

#include "core/StaticVariables.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "services/FirstScene.h"

void AgeController::Start() {
    if (submitButton) {
        submitButton->SetInteractable(false);
        submitted_ = submitButton->onClick.Subscribe([this] { SubmitButtonClicked(); });
    }
    if (inputField) {
        // Whole numbers of up to three digits: no accepted age is longer.
        inputField->SetContentType(velmora::ui::InputField::ContentType::IntegerNumber);
        inputField->SetCharacterLimit(AGE_CHARACTER_LIMIT);
        inputField->SetInteractable(true);
        inputField->SetEnabled(true);
        inputField->gameObject().SetActive(true);
        inputField->SetTextWithoutNotify("");
        edited_ = inputField->onValueChanged.Subscribe(
            [this](const std::string&) { InputFieldModified(); });
    }
    if (errorAlert) {
        errorAlert->gameObject().SetActive(false);
    }
}

std::optional<int> AgeController::ParseAge(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [parsedTo, error] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed: "12a" parses 12 but stops at the "a" and yields none.
    // Spaces and a leading plus sign fail too, while "-5" parses and is left to the range check.
    if (text.empty() || error != std::errc() || parsedTo != end) {
        return std::nullopt;
    }
    return value;
}

bool AgeController::IsAcceptedAge(std::string_view text) {
    const std::optional<int> age = ParseAge(text);
    // Both ends are included: 3 and 120 pass, 2 and 121 do not.
    return age && *age >= MIN_AGE && *age <= MAX_AGE;
}

void AgeController::InputFieldModified() {
    if (!inputField) {
        return;
    }
    const bool accepted = IsAcceptedAge(inputField->text());
    if (submitButton) {
        submitButton->SetInteractable(accepted);
    }
    // A grey submit says why, once the player has typed something.
    if (errorAlert) {
        errorAlert->gameObject().SetActive(!accepted && !inputField->text().empty());
    }
}

void AgeController::SubmitButtonClicked() {
    if (!inputField) {
        return;
    }
    // Text that is no whole number stores nothing; the button is disabled for it anyway.
    const std::optional<int> age = ParseAge(inputField->text());
    if (!age) {
        return;
    }
    // Stored before Setup, so the repeated boot decision can find it.
    // AdManager::InitializeMediation reads the same key.
    velmora::PreferenceStore::Current().SetInt(StaticVariables::USER_AGE, *age);
    if (firstSceneController) {
        firstSceneController->Setup();
    }
    velmora::Log::Info("Age Submit Button Clicked!");
}
