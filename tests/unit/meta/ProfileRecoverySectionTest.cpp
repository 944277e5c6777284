// The profile page's recovery code section with the fake game services: signed out it says so and
// its buttons are disabled; a code is made (busy meanwhile), shown large, copied, never logged, and
// shown again on a later visit only while the services say it is usable; a code entered in the
// popup signs in, and the page then shows the merged progress; a wrong code says so.
#include "meta/ProfileRecoverySection.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "garage/AllVehicles.h"
#include "meta/MyProfileManager.h"
#include "persistence/GameServicesManager.h"
#include "persistence/SavedGameData.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/services/Clipboard.h"
#include "platform/services/FakeGameServicesClient.h"
#include "platform/services/ServiceSlot.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "services/AnalyticsManager.h"
#include "ui/InputPopup.h"
#include "ui/PopupManager.h"
#include "ui/UiTemplates.h"
#include "ui/ViewKit.h"
#include "unit/meta/MetaViewTest.h"
#include "unit/persistence/GameServicesTestSupport.h"

namespace {

using velmora::FakeGameServicesClient;
using velmora::GameObject;
using State = ProfileRecoverySection::State;

// The fake's services, with the answer of a code being made held until the test lets it go.
class HeldCodes final : public velmora::testing::ForwardingGameServicesClient {
public:
    using ForwardingGameServicesClient::ForwardingGameServicesClient;
    void CreateRecoveryCode(RecoveryCodeCallback onCreated) override {
        if (!holdCodes) {
            inner_.CreateRecoveryCode(std::move(onCreated));
            return;
        }
        held = [this, onCreated = std::move(onCreated)] { inner_.CreateRecoveryCode(onCreated); };
    }

    bool holdCodes = false;
    std::function<void()> held;
};

class ProfileRecoverySectionTest : public MetaViewTest {
protected:
    void SetUp() override {
        MetaViewTest::SetUp();
        GameServicesManager::hasCompletedTasks = false;
        velmora::testing::RegisterCashCars({19, 3, 7});
        GameObject::Create("Analytics").AddComponent<AnalyticsManager>();
        QUARVEN::UISystem::RegisterUiTemplates();
        velmora::Object::Instantiate(QUARVEN::UISystem::POPUP_MANAGER);
        store.SetInt("MAIN_CASH_COUNT", 7000);
        store.SetInt("PURCHASED_3", 1);
        services.initialized = true;
        GameObject::Create("Game Services Manager").AddComponent<GameServicesManager>();
    }
    void TearDown() override {
        GameServicesManager::hasCompletedTasks = false;
        MetaViewTest::TearDown();
    }

    // The page shown in a place of its own; its section.
    ProfileRecoverySection& ShowPage() {
        GameObject& place = GameObject::Create("Settings Page");
        page = &MyProfileManager::Build(place.transform());
        section = page->GetComponentInChildren<ProfileRecoverySection>(true);
        EXPECT_NE(section, nullptr);
        Seconds(0.1);
        return *section;
    }
    void HideAndShowAgain() {
        section->gameObject().SetActive(false);
        section->gameObject().SetActive(true);
        Seconds(0.1);
    }

    static std::string Shown(const velmora::Ref<velmora::ui::Text>& label) {
        return label && label->gameObject().activeInHierarchy() ? std::string(label->text())
                                                                : "(hidden)";
    }
    static bool Pressable(const velmora::Ref<velmora::ui::Button>& button) {
        return button && button->gameObject().activeInHierarchy() && button->interactable();
    }
    static std::string Term(std::string_view term) { return QUARVEN::UISystem::Translate(term); }

    // Types `code` in the popup the enter button opens and confirms it.
    void EnterInPopup(ProfileRecoverySection& shown, const std::string& code) {
        shown.enterButton->onClick.Raise();
        Seconds(0.5);
        InputPopup* popup = velmora::Object::FindObjectOfType<InputPopup>();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->inputField);
        popup->inputField->SetText(code);
        popup->PopupConfirmButtonClicked();
        Seconds(GameServicesManager::SIGN_IN_WAIT_SECONDS + 0.5);
    }

    FakeGameServicesClient services;
    HeldCodes client{services};
    velmora::ScopedService<velmora::GameServicesClient> installed{client};
    velmora::MemoryClipboard clipboard;
    velmora::ScopedService<velmora::Clipboard> clipboardSlot{clipboard};
    velmora::LogCapture log;
    MyProfileManager* page = nullptr;
    ProfileRecoverySection* section = nullptr;
};

TEST_F(ProfileRecoverySectionTest, SignedOutTheSectionSaysSoAndItsButtonsAreDisabled) {
    services.initialized = false;
    ProfileRecoverySection& shown = ShowPage();
    EXPECT_EQ(shown.state(), State::SignedOut);
    EXPECT_EQ(Shown(shown.helpText), Term(ProfileRecoverySection::SIGNED_OUT_TERM));
    EXPECT_FALSE(Pressable(shown.makeButton));
    EXPECT_FALSE(Pressable(shown.enterButton));
    EXPECT_EQ(Shown(shown.codeText), "(hidden)");
    EXPECT_FALSE(Pressable(shown.copyButton));
    shown.MakeCodeClicked();
    EXPECT_EQ(shown.state(), State::SignedOut) << "a press from code does nothing either";
}

