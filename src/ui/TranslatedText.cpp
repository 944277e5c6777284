// Texts composed from terms, written again on each language switch.
#include "ui/TranslatedText.h"

#include <utility>  // std::move

#include "platform/localization/LocalizationService.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"

namespace QUARVEN::UISystem {

void TranslatedText::Set(velmora::ui::Text& text, std::function<std::string()> compose) {
    auto* follower = text.GetComponent<TranslatedText>();
    if (follower == nullptr) {
        if (!compose) {
            text.SetText("");
            return;
        }
        follower = &text.gameObject().AddComponent<TranslatedText>();
    }
    follower->compose_ = std::move(compose);
    if (!follower->compose_) {
        follower->languageChanged_.Reset();
        text.SetText("");
        return;
    }
    if (!follower->languageChanged_.Active()) {
        follower->languageChanged_ = velmora::LocalizationService::OnLanguageChanged.Subscribe(
            [follower](const std::string&) { follower->Write(); });
    }
    follower->Write();
}

void TranslatedText::Write() const {
    auto* text = GetComponent<velmora::ui::Text>();
    if (text == nullptr || !compose_) {
        return;
    }
    // With a right-to-left base direction in such a language, as the labels of descriptions.
    const auto& localization = velmora::LocalizationService::Instance();
    const std::string composed = compose_();
    text->SetText(localization.IsCurrentLanguageRightToLeft()
                      ? velmora::LocalizationService::FixRTL(composed)
                      : composed);
}

}  // namespace QUARVEN::UISystem
