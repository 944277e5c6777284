// The store screen's build: its description instantiated into the screen, the balances, the
// offers' amounts, their two looks and their buttons.
#include "services/GameStoreManager.h"

#include <string>

#include "core/LoadingViewAnimatino.h"
#include "garage/CurrencyBalanceView.h"
#include "garage/GameCash.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "services/GameStoreFreeRewardsManager.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/NavigationButtons.h"

using velmora::GameObject;
using velmora::ui::Button;
using velmora::ui::ViewBinding;
using velmora::ui::ViewLibrary;
using RewardType = GameStoreFreeRewardsManager::RewardType;

namespace {

constexpr std::string_view VIEW = "StoreScreen";

Button* BindButton(ViewBinding& view, const std::string& path, velmora::ui::ClickKind kind) {
    Button* button = view.Get<Button>(path);
    if (button != nullptr) {
        button->clickKind = kind;
        button->gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
    }
    return button;
}

// One offer card: its amount, the watch button of the inviting look and the busy button of the
// not-ready look.
void BindOffer(ViewBinding& view, const std::string& card, RewardType type, std::int32_t amount,
               GameStoreFreeRewardsManager& offers) {
    if (auto* text = view.Get<velmora::ui::Text>(card + "/Amount")) {
        text->SetText(GameCash::BeautifyPrice(amount));
    }
    GameStoreFreeRewardsManager* manager = &offers;
    if (Button* watch = BindButton(view, card + "/Watch Button", velmora::ui::ClickKind::Press)) {
        watch->onClick.Add([manager, type] { manager->RewardForAD(type); });
        offers.defaultMessageViews.emplace_back(watch->gameObject());
    }
    if (Button* wait =
            BindButton(view, card + "/Not Ready Button", velmora::ui::ClickKind::Press)) {
        wait->onClick.Add([manager, type] { manager->AdNotReadyPressed(type); });
        offers.adNotReadyMessageViews.emplace_back(wait->gameObject());
    }
    if (GameObject* busy = view.Find(card + "/Not Ready Button/Busy")) {
        auto& spinner = busy->AddComponent<LoadingViewAnimatino>();
        view.Bind(card + "/Not Ready Button/Busy/Fill", spinner.loadingIcon);
    }
}

}  // namespace

void GameStoreManager::Awake() {
    instance = *this;
}

GameStoreManager& GameStoreManager::Build(GameObject& screen) {
    auto& store = screen.AddComponent<GameStoreManager>();
    auto& offers = screen.AddComponent<GameStoreFreeRewardsManager>();
    store.freeRewards = offers;
    const auto description = ViewLibrary::Load(VIEW);
    if (!description || !ViewLibrary::InstantiateInto(VIEW, screen)) {
        return store;
    }
    ViewBinding view(screen, *description);
    if (GameObject* cash = view.Find("Cash Balance")) {
        view.Bind("Cash Balance/Amount",
                  cash->AddComponent<QUARVEN::Economy::CashCurrencyBalanceView1>().balanceText);
    }
    if (GameObject* gold = view.Find("Gold Balance")) {
        view.Bind("Gold Balance/Amount",
                  gold->AddComponent<QUARVEN::Economy::GoldCurrencyBalanceView>().balanceText);
    }
    if (Button* back = BindButton(view, "Back Button", velmora::ui::ClickKind::Back)) {
        back->gameObject().AddComponent<QUARVEN::UISystem::UIBackButton>();
    }
    BindOffer(view, "Cash Offer", RewardType::MainCash,
              GameStoreFreeRewardsManager::MAIN_CASH_REWARD, offers);
    BindOffer(view, "Gold Offer", RewardType::PremiumCash,
              GameStoreFreeRewardsManager::PREMIUM_CASH_REWARD, offers);
    return store;
}
