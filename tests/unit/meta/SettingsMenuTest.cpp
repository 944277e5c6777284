// The main menu's settings screen built from its description under a real screen manager: the
// defaults written back on a first opening, every setting stored and (for the frame rate and the
// quality) applied through the game manager at once, the marks following, back navigation over
// the sub-pages, the profile entry while signed out, the privacy options through the consent
// service, the pages and the support mail through the URL opener, and the language list
// switching every open text.
#include "meta/SettingsMenu.h"

#include <gtest/gtest.h>

#include <unistd.h>  // getpid

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/GameManager.h"
#include "meta/LanguageSettingsPopup.h"
#include "persistence/GameServicesManager.h"
#include "platform/localization/LocalizationService.h"
#include "platform/render/RenderSettings.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/FakeConsentSdk.h"
#include "platform/services/FakeGameServicesClient.h"
#include "platform/services/FakeUrlOpener.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiQuery.h"
#include "ui/BackNavigation.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

namespace {

using QUARVEN::UISystem::UIManager;
using QUARVEN::UISystem::UIScreen;
using velmora::GameObject;

constexpr double FRAME_SECONDS = 1.0 / 60.0;

class SettingsMenuTest : public ::testing::Test {
public:
    void SetUp() override {
        velmora::Screen::SetSize(1280, 720);
        ASSERT_TRUE(
            velmora::LocalizationService::Instance().Initialize(VELMORA_TEST_LOCALISATION_DIR));
        GameObject::Create("Game Manager").AddComponent<GameManager>();
        GameObject::Create("Game Services Manager").AddComponent<GameServicesManager>();
        // The main scene's way: the screens under one canvas, the manager added last.
        GameObject& root = velmora::ui::UiFactory::CreateCanvas("UI Manager").gameObject();
        root.SetActive(false);
        auto& home = velmora::ui::UiFactory::CreateRect("Home Screen", root.transform());
        home.gameObject().AddComponent<velmora::ui::CanvasGroup>();
        homeScreen = &home.gameObject().AddComponent<UIScreen>();
        menu = SettingsMenu::Build(root.transform());
        ASSERT_NE(menu, nullptr);
        manager = &root.AddComponent<UIManager>();
        manager->mainScreen = homeScreen;
        manager->enableSystemBackPress = true;
        root.SetActive(true);
        Frames(2);
        manager->OpenScreen(menu->GetComponent<UIScreen>());
        Frames(40);
    }
    void TearDown() override {
        velmora::LocalizationService::Instance().SetCurrentLanguage("English");
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(FRAME_SECONDS);
        }
    }
    // A tap on a visible button or toggle, as a finger does.
    void Press(std::string_view selector) {
        const auto widget = velmora::ui::UiQuery::Find(selector);
        ASSERT_TRUE(widget.has_value()) << selector << " is not on the screen";
        if (auto* toggle = widget->object->GetComponent<velmora::ui::Toggle>()) {
            toggle->SetIsOn(!toggle->isOn());
        } else {
            auto* button = widget->object->GetComponent<velmora::ui::Button>();
            ASSERT_NE(button, nullptr) << selector;
            button->Press();
        }
        Frames(2);
    }
    static bool Shown(const velmora::Ref<GameObject>& page) {
        return page && page->activeInHierarchy();
    }
    std::string TextOf(std::string_view path) const {
        const auto widget = velmora::ui::UiQuery::Find(path);
        return widget ? widget->text : std::string("<not shown>");
    }
    bool FirstPageShown() const { return menu->MainElements->gameObject().activeInHierarchy(); }

    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore storeScope{store};
    velmora::FakeUrlOpener opener;
    velmora::ScopedService<velmora::UrlOpener> openerScope{opener};
    velmora::FakeConsentSdk consent;
    velmora::ScopedService<velmora::ConsentSdk> consentScope{consent};
    velmora::FakeGameServicesClient services;
    velmora::ScopedService<velmora::GameServicesClient> servicesScope{services};
    velmora::Runtime runtime;
    SettingsMenu* menu = nullptr;
    UIManager* manager = nullptr;
    UIScreen* homeScreen = nullptr;
};

