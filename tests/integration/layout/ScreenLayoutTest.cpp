// Every screen a player meets, opened as the game opens it and laid out headless at 4:3
// (1024x768), 16:9 (1280x720) and 20:9 (2400x1080): no widget that takes input and no text lies
// outside the screen (where a scroll view's mask clips a widget, only its shown part counts), nor
// does a card or pill that holds one, and no widget that takes input lies under another or under
// a text, beyond a pixel. Pictures may overlap. At 1280x720 each screen also matches its committed
// picture in tests/fixtures/screens within the gallery's tolerance (VELMORA_UPDATE_REFERENCES=1
// writes them). With VELMORA_SCREENSHOT_DIR set, each case also keeps a picture there.
#include <gtest/gtest.h>

#include <unistd.h>  // getpid

#include <algorithm>  // std::max, std::min
#include <cstdlib>    // std::getenv
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "career/GameResultManager.h"
#include "career/LevelsMenu.h"
#include "core/GameLoader.h"
#include "core/StaticVariables.h"
#include "garage/CarSelectionMenu.h"
#include "meta/GameSettingsMenu.h"
#include "meta/GameUpdateScreen.h"
#include "meta/MainSceneController.h"
#include "meta/MyProfileManager.h"
#include "multiplayer/ChatScreenManager.h"
#include "openworld/MapManager.h"
#include "persistence/GameServicesManager.h"
#include "platform/host/HeadlessHost.h"
#include "platform/localization/LocalizationService.h"
#include "platform/net/FakeMultiplayerService.h"
#include "platform/render/Image.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/LocalClock.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/services/FakeGameServicesClient.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/LocalConsentSdk.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/UiTheme.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneRegistry.h"
#include "scenes/GameScenes.h"
#include "services/AnalyticsManager.h"
#include "ui/AlertManager.h"
#include "ui/InputPopup.h"
#include "ui/PopupManager.h"
#include "ui/QuitConfirmation.h"
#include "ui/UIManager.h"
#include "ui/UiTemplates.h"
#include "unit/platform/ui/ScreenshotProbe.h"

namespace velmora {
namespace {

struct ScreenSize {
    int width;
    int height;
};

constexpr ScreenSize SIZES[] = {{1024, 768}, {1280, 720}, {2400, 1080}};
// A pixel of rounding either way is not a fault.
constexpr float TOLERANCE = 1.0F;

bool IsUnder(const GameObject& object, const GameObject& root) {
    for (const Transform* at = &object.transform(); at != nullptr; at = at->parent()) {
        if (&at->gameObject() == &root) {
            return true;
        }
    }
    return false;
}

ui::Rect Intersect(const ui::Rect& a, const ui::Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin());
    const float y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax());
    const float y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0F, x1 - x0), std::max(0.0F, y1 - y0)};
}

// The part of the object's rect its masks let through, in screen pixels.
ui::Rect ShownRect(const GameObject& object, const ui::Rect& screenRect) {
    ui::Rect shown = screenRect;
    for (const Transform* at = object.transform().parent(); at != nullptr; at = at->parent()) {
        if (at->gameObject().GetComponent<ui::RectMask2D>() != nullptr) {
            if (const auto* rect = at->gameObject().GetComponent<ui::RectTransform>()) {
                shown = Intersect(shown, rect->screenRect());
            }
        }
    }
    return shown;
}

struct Checked {
    ui::WidgetInfo widget;
    ui::Rect shown;
};

bool RunsOff(const ui::Rect& r, ScreenSize size) {
    return r.xMin() < -TOLERANCE || r.yMin() < -TOLERANCE ||
           r.xMax() > static_cast<float>(size.width) + TOLERANCE ||
           r.yMax() > static_cast<float>(size.height) + TOLERANCE;
}

std::string Span(const ui::Rect& r) {
    return "x " + std::to_string(r.xMin()) + ".." + std::to_string(r.xMax()) + ", y " +
           std::to_string(r.yMin()) + ".." + std::to_string(r.yMax());
}