TEST_F(ProfileRecoverySectionTest, AMadeCodeIsShownCopiedNeverLoggedAndForgottenOnceUsed) {
    client.holdCodes = true;
    ProfileRecoverySection& shown = ShowPage();
    ASSERT_EQ(shown.state(), State::Ready);
    EXPECT_EQ(Shown(shown.helpText), Term(ProfileRecoverySection::READY_TERM));
    shown.makeButton->onClick.Raise();
    EXPECT_EQ(shown.state(), State::Making);
    EXPECT_TRUE(shown.busyView->activeInHierarchy());
    EXPECT_FALSE(Pressable(shown.makeButton));
    EXPECT_FALSE(Pressable(shown.enterButton));
    ASSERT_TRUE(client.held);
    client.held();

    EXPECT_EQ(shown.state(), State::ShowingCode);
    EXPECT_FALSE(shown.busyView->activeInHierarchy());
    EXPECT_EQ(Shown(shown.codeText), services.recoveryCode);
    EXPECT_EQ(Shown(shown.helpText), Term(ProfileRecoverySection::CODE_TERM));
    ASSERT_TRUE(Pressable(shown.copyButton));
    shown.copyButton->onClick.Raise();
    EXPECT_EQ(clipboard.Text(), services.recoveryCode);
    EXPECT_EQ(Shown(shown.statusText), Term(ProfileRecoverySection::COPIED_TERM));

    // A later visit shows it again while it is usable, and not once another device used it.
    HideAndShowAgain();
    EXPECT_EQ(Shown(shown.codeText), services.recoveryCode);
    EXPECT_EQ(Shown(shown.statusText), "(hidden)");
    services.recoveryCodeUsable = false;
    HideAndShowAgain();
    EXPECT_EQ(shown.state(), State::Ready);
    EXPECT_EQ(Shown(shown.codeText), "(hidden)");
    EXPECT_EQ(GameServicesManager::RecoveryCode(), "");
    EXPECT_FALSE(log.Contains(services.recoveryCode));
    EXPECT_FALSE(log.Contains("ABCD-EFGH"));
}

TEST_F(ProfileRecoverySectionTest, ACodeThatCannotBeMadeOrCheckedIsNotShown) {
    services.failing.insert(FakeGameServicesClient::Step::RecoveryCode);
    ProfileRecoverySection& shown = ShowPage();
    shown.makeButton->onClick.Raise();
    EXPECT_EQ(shown.state(), State::Ready);
    EXPECT_EQ(Shown(shown.codeText), "(hidden)");
    EXPECT_EQ(Shown(shown.statusText), Term(ProfileRecoverySection::MAKE_FAILED_TERM));

    // A kept code the services cannot confirm now stays hidden: it may have been used.
    store.SetString(GameServicesManager::RECOVERY_CODE_KEY, services.recoveryCode);
    HideAndShowAgain();
    EXPECT_EQ(shown.state(), State::Ready);
    EXPECT_EQ(Shown(shown.codeText), "(hidden)");
}

TEST_F(ProfileRecoverySectionTest, AnEnteredCodeBringsTheOtherDevicesProgressAndThePageShowsIt) {
    SavedGameData cloud;
    cloud.mainCoinsCount = 20000;
    cloud.carsIDs = {7};
    cloud.levelsA[1] = true;
    velmora::SavedGameVersion& slot = services.slots["Velmora_Main"];
    slot.game = velmora::SavedGame::Named("Velmora_Main");
    slot.game.revision = 4;
    slot.data = cloud.ToJson();

    ProfileRecoverySection& shown = ShowPage();
    const int owned = AnalyticsManager::Instance()->GetOwnedVehiclesCount();
    EXPECT_EQ(Shown(page->carsUnlockedText), "CARS UNLOCKED " + std::to_string(owned));
    EnterInPopup(shown, "  " + services.recoveryCode + " ");

    EXPECT_EQ(shown.state(), State::Ready);
    EXPECT_EQ(Shown(shown.statusText), Term(ProfileRecoverySection::MOVED_TERM));
    EXPECT_EQ(store.GetInt("MAIN_CASH_COUNT", 0), 20000);
    EXPECT_EQ(store.GetInt("PURCHASED_7", 0), 1);
    EXPECT_EQ(Shown(page->carsUnlockedText), "CARS UNLOCKED " + std::to_string(owned + 1));
    EXPECT_TRUE(GameServicesManager::hasCompletedTasks);
    EXPECT_FALSE(log.Contains(services.recoveryCode));
}

TEST_F(ProfileRecoverySectionTest, AWrongCodeSaysSoAndMovesNothing) {
    ProfileRecoverySection& shown = ShowPage();
    EnterInPopup(shown, "1-AAAA-AAAA-AAAA-AAAA");
    EXPECT_NE(shown.state(), State::SigningIn);
    EXPECT_EQ(Shown(shown.statusText), Term(ProfileRecoverySection::WRONG_CODE_TERM));
    EXPECT_EQ(store.GetInt("MAIN_CASH_COUNT", 0), 7000);
}

}  // namespace