TEST_F(SettingsMenuTest, AFirstOpeningWritesTheDefaultsBackAndShowsThem) {
    EXPECT_EQ(store.GetInt("GAME_TARGET_FRAMERATE", -1), 0);
    EXPECT_EQ(store.GetInt("GAME_QUALITY_LEVEL", -1), 0);
    EXPECT_EQ(store.GetInt("DRIVING_CONTROLLER_TYPE", -1), 0);
    EXPECT_EQ(store.GetInt("DRIVING_CONTROLLER_PEDAL_TYPE", -1), 0);
    EXPECT_EQ(velmora::Application::targetFrameRate(), 30);
    EXPECT_EQ(velmora::Application::vSyncCount(), 2);
    EXPECT_TRUE(menu->fogToggle->isOn());
    EXPECT_EQ(menu->VoiceEffectsCheckImage->sprite(), menu->CheckIconSprite);
    EXPECT_EQ(menu->VibrationCheckImage->sprite(), menu->CheckIconSprite);
    EXPECT_EQ(menu->LowQualityRadioButtonIcon->sprite(), menu->RadioButtonOn);
    EXPECT_EQ(menu->HighQualityRadioButtonIcon->sprite(), menu->RadioButtonOff);
    EXPECT_TRUE(menu->SteeringWheelController->enabled());
    EXPECT_TRUE(menu->PedalSliderController->enabled());
    EXPECT_FALSE(menu->PedalSimpleController->enabled());
    EXPECT_EQ(menu->FPS30Image->sprite(), menu->filledRectangle);
    EXPECT_FALSE(menu->HighBatteryUse->activeSelf());
}

TEST_F(SettingsMenuTest, EverySettingIsStoredAtOnceAndItsViewFollows) {
    struct Case {
        const char* tab;
        const char* button;
        const char* key;
        int stored;
        std::function<void(SettingsMenuTest&)> applied;
    };
    const Case cases[] = {
        {"Graphics Tab", "FPS 60", "GAME_TARGET_FRAMERATE", 1,
         [](SettingsMenuTest& t) {
             EXPECT_EQ(velmora::Application::targetFrameRate(), 60);
             EXPECT_EQ(velmora::Application::vSyncCount(), 1);
             EXPECT_TRUE(t.menu->HighBatteryUse->activeInHierarchy());
             EXPECT_EQ(t.menu->FPS60Image->sprite(), t.menu->filledRectangle);
             EXPECT_EQ(t.menu->FPS30Image->sprite(), t.menu->outlinedRectangle);
             EXPECT_EQ(t.menu->FPS60Text->color(), t.menu->blackColor);
             EXPECT_EQ(t.menu->FPS30Text->color(), t.menu->whiteColor);
         }},
        {"Graphics Tab", "FPS 30", "GAME_TARGET_FRAMERATE", 0,
         [](SettingsMenuTest& t) {
             EXPECT_EQ(velmora::Application::targetFrameRate(), 30);
             EXPECT_FALSE(t.menu->HighBatteryUse->activeSelf());
         }},
        {"Graphics Tab", "High Quality", "GAME_QUALITY_LEVEL", 2,
         [](SettingsMenuTest& t) {
             EXPECT_EQ(velmora::Application::qualityLevel(), 2);
             EXPECT_EQ(t.menu->HighQualityRadioButtonIcon->sprite(), t.menu->RadioButtonOn);
             EXPECT_EQ(t.menu->LowQualityRadioButtonIcon->sprite(), t.menu->RadioButtonOff);
         }},
        {"Graphics Tab", "Medium Quality", "GAME_QUALITY_LEVEL", 1,
         [](SettingsMenuTest&) { EXPECT_EQ(velmora::Application::qualityLevel(), 1); }},
        {"Graphics Tab", "Fog Toggle", "GAME_FOG", 0,
         // Stored only: the main scene's own fog is never switched by the setting.
         [](SettingsMenuTest&) { EXPECT_FALSE(velmora::RenderSettings::fog); }},
        {"Controls Tab", "Tilt", "DRIVING_CONTROLLER_TYPE", 2,
         [](SettingsMenuTest& t) {
             EXPECT_TRUE(t.menu->AccelerometerController->enabled());
             EXPECT_FALSE(t.menu->SteeringWheelController->enabled());
             EXPECT_FALSE(t.menu->ButtonsController->enabled());
         }},
        {"Controls Tab", "Buttons", "DRIVING_CONTROLLER_TYPE", 1,
         [](SettingsMenuTest& t) {
             EXPECT_TRUE(t.menu->ButtonsController->enabled());
             EXPECT_FALSE(t.menu->AccelerometerController->enabled());
         }},
        {"Controls Tab", "Simple Pedal", "DRIVING_CONTROLLER_PEDAL_TYPE", 1,
         [](SettingsMenuTest& t) {
             EXPECT_TRUE(t.menu->PedalSimpleController->enabled());
             EXPECT_FALSE(t.menu->PedalSliderController->enabled());
         }},
        {"Sound Tab", "Voice Effects", "VOICE_EFFECTS_ENABLED", 0,
         [](SettingsMenuTest& t) {
             EXPECT_EQ(t.menu->VoiceEffectsCheckImage->sprite(), t.menu->RadioButtonOff);
             EXPECT_EQ(t.menu->VibrationCheckImage->sprite(), t.menu->CheckIconSprite);
         }},
        {"Sound Tab", "Voice Effects", "VOICE_EFFECTS_ENABLED", 1,
         [](SettingsMenuTest& t) {
             EXPECT_EQ(t.menu->VoiceEffectsCheckImage->sprite(), t.menu->CheckIconSprite);
         }},
        {"Sound Tab", "Vibration", "VIBRATION_ENABLED", 0,
         [](SettingsMenuTest& t) {
             EXPECT_EQ(t.menu->VibrationCheckImage->sprite(), t.menu->RadioButtonOff);
         }},
    };
    velmora::RenderSettings::fog = false;
    Press("General Settings Button");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " -> " + c.key);
        Press(c.tab);
        Press(c.button);
        EXPECT_EQ(store.GetInt(c.key, -1), c.stored);
        c.applied(*this);
    }
}