// The cards and pills (sliced panels) that hold a checked widget: a card cut by the screen's edge
// is a fault even while what it holds still fits.
void PanelFaults(const std::vector<Checked>& checked, const GameObject& root, ScreenSize size,
                 std::vector<std::string>& faults) {
    std::vector<const GameObject*> seen;
    for (const Checked& item : checked) {
        for (const Transform* at = item.widget.object->transform().parent(); at != nullptr;
             at = at->parent()) {
            const GameObject& holder = at->gameObject();
            const auto* image = holder.GetComponent<ui::Image>();
            const auto* rect = holder.GetComponent<ui::RectTransform>();
            if (image != nullptr && rect != nullptr && image->type() == ui::Image::Type::Sliced &&
                std::find(seen.begin(), seen.end(), &holder) == seen.end()) {
                seen.push_back(&holder);
                const ui::Rect shown = ShownRect(holder, rect->screenRect());
                if (RunsOff(shown, size)) {
                    faults.push_back(ui::UiQuery::PathOf(holder) +
                                     " (a panel) runs off the screen: " + Span(shown));
                }
            }
            if (&holder == &root) {
                break;
            }
        }
    }
}

// What is wrong with the layout of the widgets under `root`, one line a fault.
std::vector<std::string> LayoutFaults(const GameObject& root, ScreenSize size) {
    std::vector<Checked> checked;
    for (ui::WidgetInfo& widget : ui::UiQuery::VisibleWidgets()) {
        if (!widget.object || !IsUnder(*widget.object, root)) {
            continue;
        }
        const bool text = widget.kind == "Text" && !widget.text.empty();
        if (!widget.interactable && !text) {
            continue;
        }
        const ui::Rect shown = ShownRect(*widget.object, widget.screenRect);
        if (shown.width <= 0.0F || shown.height <= 0.0F) {
            continue;
        }
        checked.push_back({std::move(widget), shown});
    }
    std::vector<std::string> faults;
    for (const Checked& item : checked) {
        if (RunsOff(item.shown, size)) {
            faults.push_back(item.widget.path + " (" + item.widget.text +
                             ") runs off the screen: " + Span(item.shown));
        }
    }
    PanelFaults(checked, root, size, faults);
    for (std::size_t i = 0; i < checked.size(); ++i) {
        for (std::size_t j = 0; j < checked.size(); ++j) {
            const Checked& under = checked[i];
            const Checked& over = checked[j];
            if (i == j || !under.widget.interactable || (over.widget.interactable && j < i)) {
                continue;
            }
            // A widget's own label or icon lies on it by design.
            if (IsUnder(*over.widget.object, *under.widget.object) ||
                IsUnder(*under.widget.object, *over.widget.object)) {
                continue;
            }
            const ui::Rect both = Intersect(under.shown, over.shown);
            if (both.width > TOLERANCE && both.height > TOLERANCE) {
                faults.push_back(under.widget.path + " lies under " + over.widget.path + " (" +
                                 over.widget.text + "): " + std::to_string(both.width) + " x " +
                                 std::to_string(both.height) + " px");
            }
        }
    }
    return faults;
}

class ScreenLayoutTest;

struct ScreenCase {
    const char* name;
    // Opens the screen and returns the object whose widgets make it up.
    std::function<GameObject*(ScreenLayoutTest&)> open;
};

