// The language list: its rows built from the service's languages, the highlight, the switch and
// the fades.
#include "meta/LanguageSettingsPopup.h"

#include "platform/localization/LocalizationService.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "ui/ButtonScaleAnimator.h"

namespace {

constexpr std::string_view POPUP_VIEW = "SettingsLanguagePopup";
constexpr std::string_view ROW_VIEW = "SettingsLanguageRow";

using velmora::LocalizationService;
using velmora::Ref;

velmora::Tween Fade(const Ref<velmora::ui::CanvasGroup>& group, float from, float to) {
    if (group) {
        group->SetAlpha(from);
    }
    return velmora::TweenLibrary::To([group] { return group ? group->alpha() : 0.0F; },
                                     [group](float alpha) {
                                         if (group) {
                                             group->SetAlpha(alpha);
                                         }
                                     },
                                     to, LanguageSettingsPopup::FADE_SECONDS)
        .SetEase(velmora::Ease::InOutCubic)
        .SetUpdate(true);
}

}  // namespace

LanguageSettingsPopup* LanguageSettingsPopup::InstantiatePopup(velmora::Transform& parent) {
    const auto description = velmora::ui::ViewLibrary::Load(POPUP_VIEW);
    velmora::GameObject* root = velmora::ui::ViewLibrary::Instantiate(POPUP_VIEW, &parent);
    if (!description || root == nullptr) {
        return nullptr;
    }
    auto& popup = root->AddComponent<LanguageSettingsPopup>();
    velmora::ui::ViewBinding view(*root, *description);
    view.Bind("Card", popup.canvasGroup).Bind("Close Button", popup.closePopupButton);
    if (auto* content = view.Get<velmora::ui::RectTransform>("Language Options")) {
        popup.languageOptionsContent = content->transform();
    }
    return &popup;
}

void LanguageSettingsPopup::OnEnable() {
    back_ =
        QUARVEN::UISystem::BackNavigation::Register(QUARVEN::UISystem::BackLayer::Popup, [this] {
            CloseAlert();
            return true;
        });
}

void LanguageSettingsPopup::OnDisable() {
    back_.Reset();
}

void LanguageSettingsPopup::Start() {
    if (closePopupButton) {
        if (auto* close = closePopupButton->GetComponent<velmora::ui::Button>()) {
            close->clickKind = velmora::ui::ClickKind::Back;
            clicks_.push_back(close->onClick.Subscribe([this] { CloseAlert(); }));
        }
    }
    LocalizationService& service = LocalizationService::Instance();
    languages = service.GetAllLanguages();
    for (const std::string& language : languages) {
        localizedLang = service.GetTranslation(language);
        if (LocalizationService::IsRightToLeftLanguage(language)) {
            localizedLang = LocalizationService::FixRTL(localizedLang);
        }
        velmora::GameObject* row =
            languageOptionsContent
                ? velmora::ui::ViewLibrary::Instantiate(ROW_VIEW, languageOptionsContent.get())
                : nullptr;
        auto* button = row != nullptr ? row->GetComponent<velmora::ui::Button>() : nullptr;
        if (button == nullptr) {
            velmora::Log::Error("[LanguageSettingsPopup] no row for " + language);
            languageOptionsButtons.emplace_back();
            continue;
        }
        row->name = language;
        if (auto* label = row->GetComponentInChildren<velmora::ui::Text>()) {
            label->SetText(localizedLang);
        }
        button->clickKind = velmora::ui::ClickKind::Option;
        row->AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
        clicks_.push_back(
            button->onClick.Subscribe([this, language] { OnOptionSelected(language); }));
        languageOptionsButtons.emplace_back(*button);
    }
    UpdateOptions();
}

void LanguageSettingsPopup::ShowAlert() {
    fade_ = Fade(canvasGroup, 0.0F, 1.0F);
}

void LanguageSettingsPopup::CloseAlert() {
    if (closing_) {
        return;
    }
    closing_ = true;
    back_.Reset();
    Ref<LanguageSettingsPopup> self = *this;
    fade_ = Fade(canvasGroup, 1.0F, 0.0F).OnComplete([self] {
        if (!self) {
            return;
        }
        if (self->onPopupClosed) {
            self->onPopupClosed();
        }
        velmora::GameObject::Destroy(self->gameObject());
    });
}

void LanguageSettingsPopup::OnOptionSelected(const std::string& lang) {
    LocalizationService::Instance().SetCurrentLanguage(lang);
    UpdateOptions();
}

void LanguageSettingsPopup::UpdateOptions() {
    currentLanguage = LocalizationService::Instance().CurrentLanguage();
    for (std::size_t i = 0; i < languageOptionsButtons.size() && i < languages.size(); ++i) {
        const Ref<velmora::ui::Button>& button = languageOptionsButtons[i];
        auto* image = button ? button->GetComponent<velmora::ui::Image>() : nullptr;
        if (image != nullptr) {
            image->SetColor(languages[i] == currentLanguage ? CURRENT_ROW_COLOUR
                                                            : velmora::Color::White);
        }
    }
}