TEST_F(SettingsMenuTest, ATabShowsItsOwnPageAndColoursItsButton) {
    Press("General Settings Button");
    for (int tab = 0; tab < 3; ++tab) {
        menu->GeneralSettings(tab);
        for (int other = 0; other < 3; ++other) {
            const auto index = static_cast<std::size_t>(other);
            EXPECT_EQ(Shown(menu->GeneralContents[index]), other == tab) << tab << "/" << other;
            EXPECT_EQ(menu->GeneralButtonsTexts[index]->color(),
                      other == tab ? menu->activeColor : menu->inactiveColor);
            EXPECT_EQ(menu->GeneralButtonsImages[index]->color(),
                      other == tab ? menu->activeColor : menu->inactiveColor);
        }
    }
}

TEST_F(SettingsMenuTest, BackFromASubPageReturnsToTheFirstPageAndFromThereLeavesTheScreen) {
    struct Case {
        const char* entry;
        bool useSystemBack;
    };
    const Case cases[] = {{"General Settings Button", false},
                          {"General Settings Button", true},
                          {"About Button", false},
                          {"About Button", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + (c.useSystemBack ? " (system back)" : ""));
        Press(c.entry);
        EXPECT_EQ(menu->getCurrentMenu(), c.entry == std::string_view("About Button")
                                              ? SettingsMenu::ABOUT_OR_PROFILE
                                              : SettingsMenu::GENERAL_SETTINGS);
        EXPECT_FALSE(FirstPageShown());
        if (c.useSystemBack) {
            EXPECT_TRUE(QUARVEN::UISystem::BackNavigation::Dispatch());
        } else {
            Press("Back Button");
        }
        Frames(2);
        EXPECT_EQ(menu->getCurrentMenu(), SettingsMenu::FIRST_PAGE);
        EXPECT_TRUE(FirstPageShown());
        EXPECT_FALSE(Shown(menu->GeneralSettingsContent));
        EXPECT_FALSE(Shown(menu->AboutUsContent));
        EXPECT_EQ(manager->currentActiveScreen.get(), menu->GetComponent<UIScreen>());
    }
    Press("Back Button");
    EXPECT_EQ(manager->currentActiveScreen.get(), homeScreen);
}