class ScreenLayoutTest : public ::testing::TestWithParam<std::tuple<std::size_t, ScreenSize>> {
public:
    void SetUp() override {
        ASSERT_TRUE(LocalizationService::Instance().Initialize(VELMORA_TEST_LOCALISATION_DIR));
        previousContent_ = Application::contentPath();
        Application::SetContentPath(VELMORA_BUILT_CONTENT);
        const ScreenSize size = std::get<1>(GetParam());
        host = std::make_unique<HeadlessHost>(runtime, size.width, size.height);
        scenes::RegisterGameScenes();
        QUARVEN::UISystem::RegisterUiTemplates();
        // Every gift is claimed: the daily calendar opens over the main menu only in its own case.
        store.SetInt("LAST_REWARD", 28);
        // Each case draws from the same random state, however many ran before it in the process.
        Random::InitState(0x5eed);
    }
    void TearDown() override {
        gameServicesSlot.reset();
        gameServices.reset();
        roomsService.reset();
        ad.reset();
        network.reset();
        consent.reset();
        if (!consentFolder.empty()) {
            std::filesystem::remove_all(consentFolder);
        }
        host.reset();
        Application::SetContentPath(previousContent_);
    }

    void Run(double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) {
            for (auto& client : roomClients) {
                client->Service();
            }
            ASSERT_TRUE(host->StepFrame());
        }
    }

    // Players of the fake rooms service, each with a room of `players` of `limit` players, and
    // this player's client installed after them.
    void HostRooms(const std::vector<std::tuple<std::string, int, int>>& hosted) {
        rooms = std::make_unique<FakeRoomsNetwork>();
        const auto client = [this] {
            auto& made =
                *roomClients.emplace_back(std::make_unique<FakeMultiplayerService>(*rooms));
            made.SetGameVersion("2");
            made.ConnectUsingSettings();
            made.Service();
            return &made;
        };
        for (const auto& [name, players, limit] : hosted) {
            client()->CreateRoom(name, RoomOptions{.maxPlayers = limit});
            for (int joined = 1; joined < players; ++joined) {
                client()->JoinRoom(name);
            }
        }
        FakeMultiplayerService& local =
            *roomClients.emplace_back(std::make_unique<FakeMultiplayerService>(*rooms));
        roomsService.emplace(local);
    }

    GameObject* OpenScene(std::string_view name, double seconds) {
        const auto index = SceneManager::FindIndex(name);
        EXPECT_TRUE(index.has_value()) << name;
        if (!index) {
            return nullptr;
        }
        SceneManager::LoadScene(*index);
        Run(seconds);
        return nullptr;
    }

    static GameObject* Named(std::string_view name) {
        GameObject* found = GameObject::Find(name);
        EXPECT_NE(found, nullptr) << "nothing is named " << name;
        return found;
    }

    GameObject* OpenLevelList(std::int32_t mode) {
        OpenScene("main", 1.0);
        Press("Start Button");
        Run(0.6);
        auto* menu = GameObject::FindObjectOfType<LevelsMenu>();
        EXPECT_NE(menu, nullptr);
        if (menu == nullptr) {
            return nullptr;
        }
        menu->ModeSelected(mode);
        // The longest scroll to a cell takes 2.3 s.
        Run(2.5);
        return &menu->gameObject();
    }

    GameObject* OpenResult(bool win, double seconds) {
        GameResultManager& view = GameResultManager::Build(nullptr);
        view.ShowResult(win ? GameResultManager::GameResult{true, 0, 0, 1, 42.0F, 500}
                            : GameResultManager::GameResult{false, 1, 9, 3, 125.0F, 0});
        Run(seconds);
        return &view.gameObject();
    }

    void Press(std::string_view selector) {
        const auto widget = ui::UiQuery::Find(selector);
        ASSERT_TRUE(widget.has_value()) << selector;
        auto* button = widget->object->GetComponent<ui::Button>();
        ASSERT_NE(button, nullptr) << selector;
        button->Press();
    }

    // The profile page in a place the size of the settings menu's, with a year of play behind it.
    GameObject* OpenProfile() {
        store.SetString("USER_NICKNAME", "Night Driver");
        store.SetInt("ANALYTICS_TOTAL_CASH_EARNED", 1250000);
        store.SetFloat("ANALYTICS_TOTAL_DRIVEN_DISTANCE", 842650.0F);
        store.SetFloat("ANALYTICS_TOTAL_TIME_SPENT_ON_GAME", 362000.0F);
        GameObject::Create("Analytics").AddComponent<AnalyticsManager>();
        ui::Canvas& canvas = ui::UiFactory::CreateCanvas("Profile Canvas");
        ui::Image& well = ui::UiFactory::CreateImage("Well", canvas.transform(),
                                                     ui::UiTheme::palette().background);
        well.rectTransform().Stretch();
        ui::RectTransform& place = ui::UiFactory::CreateRect("Profile Place", canvas.transform());
        place.SetSizeDelta({1520.0F, 700.0F});
        MyProfileManager::Build(place.transform());
        Run(0.2);
        return &canvas.gameObject();
    }

    // The open world's car put at `position` facing `heading`, in map region `region`, and the
    // view settled behind it.
    void PutCar(const Vector3& position, float heading, int region) {
        VehicleSceneRegistry* registry = VehicleSceneRegistry::Instance();
        VehicleController* car = registry != nullptr ? registry->activePlayerVehicle() : nullptr;
        ASSERT_NE(car, nullptr);
        car->Transport(position, Quaternion::Euler(0.0F, heading, 0.0F));
        if (MapManager* map = MapManager::Instance()) {
            map->activeMapIndex = region;
            map->EnableMap(region);
        }
        Run(1.5);
    }

    // The garage screen from the main menu's Cars button, its pictures loaded.
    GameObject* OpenCarSelection() {
        OpenScene("main", 1.0);
        Press("Cars Button");
        Run(1.5);
        return Named(CarSelectionMenu::SCREEN_NAME);
    }

    MemoryPreferenceStore store;
    ScopedPreferenceStore storeScope{store};
    Runtime runtime;
    std::unique_ptr<HeadlessHost> host;
    // The services of the screens they show.
    std::filesystem::path consentFolder;
    std::unique_ptr<LocalConsentSdk> consent;
    std::unique_ptr<LocalAdNetwork> network;
    std::unique_ptr<RewardedAd> ad;
    std::unique_ptr<FakeGameServicesClient> gameServices;
    std::optional<ScopedService<GameServicesClient>> gameServicesSlot;
    std::unique_ptr<FakeRoomsNetwork> rooms;
    std::vector<std::unique_ptr<FakeMultiplayerService>> roomClients;
    std::optional<ScopedService<MultiplayerService>> roomsService;

