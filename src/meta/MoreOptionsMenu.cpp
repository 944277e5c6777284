// The more-options panel: its build from the description, the tabs, the share-and-follow options
// with their one-time rewards, and the rating link. Sections: the build; tabs; options; rating.
#include "meta/MoreOptionsMenu.h"

#include <functional>  // std::function
#include <string>
#include <utility>  // std::move

#include "garage/Currency.h"
#include "meta/MoreOptionsArt.h"
#include "meta/MoreOptionsMenuStateManager.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/UrlOpener.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "ui/AlertManager.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/CloseOnBack.h"
#include "ui/UiTemplates.h"
#include "ui/ViewKit.h"

using velmora::GameObject;
using velmora::Ref;
using velmora::ui::Button;
using velmora::ui::ClickKind;
using velmora::ui::Image;
using velmora::ui::RectTransform;
using velmora::ui::Text;
using velmora::ui::ViewBinding;
using velmora::ui::ViewLibrary;

namespace {

// The options' buttons in the description, by option number.
constexpr std::string_view OPTION_NAMES[MoreOptionsMenu::OPTION_COUNT] = {
    "Instagram Option", "TikTok Option",   "YouTube Option",
    "Share Option",     "Facebook Option", "Discord Option"};
// The tab buttons and their pages, in tab order.
constexpr std::string_view TAB_NAMES[] = {"Rewards Tab", "Rate Tab"};
constexpr std::string_view PAGE_NAMES[] = {"Share Page", "Rate Page"};
// How far right of its open place the panel waits while closed: its width and a margin.
constexpr float CLOSED_SHIFT = 1100.0F;

std::string OptionKey(std::int32_t option) {
    return std::string(MoreOptionsMenu::SHARE_OR_FOLLOW_OPTION) + std::to_string(option);
}

Button* BindButton(ViewBinding& view, std::string_view path, ClickKind kind,
                   std::function<void()> click) {
    Button* button = view.Get<Button>(path);
    if (button != nullptr) {
        button->clickKind = kind;
        button->gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
        button->onClick.Add(std::move(click));
    }
    return button;
}

}  // namespace

// --- The build ---------------------------------------------------------------------------------

MoreOptionsMenuStateManager& MoreOptionsMenu::Build(velmora::Transform* parent) {
    MoreOptionsArt::RegisterSprites();
    GameObject* root = ViewLibrary::Instantiate(SCREEN, parent);
    const auto description = ViewLibrary::Load(SCREEN);
    if (root == nullptr || !description) {
        // Without its file the panel has nothing to show; the entry then opens nothing.
        velmora::Log::Error("[MoreOptionsMenu] The panel has no description");
        GameObject& empty = GameObject::Create("More Options Menu", parent);
        return empty.AddComponent<MoreOptionsMenuStateManager>();
    }
    ViewBinding view(*root, *description);
    auto& state = root->AddComponent<MoreOptionsMenuStateManager>();
    auto& menu = root->AddComponent<MoreOptionsMenu>();
    view.Bind("More Options Container", state.menuContainer)
        .Bind("Background", state.menuBackground)
        .Bind("Menu Panel", state.menuPanel)
        .Bind("Menu Button", state.menuButton)
        .Bind("Menu Button/Arrow", state.menuButtonArrowIcon)
        .Bind("Menu Panel", menu.MainPanel);
    if (state.menuPanel) {
        state.menuPanelOpenPositionX = state.menuPanel->anchoredPosition().x;
        state.menuPanelClosedPositionX = state.menuPanelOpenPositionX + CLOSED_SHIFT;
    }
    if (state.menuButton) {
        state.buttonOpenPositionX = state.menuButton->anchoredPosition().x;
        state.buttonClosedPositionX = state.buttonOpenPositionX + CLOSED_SHIFT;
    }
    MoreOptionsMenuStateManager* slider = &state;
    if (state.menuContainer) {
        state.menuContainer->AddComponent<QUARVEN::UISystem::CloseOnBack>().close = [slider] {
            slider->CloseMenu(false);
        };
    }
    BindButton(view, "Menu Button", ClickKind::Back, [slider] { slider->ToggleMenu(); });

    MoreOptionsMenu* self = &menu;
    for (std::size_t tab = 0; tab < std::size(TAB_NAMES); ++tab) {
        const std::string name(TAB_NAMES[tab]);
        menu.Options.emplace_back(view.Find(PAGE_NAMES[tab]));
        menu.OptionsButtons.emplace_back(view.Get<Image>(name));
        menu.OptionsButtonsTexts.emplace_back(view.Get<Text>(name + "/Text"));
        const auto option = static_cast<std::int32_t>(tab);
        BindButton(view, name, ClickKind::Option,
                   [self, option] { self->SetActiveOption(option); });
    }
    for (std::int32_t option = 0; option < OPTION_COUNT; ++option) {
        const std::string name(OPTION_NAMES[option]);
        menu.coinsIcons.emplace_back(view.Get<Image>(name + "/Coin"));
        menu.coinsTexts.emplace_back(view.Get<Text>(name + "/Reward"));
        BindButton(view, name, ClickKind::Press, [self, option] { self->OpenPage(option); });
    }
    BindButton(view, "Rate Button", ClickKind::Press, [self] { self->RateGame(); });
    menu.checkedSprite = velmora::ui::UiTheme::IconSprite(velmora::ui::UiTheme::Icon::Check);
    menu.coinSprite = velmora::ui::UiTheme::IconSprite(velmora::ui::UiTheme::Icon::Coin);
    return state;
}