TEST_F(SettingsMenuTest, TheProfileWhileSignedOutStartsSignInAndStaysOnTheFirstPage) {
    services.signInSucceeds = false;
    // The manager's own sign-in at start (after its one-second wait) fails first.
    Frames(75);
    EXPECT_TRUE(Shown(menu->signInRequiredMyProfileView));
    EXPECT_FALSE(Shown(menu->defaultMyProfileView));
    const int callsBefore = services.initializeCalls;
    Press("Profile Button");
    // The sign-in routine waits a second before it asks the services.
    Frames(75);
    EXPECT_EQ(services.initializeCalls, callsBefore + 1);
    EXPECT_EQ(menu->getCurrentMenu(), SettingsMenu::FIRST_PAGE);
    EXPECT_TRUE(FirstPageShown());

    // Signed in: the entry changes its look when the services report, and opens the page.
    services.signInSucceeds = true;
    services.Initialize();
    GameServicesManager::OnGameServicesCompletedTasks.Raise(true);
    EXPECT_TRUE(Shown(menu->defaultMyProfileView));
    EXPECT_FALSE(Shown(menu->signInRequiredMyProfileView));
    Press("Profile Button");
    EXPECT_EQ(menu->getCurrentMenu(), SettingsMenu::ABOUT_OR_PROFILE);
    EXPECT_TRUE(Shown(menu->MyProfileContent));
    // The page shows the stored nickname (a synchronisation takes the services' name).
    EXPECT_EQ(TextOf("My Profile Content/My Profile/Player Nick Name"),
              store.GetString("USER_NICKNAME", "Player").value_or("Player"));
}

TEST_F(SettingsMenuTest, ThePrivacyOptionsEntryFollowsTheConsentServiceAndLogsAFormError) {
    EXPECT_FALSE(menu->privacyOptionsButton->activeSelf());
    consent.LoadAndShowConsentFormIfRequired([](const std::optional<velmora::ConsentError>&) {});
    ASSERT_TRUE(consent.CompleteForm());
    menu->RefreshPrivacyOptionsButton();
    ASSERT_TRUE(menu->privacyOptionsButton->activeSelf());

    velmora::LogCapture log;
    Frames(2);
    Press("Privacy Options Button");
    EXPECT_EQ(consent.privacyFormRequests, 1);
    ASSERT_TRUE(consent.CompleteForm(velmora::ConsentError{3, "form unavailable"}, true));
    Frames(1);
    EXPECT_EQ(log.Count(velmora::LogLevel::Error,
                        "[SettingsMenu] Privacy options form error: form unavailable"),
              1U);
    // A dismissal without error says nothing.
    Press("Privacy Options Button");
    ASSERT_TRUE(consent.CompleteForm());
    Frames(1);
    EXPECT_EQ(log.Count(velmora::LogLevel::Error, "[SettingsMenu]"), 1U);
}

TEST_F(SettingsMenuTest, TheSupportMailIsEscapedUriDataAfterTheAddressAndSubject) {
    const velmora::DeviceInfo device{"Desktop", "Anna's PC & co", "x86_64", "Linux",
                                     "Linux 6.1 #1 SMP Debian?"};
    EXPECT_EQ(SettingsMenu::SupportMailUrl(device),
              "mailto:support@velmora.example?subject=Velmora&body="
              "Write%20your%20message%20here.%0A%0A%0AMy%20Device%20info%3A%0A"
              "Desktop%3AAnna%27s%20PC%20%26%20co%2Fx86_64%0A"
              "Linux%2C%20Linux%206.1%20%231%20SMP%20Debian%3F");
    // UTF-8 is escaped byte by byte.
    const velmora::DeviceInfo arabic{"Desktop", "\xD8\xB3", "m", "Linux", "L"};
    EXPECT_NE(SettingsMenu::SupportMailUrl(arabic).find("Desktop%3A%D8%B3%2Fm"), std::string::npos);

    Press("Support Button");
    Press("Privacy Policy Button");
    Press("Terms Button");
    ASSERT_EQ(opener.opened.size(), 3U);
    EXPECT_EQ(opener.opened[0], SettingsMenu::SupportMailUrl(velmora::DeviceInfo::Current()));
    EXPECT_EQ(opener.opened[1], SettingsMenu::PRIVACY_PAGE_URL);
    EXPECT_EQ(opener.opened[2], SettingsMenu::TERMS_PAGE_URL);
}