private:
    std::filesystem::path previousContent_;
};

const ScreenCase CASES[] = {
    {"BootAgeForm",
     [](ScreenLayoutTest& t) {
         t.OpenScene("boot", 0.5);
         return ScreenLayoutTest::Named("BootCanvas");
     }},
    {"Consent",
     [](ScreenLayoutTest& t) -> GameObject* {
         LocalConsentSettings settings;
         settings.folder = std::filesystem::temp_directory_path() /
                           ("velmora-layout-consent-" + std::to_string(::getpid()));
         std::filesystem::remove_all(settings.folder);
         t.consentFolder = settings.folder;
         t.consent = std::make_unique<LocalConsentSdk>(settings);
         t.consent->LoadAndShowConsentFormIfRequired([](const std::optional<ConsentError>&) {});
         t.Run(0.2);
         return ScreenLayoutTest::Named(LocalConsentSdk::FORM_OBJECT_NAME);
     }},
    {"LoadingView",
     [](ScreenLayoutTest& t) {
         t.OpenScene("loading", 1.0);
         return &GameObject::FindObjectOfType<GameLoader>()->gameObject();
     }},
    {"MainMenu",
     [](ScreenLayoutTest& t) {
         t.OpenScene("main", 1.0);
         return ScreenLayoutTest::Named("Main Menu Screen");
     }},
    {"ModeChooser",
     [](ScreenLayoutTest& t) {
         t.OpenScene("main", 1.0);
         t.Press("Game Mode Button");
         t.Run(0.4);
         return ScreenLayoutTest::Named("Game Mode Chooser");
     }},
    {"SignInRequired",
     [](ScreenLayoutTest& t) {
         t.OpenScene("main", 1.0);
         MainSceneController::Instance()->ShowSignInRequired();
         t.Run(0.4);
         return ScreenLayoutTest::Named("Sign In Required View");
     }},
    {"Settings",
     [](ScreenLayoutTest& t) {
         t.OpenScene("main", 1.0);
         t.Press("Settings Button");
         t.Run(0.6);
         return ScreenLayoutTest::Named("Settings Screen");
     }},
    {"SettingsGraphics",
     [](ScreenLayoutTest& t) {
         t.OpenScene("main", 1.0);
         t.Press("Settings Button");
         t.Run(0.6);
         t.Press("General Settings Button");
         t.Run(0.3);
         return ScreenLayoutTest::Named("Settings Screen");
     }},
    {"SettingsLanguage",
     [](ScreenLayoutTest& t) {
         t.OpenScene("main", 1.0);
         t.Press("Settings Button");
         t.Run(0.6);
         t.Press("Language Button");
         t.Run(0.6);
         return ScreenLayoutTest::Named("Language Settings Popup");
     }},
    {"SettingsArabic",
     [](ScreenLayoutTest& t) {
         // Mirrored: the back arrow and the about entry's forward triangle point the other way,
         // the other icons and the texts keep their look.
         EXPECT_TRUE(LocalizationService::Instance().SetCurrentLanguage("Arabic"));
         t.OpenScene("main", 1.0);
         t.Press("Settings Button");
         t.Run(0.6);
         return ScreenLayoutTest::Named("Settings Screen");
     }},
    {"MoreOptions",
     [](ScreenLayoutTest& t) {
         t.OpenScene("main", 1.0);
         t.Press("More Button");
         t.Run(0.8);
         return ScreenLayoutTest::Named("More Options Menu");
     }},
    {"MoreOptionsRate",
     [](ScreenLayoutTest& t) {
         t.OpenScene("main", 1.0);
         t.Press("More Button");
         t.Run(0.8);
         t.Press("Rate Tab");
         t.Run(0.2);
         return ScreenLayoutTest::Named("More Options Menu");
     }},
    {"Profile", [](ScreenLayoutTest& t) { return t.OpenProfile(); }},
    {"ProfileRecoveryCode",
     [](ScreenLayoutTest& t) {
         // Signed in, with a code made on an earlier visit that can still be used.
         t.gameServices = std::make_unique<FakeGameServicesClient>();
         t.gameServices->initialized = true;
         t.gameServices->recoveryCode = "12-ABCD-EFGH-JKMN-PQRS";
         t.gameServices->recoveryCodeUsable = true;
         t.gameServicesSlot.emplace(*t.gameServices);
         t.store.SetString(GameServicesManager::RECOVERY_CODE_KEY, t.gameServices->recoveryCode);
         return t.OpenProfile();
     }},
    {"GameUpdateForced",
     [](ScreenLayoutTest& t) -> GameObject* {
         GameUpdateScreen::RegisterTemplate("Game Update Screen");
         GameObject* screen = Object::Instantiate("Game Update Screen");
         screen->GetComponent<GameUpdateScreen>()->SetCanSkipUpdate(false);
         t.Run(0.2);
         return screen;
     }},
    {"GameUpdateOptional",
     [](ScreenLayoutTest& t) -> GameObject* {
         GameUpdateScreen::RegisterTemplate("Game Update Screen");
         GameObject* screen = Object::Instantiate("Game Update Screen");
         screen->GetComponent<GameUpdateScreen>()->SetCanSkipUpdate(true);
         t.Run(0.2);
         return screen;
     }},
    {"DailyRewards",
     [](ScreenLayoutTest& t) {
         t.store.SetInt("LAST_REWARD", 0);
         // The calendar comes a second after the scene and fades in over one more.
         t.OpenScene("main", 3.5);
         return ScreenLayoutTest::Named("CanvasDailyRewards");
     }},
    {"DailyRewardsLastWeek",
     [](ScreenLayoutTest& t) {
         t.store.SetInt("LAST_REWARD", 27);
         for (int day = 1; day <= 27; ++day) {
             t.store.SetInt("PRIZE_" + std::to_string(day), 1);
         }
         t.OpenScene("main", 3.5);
         return ScreenLayoutTest::Named("CanvasDailyRewards");
     }},
    {"CareerModes",
     [](ScreenLayoutTest& t) {
         t.OpenScene("main", 1.0);
         t.Press("Start Button");
         t.Run(0.6);
         return ScreenLayoutTest::Named("CareerGameModeScreen");
     }},
    {"Store",
     [](ScreenLayoutTest& t) {
         t.OpenScene("main", 1.0);
         t.Press("Store Button");
         t.Run(0.8);
         return ScreenLayoutTest::Named("Store Screen");
     }},
    {"GarageThemes",
     [](ScreenLayoutTest& t) {
         t.OpenScene("main", 1.0);
         t.Press("Themes Button");
         t.Run(0.8);
         // A locked theme previewed: its scenery and the unlock button.
         t.Press("Theme 2");
         t.Run(0.5);
         return ScreenLayoutTest::Named("Garage Themes Screen");
     }},
    {"Rooms",
     [](ScreenLayoutTest& t) -> GameObject* {
         t.HostRooms({{"Harbour Cruise", 2, 8}, {"Full Throttle", 8, 8}, {"Night Riders", 5, 8}});
         t.OpenScene("main", 1.0);
         QUARVEN::UISystem::UIManager::Instance()->OpenScreenByName("Rooms Screen");
         t.Run(1.0);
         t.Press("Room Night Riders/Row Button");
         t.Run(0.3);
         return ScreenLayoutTest::Named("Rooms Screen");
     }},
    {"LevelList", [](ScreenLayoutTest& t) { return t.OpenLevelList(0); }},
    {"CarSelection", [](ScreenLayoutTest& t) { return t.OpenCarSelection(); }},
    {"CarPurchase",
     [](ScreenLayoutTest& t) {
         GameObject* screen = t.OpenCarSelection();
         t.Press("Car 1/Card");
         t.Run(0.5);
         t.Press("Action Button");
         t.Run(0.6);
         return screen;
     }},
    {"CarShortOfMoney",
     [](ScreenLayoutTest& t) {
         GameObject* screen = t.OpenCarSelection();
         t.Press("Car 1/Card");
         t.Run(0.5);
         t.Press("Action Button");
         t.Run(0.3);
         // 7,000 of a fresh install for a car of 8,000.
         t.Press("Confirm Button");
         t.Run(0.6);
         return screen;
     }},
    {"CarPaint",
     [](ScreenLayoutTest& t) {
         GameObject* screen = t.OpenCarSelection();
         t.Press("Paint Button");
         t.Run(0.8);
         return screen;
     }},
    {"LevelListClosedMode", [](ScreenLayoutTest& t) { return t.OpenLevelList(3); }},
    {"DrivingView",
     [](ScreenLayoutTest& t) {
         t.store.SetInt(StaticVariables::PLAYER_SELECTED_LEVEL_TYPE, 0);
         t.store.SetInt(StaticVariables::PLAYER_SELECTED_LEVEL, 0);
         t.OpenScene("parking", 2.0);
         return ScreenLayoutTest::Named("DrivingView");
     }},
    {"InGameSettings",
     [](ScreenLayoutTest& t) {
         t.OpenScene("parking", 2.0);
         t.Press("Settings Button");
         t.Run(1.0);
         return &GameObject::FindObjectOfType<GameSettingsMenu>()->gameObject();
     }},
    {"ResultWinOffer", [](ScreenLayoutTest& t) { return t.OpenResult(true, 5.6); }},
    {"ResultWinButtons",
     [](ScreenLayoutTest& t) {
         GameObject* view = t.OpenResult(true, 5.6);
         t.Press("Skip Ad Button");
         t.Run(1.0);
         return view;
     }},
    {"ResultFail", [](ScreenLayoutTest& t) { return t.OpenResult(false, 1.5); }},
    {"RewardedAdView",
     [](ScreenLayoutTest& t) {
         LocalAdNetworkSettings settings;
         settings.initDelaySeconds = 0.0;
         settings.loadDelaySeconds = 0.0;
         t.network = std::make_unique<LocalAdNetwork>(settings);
         t.network->Initialize("velmora01", std::nullopt);
         t.Run(0.05);
         t.ad = t.network->CreateRewardedAd("rewarded00000001");
         t.ad->Load();
         t.Run(0.05);
         t.ad->Show();
         t.Run(2.5);
         return ScreenLayoutTest::Named("RewardedAdView");
     }},
    {"ChatScreen",
     [](ScreenLayoutTest& t) -> GameObject* {
         LocalClock::Pin({2027, 1, 2, 9, 5, 0});
         t.OpenScene("parking", 2.0);
         ChatScreenManager& chat =
             ChatScreenManager::Create(ScreenLayoutTest::Named("DrivingView")->transform());
         t.Run(0.05);
         using Type = ChatManager::MessageType;
         const NetworkMessageInfo mine{
             .senderNickname = "Hana", .viewId = 1001, .viewIsMine = true};
         const NetworkMessageInfo rita{.senderNickname = "Rita", .viewId = 2001};
         ChatManager::OnChatMessageReceived.Raise("Rita", Type::PlayerJoined, {});
         ChatManager::OnChatMessageReceived.Raise("Meet at the tunnel?", Type::Message, rita);
         ChatManager::OnChatMessageReceived.Raise("On my way, two minutes", Type::Message, mine);
         ChatManager::OnChatMessageReceived.Raise(
             "Take the north road, the square is full of parked cars today", Type::Message, rita);
         ChatManager::OnChatMessageReceived.Raise("Bob", Type::PlayerLeft, {});
         chat.OpenChat();
         t.Run(0.5);
         LocalClock::Unpin();
         return &chat.gameObject();
     }},
    {"InputPopup",
     [](ScreenLayoutTest& t) -> GameObject* {
         Object::Instantiate(QUARVEN::UISystem::POPUP_MANAGER);
         t.Run(0.05);
         InputPopup::InputPopupData data;
         data.title = "Room name";
         data.helpBoxTitle = "Letters and digits";
         data.inputFieldHintTitle = "Your room";
         data.inputFieldMaxCharactersCount = 16;
         InputPopup* popup = PopupManager::Instance()->ShowInputPopup(data);
         t.Run(1.0);
         return popup != nullptr ? &popup->gameObject().transform().root().gameObject() : nullptr;
     }},
    {"BusyPopup",
     [](ScreenLayoutTest& t) -> GameObject* {
         Object::Instantiate(QUARVEN::UISystem::POPUP_MANAGER);
         t.Run(0.05);
         PopupManager::Instance()->ShowLoadingPopup();
         t.Run(0.6);
         return &PopupManager::Instance()->gameObject();
     }},
    {"Alert",
     [](ScreenLayoutTest& t) -> GameObject* {
         Object::Instantiate(QUARVEN::UISystem::ALERT_BANNER);
         t.Run(0.05);
         AlertManager::Instance()->showAlert("Saved to the cloud");
         t.Run(0.6);
         return &AlertManager::Instance()->gameObject();
     }},
    {"QuitConfirmation",
     [](ScreenLayoutTest& t) -> GameObject* {
         auto& popup = QUARVEN::UISystem::QuitConfirmation::Show();
         t.Run(0.1);
         return &popup.gameObject();
     }},
    // The open world with the navigator map and the dashboard: a city street, the tunnel, a
    // village road, and the full map.
    {"WorldCity",
     [](ScreenLayoutTest& t) {
         t.OpenScene("world", 1.5);
         t.PutCar({-700.0F, 0.2F, 238.1F}, 90.0F, 0);
         return ScreenLayoutTest::Named("DrivingView");
     }},
    {"WorldTunnel",
     [](ScreenLayoutTest& t) {
         t.OpenScene("world", 1.5);
         t.PutCar({-120.0F, 0.2F, -1.9F}, 90.0F, 0);
         return ScreenLayoutTest::Named("DrivingView");
     }},
    {"WorldVillage",
     [](ScreenLayoutTest& t) {
         t.OpenScene("world", 1.5);
         t.PutCar({799.6F, 0.2F, 65.5F}, 52.5F, 1);
         return ScreenLayoutTest::Named("DrivingView");
     }},
    {"WorldFullMap",
     [](ScreenLayoutTest& t) {
         t.OpenScene("world", 2.0);
         t.Press("Navigator");
         t.Run(0.3);
         return ScreenLayoutTest::Named("WorldMap");
     }},
};