void MoreOptionsMenu::BindEntry(Button& entry, MoreOptionsMenuStateManager& panel) {
    MoreOptionsArt::RegisterSprites();
    entry.gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
    const Ref<MoreOptionsMenuStateManager> slider(panel);
    entry.onClick.Add([slider] {
        if (slider) {
            slider->ToggleMenu();
        }
    });
    if (velmora::Transform* icon = entry.transform().Find("Icon")) {
        if (auto* image = icon->gameObject().GetComponent<Image>()) {
            image->SetSprite(
                velmora::Resources::Load<velmora::ui::Sprite>(MoreOptionsArt::ENTRY_ICON));
        }
    }
}

void MoreOptionsMenu::Start() {
    SetActiveOption(0);
    UpdateShareOptions();
}

// --- Tabs --------------------------------------------------------------------------------------

void MoreOptionsMenu::SetActiveOption(std::int32_t option) {
    if (option < 0 || option >= static_cast<std::int32_t>(Options.size())) {
        return;
    }
    activeOption_ = option;
    for (const Ref<GameObject>& page : Options) {
        if (page) {
            page->SetActive(false);
        }
    }
    if (const Ref<GameObject>& shown = Options[static_cast<std::size_t>(option)]) {
        shown->SetActive(true);
    }
    for (std::size_t i = 0; i < OptionsButtons.size(); ++i) {
        const bool active = static_cast<std::int32_t>(i) == option;
        if (OptionsButtons[i]) {
            OptionsButtons[i]->SetColor(active ? activeColor : whiteColor);
        }
        if (i < OptionsButtonsTexts.size() && OptionsButtonsTexts[i]) {
            OptionsButtonsTexts[i]->SetColor(active ? whiteColor : blackColor);
        }
    }
}

// --- Options -----------------------------------------------------------------------------------

bool MoreOptionsMenu::IsOptionRewarded(std::int32_t option) {
    return velmora::PreferenceStore::Current().GetInt(OptionKey(option), 0) == 1;
}

void MoreOptionsMenu::OpenPage(std::int32_t page) {
    if (page < 0 || page >= OPTION_COUNT) {
        return;
    }
    if (page == SHARE_OPTION) {
        velmora::ShareRequest invitation;
        invitation.text =
            QUARVEN::UISystem::Translate(INVITATION_TERM) + " " + std::string(DOWNLOAD_LINK);
        invitation.subject = QUARVEN::UISystem::Translate(INVITATION_SUBJECT_TERM);
        if (velmora::ShareSheet::Current().Share(invitation) ==
            velmora::ShareResult::CopiedToClipboard) {
            // A desktop has no share sheet: the player is told where the text went.
            if (AlertManager::Instance() == nullptr) {
                if (!velmora::Templates::Has(QUARVEN::UISystem::ALERT_BANNER)) {
                    QUARVEN::UISystem::RegisterUiTemplates();
                }
                velmora::Object::Instantiate(QUARVEN::UISystem::ALERT_BANNER);
            }
            if (AlertManager* alerts = AlertManager::Instance()) {
                alerts->showAlert(COPIED_TERM);
            }
        }
        GameShared();
        return;
    }
    velmora::UrlOpener::Current().OpenURL(PAGE_LINKS[static_cast<std::size_t>(page)]);
    StartRoutine(RefreshAfterReturn());
    if (!IsOptionRewarded(page)) {
        AddCoins(REWARD, page);
    }
}

void MoreOptionsMenu::GameShared() {
    StartRoutine(RefreshAfterReturn());
    if (!IsOptionRewarded(SHARE_OPTION)) {
        AddCoins(REWARD, SHARE_OPTION);
    }
}

void MoreOptionsMenu::AddCoins(std::int32_t count, std::int32_t option) {
    QUARVEN::Economy::CurrencyManager::CashCurrency().Earn(count);
    velmora::PreferenceStore::Current().SetInt(OptionKey(option), 1);
    velmora::Log::Info("[MoreOptionsMenu] Option " + std::to_string(option) + " paid " +
                       std::to_string(count) + " cash");
}

velmora::Routine MoreOptionsMenu::RefreshAfterReturn() {
    co_await velmora::WaitForSeconds(REFRESH_SECONDS);
    UpdateShareOptions();
}

void MoreOptionsMenu::UpdateShareOptions() {
    std::size_t rewarded = 0;
    for (std::size_t i = 0; i < coinsIcons.size(); ++i) {
        const bool paid = IsOptionRewarded(static_cast<std::int32_t>(i));
        rewarded += paid ? 1 : 0;
        const velmora::Color colour = paid ? checkedColor : defaultColor;
        if (coinsIcons[i]) {
            coinsIcons[i]->SetSprite(paid ? checkedSprite : coinSprite);
            coinsIcons[i]->SetColor(colour);
        }
        if (i < coinsTexts.size() && coinsTexts[i]) {
            coinsTexts[i]->SetColor(colour);
        }
    }
    if (!coinsIcons.empty() && rewarded == coinsIcons.size()) {
        SetActiveOption(1);
    }
}

// --- Rating ------------------------------------------------------------------------------------

void MoreOptionsMenu::RateGame() {
    velmora::UrlOpener::Current().OpenURL(RatingLink(velmora::Application::platform()));
}

std::string MoreOptionsMenu::RatingLink(velmora::RuntimePlatform platform) {
    if (platform == velmora::RuntimePlatform::IPhone) {
        return std::string(APP_STORE_LINK);
    }
    return "market://details?id=" + std::string(APPLICATION_ID);
}