TEST_F(SettingsMenuTest, ALanguageRowSwitchesEveryOpenTextAtOnceAndIsRemembered) {
    EXPECT_EQ(TextOf("General Settings Button/Caption"), "GENERAL SETTINGS");
    Press("Language Button");
    Frames(30);
    auto* popup = GameObject::FindObjectOfType<LanguageSettingsPopup>();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->languages.size(), 5U);
    const auto rowColour = [popup](std::size_t row) {
        return popup->languageOptionsButtons[row]->GetComponent<velmora::ui::Image>()->color();
    };
    EXPECT_EQ(rowColour(0), LanguageSettingsPopup::CURRENT_ROW_COLOUR);
    EXPECT_EQ(rowColour(1), velmora::Color::White);

    Press("Language Options/German");
    EXPECT_EQ(velmora::LocalizationService::Instance().CurrentLanguage(), "German");
    EXPECT_EQ(store.GetString("LOCALIZATION_CURRENT_LANGUAGE", std::nullopt), "German");
    EXPECT_EQ(rowColour(1), LanguageSettingsPopup::CURRENT_ROW_COLOUR);
    EXPECT_EQ(rowColour(0), velmora::Color::White);
    // The settings under the popup and the popup's own title, in German at once.
    EXPECT_EQ(TextOf("General Settings Button/Caption"), "ALLGEMEINE EINSTELLUNGEN");
    EXPECT_EQ(TextOf("Settings Screen/Header"), "EINSTELLUNGEN");
    EXPECT_EQ(TextOf("Language Settings Popup/Card/Title"), "SPRACHE");
    // A text the behaviour set is left as it is.
    EXPECT_EQ(TextOf("My Profile Content/Nickname"), "<not shown>");

    Press("Language Settings Popup/Card/Close Button");
    Frames(30);
    EXPECT_EQ(GameObject::FindObjectOfType<LanguageSettingsPopup>(), nullptr);
    EXPECT_EQ(TextOf("Language Button/Caption"), "SPRACHE");
}

TEST_F(SettingsMenuTest, TheCurrentLanguageAgainChangesNothingAndArabicReadsRightToLeft) {
    Press("Language Button");
    Frames(30);
    auto* popup = GameObject::FindObjectOfType<LanguageSettingsPopup>();
    ASSERT_NE(popup, nullptr);
    int changes = 0;
    const auto counted = velmora::LocalizationService::OnLanguageChanged.Subscribe(
        [&changes](const std::string&) { ++changes; });
    Press("Language Options/English");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(popup->currentLanguage, "English");
    EXPECT_EQ(TextOf("General Settings Button/Caption"), "GENERAL SETTINGS");

    // Only the Arabic row's label carries the right-to-left mark.
    for (std::size_t row = 0; row < popup->languages.size(); ++row) {
        const auto* label =
            popup->languageOptionsButtons[row]->GetComponentInChildren<velmora::ui::Text>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().starts_with("\xE2\x80\x8F"), popup->languages[row] == "Arabic")
            << popup->languages[row];
    }
}

TEST_F(SettingsMenuTest, AServiceWithOneLanguageShowsOneHighlightedRow) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("velmora-one-language-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "languages.json") << R"([{"code": "en", "name": "English"}])";
    velmora::LocalizationService::Instance().Initialize(folder.string());
    Press("Language Button");
    Frames(30);
    auto* popup = GameObject::FindObjectOfType<LanguageSettingsPopup>();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->languageOptionsButtons.size(), 1U);
    EXPECT_EQ(popup->languageOptionsButtons[0]->GetComponent<velmora::ui::Image>()->color(),
              LanguageSettingsPopup::CURRENT_ROW_COLOUR);
    std::filesystem::remove_all(folder);
}

}  // namespace