TEST_P(ScreenLayoutTest, EveryWidgetFitsAndNoneIsCovered) {
    const ScreenCase& screen = CASES[std::get<0>(GetParam())];
    const ScreenSize size = std::get<1>(GetParam());
    GameObject* root = screen.open(*this);
    ASSERT_NE(root, nullptr) << screen.name << " did not open";
    const std::vector<std::string> faults = LayoutFaults(*root, size);
    for (const std::string& fault : faults) {
        ADD_FAILURE() << fault;
    }
    const auto widgets = ui::UiQuery::VisibleWidgets();
    EXPECT_TRUE(std::any_of(widgets.begin(), widgets.end(),
                            [root](const ui::WidgetInfo& widget) {
                                return widget.object && IsUnder(*widget.object, *root);
                            }))
        << "nothing of " << screen.name << " is on the screen";
    // At 16:9 every screen is also compared with its committed picture, so a change of how a
    // screen is built (its description, the builder) shows when it changes what a player sees.
    const bool compared = size.width == 1280 && size.height == 720;
    if (!compared && std::getenv("VELMORA_SCREENSHOT_DIR") == nullptr) {
        return;
    }
    const std::string shotName = std::string("layout-") + screen.name + "-" +
                                 std::to_string(size.width) + "x" + std::to_string(size.height) +
                                 ".png";
    const ui::test::Screenshot shot = ui::test::CaptureNextFrame(*host, shotName);
    if (!shot.image) {
        GTEST_SKIP() << shot.skipReason;
    }
    if (!compared) {
        return;
    }
    const std::filesystem::path reference = std::filesystem::path(VELMORA_FIXTURES_DIR) /
                                            "screens" / (std::string(screen.name) + ".png");
    if (std::getenv("VELMORA_UPDATE_REFERENCES") != nullptr) {
        ASSERT_TRUE(WritePng(reference.string(), *shot.image));
        GTEST_SKIP() << "wrote " << reference;
    }
    const auto expected = ReadPng(reference.string());
    ASSERT_TRUE(expected.has_value()) << "no reference at " << reference;
    ASSERT_EQ(expected->width, shot.image->width);
    ASSERT_EQ(expected->height, shot.image->height);
    const ui::test::ReferenceDifference difference =
        ui::test::CompareWithReference(*shot.image, *expected);
    EXPECT_TRUE(difference.Close())
        << screen.name << ": mean difference " << difference.mean << ", " << difference.farPixels
        << " pixels far from the reference";
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayoutTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(CASES)),
                                            ::testing::ValuesIn(SIZES)),
                         [](const auto& info) {
                             const ScreenSize size = std::get<1>(info.param);
                             return std::string(CASES[std::get<0>(info.param)].name) + "_" +
                                    std::to_string(size.width) + "x" + std::to_string(size.height);
                         });

}  // namespace
}  // namespace velmora
