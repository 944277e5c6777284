// Scene 1, the main menu and garage. Sections: constants; pictures drawn by code (floor tiles,
// icons, the scrim's fade); small scene components (the floor's deferred textures, the stand
// car's name); the garage room (its themes' scenery is GarageThemes) and its orbit camera; the
// behaviour of the menus, whose look is content/ui/MainMenu*.json (main menu, career screen,
// store and themes entries, mode chooser, sign-in-required view, input blocker); the scene build.
#include "scenes/MainScene.h"

#include <algorithm>   // std::min, std::max
#include <cmath>       // std::abs, std::floor, std::sin, std::cos, std::sqrt
#include <cstdint>     // std::uint8_t, std::int32_t
#include <functional>  // std::function
#include <memory>      // std::make_shared, std::shared_ptr
#include <string>
#include <string_view>
#include <utility>  // std::pair, std::move

#include "career/LevelsMenu.h"
#include "core/GameModeSelection.h"
#include "core/LoadingViewAnimatino.h"
#include "garage/AllVehicles.h"
#include "garage/CarSelectionMenu.h"
#include "garage/CurrencyBalanceView.h"
#include "garage/GarageCamera.h"
#include "garage/MainScenePromotionView.h"
#include "garage/PatternTexture.h"
#include "meta/GameModeView.h"
#include "meta/GameUpdateChecker.h"
#include "meta/MainMenuScreen.h"
#include "meta/MainSceneController.h"
#include "meta/MainSceneMainMenu.h"
#include "meta/MoreOptionsMenu.h"
#include "meta/SettingsMenu.h"
#include "meta/SignInFeedback.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/RoomsManager.h"
#include "openworld/VehicleSpawner.h"
#include "persistence/GameServicesManager.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Resources.h"
#include "platform/text/TextCase.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "scenes/GarageThemes.h"
#include "scenes/InterfaceSounds.h"
#include "scenes/SceneModels.h"
#include "services/GameStoreManager.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/UiTemplates.h"

namespace velmora::scenes {

namespace {

using QUARVEN::UISystem::UIManager;
using QUARVEN::UISystem::UIScreen;
using ui::Button;
using ui::Text;
using ui::UiFactory;
using ui::UiTheme;
using ui::ViewBinding;
using ui::ViewLibrary;

// --- Constants ---------------------------------------------------------------------------------

constexpr float FLOOR_SIZE_M = 60.0F;
constexpr float TURNTABLE_RADIUS_M = 3.1F;
constexpr float TURNTABLE_HEIGHT_M = 0.14F;
// Metres of floor one repeat of the tile picture covers (two tiles a side).
constexpr float TILE_REPEAT_M = 4.0F;
constexpr int FLOOR_PICTURE_SIZE = 256;
// The stand car's display steering: the front wheels turned a little to the camera's side.
constexpr float DISPLAY_STEERING = -0.55F;

// --- Pictures drawn by code ------------------------------------------------------------------

// Floor tiles: two by two slabs with thin grout lines, a faint speckle and a soft sheen band.
velmora::Image FloorPicture(const Color& slab, const Color& grout) {
    velmora::Image picture;
    picture.width = FLOOR_PICTURE_SIZE;
    picture.height = FLOOR_PICTURE_SIZE;
    picture.pixels.resize(static_cast<std::size_t>(FLOOR_PICTURE_SIZE) * FLOOR_PICTURE_SIZE * 4);
    const int half = FLOOR_PICTURE_SIZE / 2;
    for (int y = 0; y < FLOOR_PICTURE_SIZE; ++y) {
        for (int x = 0; x < FLOOR_PICTURE_SIZE; ++x) {
            const int gx = std::min(x % half, half - 1 - x % half);
            const int gy = std::min(y % half, half - 1 - y % half);
            const float line = Mathf::Clamp01(1.5F - static_cast<float>(std::min(gx, gy)));
            // A cheap hash for the speckle, the same on every run.
            const unsigned hash =
                (static_cast<unsigned>(x) * 73856093U) ^ (static_cast<unsigned>(y) * 19349663U);
            const float speckle = static_cast<float>(hash % 17U) / 17.0F * 0.05F - 0.025F;
            const float sheen = 0.03F * std::sin(static_cast<float>(x + y) * 0.05F);
            const std::size_t at = (static_cast<std::size_t>(y) * FLOOR_PICTURE_SIZE + x) * 4;
            const float channels[3] = {slab.r, slab.g, slab.b};
            const float grouts[3] = {grout.r, grout.g, grout.b};
            for (int c = 0; c < 3; ++c) {
                const float value = Mathf::Lerp(channels[c] + speckle + sheen, grouts[c], line);
                picture.pixels[at + c] =
                    static_cast<std::uint8_t>(Mathf::Clamp01(value) * 255.0F + 0.5F);
            }
            picture.pixels[at + 3] = 255;
        }
    }
    return picture;
}

// A white icon on transparent from a signed distance (negative inside), in a square of side 2.
std::shared_ptr<const ui::Sprite> IconFromDistance(const std::string& name,
                                                   const std::function<float(Vector2)>& distance) {
    constexpr int size = UiTheme::ICON_SIZE;
    constexpr float unitsPerPixel = 2.0F / static_cast<float>(size);
    auto picture = std::make_shared<velmora::Image>();
    picture->width = size;
    picture->height = size;
    // Every byte starts at 255, which makes the picture white. Only alpha is written below, so the
    // image's colour can tint the icon.
    picture->pixels.assign(static_cast<std::size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples the middle of each pixel. Rows run downwards while y in the shape grows
            // upwards, so row 0 lies near y = 1.
            const Vector2 p{(static_cast<float>(x) + 0.5F) * unitsPerPixel - 1.0F,
                            1.0F - (static_cast<float>(y) + 0.5F) * unitsPerPixel};
            // Turns the distance into pixels for a smooth edge one pixel wide: half a pixel inside
            // gives full coverage, the edge itself one half, and half a pixel outside none.
            const float coverage = Mathf::Clamp01(0.5F - distance(p) / unitsPerPixel);
            picture->pixels[(static_cast<std::size_t>(y) * size + x) * 4 + 3] =
                static_cast<std::uint8_t>(coverage * 255.0F + 0.5F);
        }
    }
    return ui::Sprite::Create(name, std::move(picture));
}

// A vertical fade for the scrims that keep texts readable over the garage: opaque at the top.
std::shared_ptr<const ui::Sprite> FadeSprite() {
    constexpr int height = 64;
    auto picture = std::make_shared<velmora::Image>();
    picture->width = 1;
    picture->height = height;
    picture->pixels.assign(static_cast<std::size_t>(height) * 4, 255);
    for (int y = 0; y < height; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(height - 1);
        picture->pixels[static_cast<std::size_t>(y) * 4 + 3] =
            static_cast<std::uint8_t>((1.0F - t) * (1.0F - t) * 255.0F);
    }
    return ui::Sprite::Create("Fade", std::move(picture));
}

float Box(Vector2 p, Vector2 centre, Vector2 half) {
    const float dx = std::abs(p.x - centre.x) - half.x;
    const float dy = std::abs(p.y - centre.y) - half.y;
    const float outside = std::sqrt(std::max(dx, 0.0F) * std::max(dx, 0.0F) +
                                    std::max(dy, 0.0F) * std::max(dy, 0.0F));
    return outside + std::min(std::max(dx, dy), 0.0F);
}

// The career: a chequered flag on its pole.
std::shared_ptr<const ui::Sprite> CareerIcon() {
    return IconFromDistance("Career", [](Vector2 p) {
        const float pole = Box(p, {-0.62F, -0.05F}, {0.06F, 0.85F});
        const float flag = Box(p, {0.1F, 0.38F}, {0.66F, 0.42F});
        // Squares of the flag cut out in a chequer: every second cell of a 4 x 3 grid.
        const float cellX = (p.x + 0.56F) / 0.33F;
        const float cellY = (p.y - 0.80F) / -0.28F;
        const bool cut =
            flag < 0.0F &&
            (static_cast<int>(std::floor(cellX)) + static_cast<int>(std::floor(cellY))) % 2 == 1;
        const float shown = cut ? std::max(flag, 0.02F) : flag;
        return std::min(pole, shown);
    });
}

// Cash: a banknote with a round seal in its middle.
std::shared_ptr<const ui::Sprite> CashIcon() {
    return IconFromDistance("Cash", [](Vector2 p) {
        // Subtracting 0.06 grows the box and rounds its corners. The absolute value less 0.07 then
        // keeps a band 0.14 wide along that edge instead of a filled note.
        const float outline = std::abs(Box(p, {0.0F, 0.0F}, {0.8F, 0.46F}) - 0.06F) - 0.07F;
        const float seal = p.Length() - 0.22F;
        return std::min(outline, seal);
    });
}

// The open world: a globe with its equator and two meridians.
std::shared_ptr<const ui::Sprite> OpenWorldIcon() {
    return IconFromDistance("Open World", [](Vector2 p) {
        const float radius = p.Length();
        const float rim = std::abs(radius - 0.82F) - 0.07F;
        const float equator = std::max(std::abs(p.y) - 0.05F, radius - 0.82F);
        const float meridian =
            std::abs(std::sqrt((p.x * p.x) / 0.16F + p.y * p.y) - 0.82F) * 0.45F - 0.05F;
        const float axis = std::max(std::abs(p.x) - 0.05F, radius - 0.82F);
        return std::min({rim, equator, std::max(meridian, radius - 0.82F), axis});
    });
}

// --- Scene components ------------------------------------------------------------------------

// Gives the floor its tile textures once a presented frame has a GL context, then keeps the
// controller's dark and light floors in step with the look already chosen.
class GarageFloorTextures final : public Component {
public:
    Ref<MainSceneController> controller;
    std::shared_ptr<const PatternTexture> dark;
    std::shared_ptr<const PatternTexture> light;

    void LateUpdate() override {
        const auto darkTexture = dark ? dark->Texture() : nullptr;
        const auto lightTexture = light ? light->Texture() : nullptr;
        if (!darkTexture || !lightTexture || !controller) {
            return;
        }
        controller->blackGroundTexture = darkTexture;
        controller->whiteGroundTexture = lightTexture;
        if (controller->garageGround) {
            if (const auto floor = controller->garageGround->sharedMaterial()) {
                floor->SetTexture(MainSceneController::MAIN_TEXTURE,
                                  controller->isWhite ? lightTexture : darkTexture);
            }
        }
        SetEnabled(false);
    }
};

// Shows the name of the car on the stand, refreshed when the stand car changes.
class StandCarName final : public Component {
public:
    Ref<Text> label;

    void Update() override {
        const VehicleSpawner& spawner = VehicleSpawner::Instance();
        const std::int32_t id = spawner.activeVehicleID;
        // The id is compared first, so the name is looked up only after a change. If the label or
        // the car is still missing, shownId_ stays as it was and the next frame tries again.
        if (id == shownId_ || !label || !spawner.activeVehicle) {
            return;
        }
        shownId_ = id;
        label->SetText(ToUpper(AllVehicles::GetVehicleByID(id).vehicleName));
    }

private:
    // Starts at -1 so that the first car on the stand counts as a change and its name is shown.
    std::int32_t shownId_ = -1;
};

// The camera target sits higher while the main menu shows the car and lower under the other
// menus.
class CameraHeightByScreen final : public Component {
public:
    Ref<MainSceneController> controller;
    Ref<UIScreen> mainScreen;

    void OnEnable() override {
        subscription_ = UIManager::OnActiveScreenChanged.Subscribe([this](UIScreen* screen) {
            if (controller) {
                controller->ChangeCameraTargetPosition(screen != nullptr &&
                                                       screen == mainScreen.get());
            }
        });
    }
    void OnDisable() override { subscription_.Reset(); }

private:
    Event<UIScreen*>::Subscription subscription_;
};

// --- The garage room ---------------------------------------------------------------------------

struct Garage {
    // These pointers do not own anything: the objects belong to the scene, and the struct only
    // carries them from the room's builder to the code that wires the controller, spawner and
    // camera.
    MeshRenderer* floor = nullptr;
    Transform* stand = nullptr;
    Transform* cameraTarget = nullptr;
};

std::shared_ptr<Material> Sky(const Color& zenith, const Color& horizon, const Color& ground) {
    auto sky = std::make_shared<Material>(Material::ShaderKind::Sky);
    sky->SetColor("_ZenithColor", zenith);
    sky->SetColor("_HorizonColor", horizon);
    sky->SetColor("_GroundColor", ground);
    sky->SetColor("_SunColor", {0.0F, 0.0F, 0.0F, 1.0F});
    return sky;
}

Garage BuildGarageRoom() {
    RenderSettings::Reset();
    RenderSettings::fog = false;
    RenderSettings::ambientLight = {0.30F, 0.32F, 0.36F, 1.0F};
    RenderSettings::reflectionIntensity = 0.6F;

    Garage garage;
    auto floorMaterial = Material::CreateStandard({1.0F, 1.0F, 1.0F, 1.0F}, 0.0F, 0.62F);
    const float repeats = FLOOR_SIZE_M / TILE_REPEAT_M;
    floorMaterial->SetTextureScale(MainSceneController::MAIN_TEXTURE, {repeats, repeats});
    GameObject& floor = AddModel(
        "Garage Floor", MeshBuilder::Plane({FLOOR_SIZE_M, FLOOR_SIZE_M}, 4, 4), floorMaterial, {});
    auto& floorBox = floor.AddComponent<BoxCollider>();
    floorBox.SetCenter({0.0F, -0.5F, 0.0F});
    floorBox.SetSize({FLOOR_SIZE_M, 1.0F, FLOOR_SIZE_M});
    garage.floor = floor.GetComponent<MeshRenderer>();

    // The turntable: a brushed metal disc (its glowing ring is the theme's), the car on its top.
    GameObject& stand =
        AddModel("Turntable", MeshBuilder::Cylinder(TURNTABLE_RADIUS_M, TURNTABLE_HEIGHT_M, 64),
                 Material::CreateStandard({0.20F, 0.21F, 0.23F, 1.0F}, 0.7F, 0.55F),
                 {0.0F, TURNTABLE_HEIGHT_M * 0.5F, 0.0F});
    auto& standBox = stand.AddComponent<BoxCollider>();
    standBox.SetSize({TURNTABLE_RADIUS_M * 1.6F, TURNTABLE_HEIGHT_M, TURNTABLE_RADIUS_M * 1.6F});
    GameObject& standPoint = GameObject::Create("Stand Point");
    standPoint.transform().SetPosition({0.0F, TURNTABLE_HEIGHT_M + 0.05F, 0.0F});
    standPoint.transform().SetRotation(Quaternion::Euler(0.0F, 12.0F, 0.0F));
    garage.stand = &standPoint.transform();

    // The camera target sits on the stand; the controller moves it between two heights.
    GameObject& pivot = GameObject::Create("Camera Pivot");
    pivot.transform().SetPosition({0.0F, TURNTABLE_HEIGHT_M, 0.0F});
    GameObject& target = GameObject::Create("Camera Target", &pivot.transform());
    target.transform().SetLocalPosition({0.0F, 0.5F, 0.0F});
    garage.cameraTarget = &target.transform();

    // The walls, their lights and the rest of the look are the garage theme's (GarageThemes).
    // Key light from high above for the shadows; the theme sets its colour.
    GameObject& key = GameObject::Create("Key Light");
    key.transform().SetLocalEulerAngles({62.0F, 150.0F, 0.0F});
    Light& sun = key.AddComponent<Light>();
    sun.color = {1.0F, 0.97F, 0.92F, 1.0F};
    sun.intensity = 0.9F;
    sun.shadows = true;
    sun.shadowStrength = 0.75F;
    RenderSettings::sun = sun;
    return garage;
}

// The orbit camera starts at a three-quarter view of the car's front, placed where the angles it
// measures when it starts describe that same view, so it rests there instead of swinging away.
void BuildCamera(Transform& target) {
    GameObject& eye = GameObject::Create("Garage Camera");
    eye.tag = Camera::MAIN_CAMERA_TAG;
    Camera& camera = eye.AddComponent<Camera>();
    camera.fieldOfView = 42.0F;
    camera.nearClipPlane = 0.1F;
    camera.farClipPlane = 200.0F;
    // Seen from the target at height 0.64, this is about 7.5 away and 11 degrees up, within the
    // distance and angle limits set below. A start outside them would not be a place of rest.
    eye.transform().SetPosition({-5.0F, 2.1F, 5.4F});
    eye.transform().LookAt(target.position());
    // Added after the camera has been placed and turned, since the orbit takes its starting angles
    // from that pose.
    auto& orbit = eye.AddComponent<GarageCamera>();
    orbit.target = target;
    // Close enough to see the car's details, never inside the panels; never below the floor.
    orbit.minDistance = 4.5F;
    // Less than the panels' arc radius of 11, which leaves room between the camera and the wall.
    orbit.maxDistance = 10.0F;
    orbit.yMinLimit = 2;
    orbit.yMaxLimit = 40;
}

// --- The menus -------------------------------------------------------------------------------
// Their look is content/ui/MainMenu*.json; here they only get their behaviour.

constexpr std::string_view SCREENS_VIEW = "MainMenu";
constexpr std::string_view CHOOSER_VIEW = "MainMenuModeChooser";
constexpr std::string_view SIGN_IN_VIEW = "MainMenuSignIn";
constexpr std::string_view BLOCKER_VIEW = "MainMenuBlocker";

constexpr std::string_view CAREER_SPRITE = "UI/Sprites/GameModeCareer";
constexpr std::string_view OPEN_WORLD_SPRITE = "UI/Sprites/GameModeOpenWorld";

// The pictures the descriptions name, registered as sprites. They stay drawn by code: the icons
// are signed-distance shapes drawn at the theme's icon size, so they stay sharp and need no
// picture in content, and the scrim's fade is one column of alpha.
void RegisterMenuSprites() {
    using Draw = std::shared_ptr<const ui::Sprite> (*)();
    const std::pair<std::string_view, Draw> drawn[] = {{CAREER_SPRITE, CareerIcon},
                                                       {OPEN_WORLD_SPRITE, OpenWorldIcon},
                                                       {"UI/Sprites/CurrencyCash", CashIcon},
                                                       {"UI/Sprites/TopFade", FadeSprite}};
    for (const auto& [path, draw] : drawn) {
        if (!Resources::Has(path)) {
            Resources::Register<ui::Sprite>(std::string(path), draw());
        }
    }
}

// Builds the view `name` under `parent` (a root canvas when null) and binds it; the view is
// missing, with the library's error, when its file cannot be read.
template <typename BindView>
void BuildView(std::string_view name, Transform* parent, BindView&& bind) {
    const auto description = ViewLibrary::Load(name);
    GameObject* root = ViewLibrary::Instantiate(name, parent);
    if (description && root != nullptr) {
        ViewBinding view(*root, *description);
        bind(view, *root);
    }
}

// Every button of these menus shrinks a little while it is pressed.
Button* BindButton(ViewBinding& view, std::string_view path, ui::ClickKind kind,
                   std::function<void()> click) {
    Button* button = view.Get<Button>(path);
    if (button != nullptr) {
        button->clickKind = kind;
        button->gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
        button->onClick.Add(std::move(click));
    }
    return button;
}

// The chooser of the game mode over the main menu; picking a mode closes it.
void BuildModeChooser(Transform& menuScreen, GameModeSelection& selection,
                      MainSceneMainMenu& menu) {
    GameModeSelection* chooser = &selection;
    MainSceneMainMenu* mainMenu = &menu;
    BuildView(CHOOSER_VIEW, &menuScreen, [chooser, mainMenu](ViewBinding& view, GameObject& root) {
        chooser->selectionMenu = root;
        BindButton(view, "Close Button", ui::ClickKind::Back,
                   [chooser] { chooser->ToggleSelectionMenu(); });
        const std::pair<std::string_view, int> choices[] = {
            {"Career Mode Button", GameModeSelection::Career},
            {"Open World Mode Button", GameModeSelection::Multiplayer}};
        for (const auto& [button, mode] : choices) {
            const int chosen = mode;
            BindButton(view, button, ui::ClickKind::Press, [chooser, mainMenu, chosen] {
                chooser->SelectGameMode(chosen);
                mainMenu->UpdateMenu();
            });
        }
        root.SetActive(false);
    });
}

// The main menu: the camera's drag surface, the balances, the stand car's card with the look
// switch, the mode button and the start button.
UIScreen* BindMainMenu(ViewBinding& view, MainSceneController& controller) {
    GameObject* screenObject = view.Find("Main Menu Screen");
    if (screenObject == nullptr) {
        return nullptr;
    }
    GameObject& screen = *screenObject;
    UIScreen& menuScreen = screen.AddComponent<UIScreen>();
    if (GameObject* surface = view.Find("Camera Drag Surface")) {
        surface->AddComponent<CameraDragController>();
    }
    GameObject* cashPill = view.Find("Cash Balance");
    GameObject* goldPill = view.Find("Gold Balance");
    if (cashPill != nullptr) {
        view.Bind("Cash Balance/Amount",
                  cashPill->AddComponent<QUARVEN::Economy::CashCurrencyBalanceView1>().balanceText);
    }
    if (goldPill != nullptr) {
        view.Bind("Gold Balance/Amount",
                  goldPill->AddComponent<QUARVEN::Economy::GoldCurrencyBalanceView>().balanceText);
    }
    if (GameObject* carCard = view.Find("Car Card")) {
        view.Bind("Car Name", carCard->AddComponent<StandCarName>().label);
    }
    if (auto* look = view.Get<ui::Toggle>("Garage Look Toggle")) {
        look->SetIsOnWithoutNotify(controller.isWhite);
        MainSceneController* garage = &controller;
        look->onValueChanged.Add([garage](bool white) { garage->ChangeGarageTheme(white); });
    }

    const auto careerIcon = Resources::Load<ui::Sprite>(CAREER_SPRITE);
    const auto openWorldIcon = Resources::Load<ui::Sprite>(OPEN_WORLD_SPRITE);
    auto& selection = screen.AddComponent<GameModeSelection>();
    GameModeSelection* chooser = &selection;
    if (Button* modeButton = BindButton(view, "Game Mode Button", ui::ClickKind::Press,
                                        [chooser] { chooser->ToggleSelectionMenu(); })) {
        auto& modeView = modeButton->gameObject().AddComponent<GameModeView>();
        view.Bind("Game Mode Button/Text", modeView.gameModeText)
            .Bind("Mode Icon", modeView.gameModeIcon);
        modeView.careerIcon = careerIcon;
        modeView.openWorldIcon = openWorldIcon;
    }

    auto& mainMenu = screen.AddComponent<MainSceneMainMenu>();
    view.Bind("Selected Mode", mainMenu.GameModeText)
        .Bind("Selected Mode Image", mainMenu.SelectedModeImage);
    mainMenu.gameModeImages = {careerIcon, openWorldIcon};
    MainMenuScreen* starter = &screen.AddComponent<MainMenuScreen>();
    BindButton(view, "Start Button", ui::ClickKind::Press,
               [starter] { starter->OnStartButtonClicked(); });

    BuildModeChooser(screen.transform(), selection, mainMenu);
    return &menuScreen;
}

// Shown when the open world is chosen without a signed-in player. While a sign-in it asked for
// is under way the busy icon stands in the sign-in button's place; a failed one is explained
// above the buttons.
void BuildSignInRequiredView(MainSceneController& controller) {
    MainSceneController* garage = &controller;
    BuildView(SIGN_IN_VIEW, nullptr, [garage](ViewBinding& view, GameObject&) {
        view.Bind("Sign In Required View", garage->signInRequiredView)
            .Bind("Android Message", garage->signInRequiredMessageAndroid)
            .Bind("iOS Message", garage->signInRequiredMessageiOS);
        GameObject* card = view.Find("Card");
        if (card == nullptr) {
            return;
        }
        auto& feedback = card->AddComponent<SignInFeedback>();
        feedback.view = garage->signInRequiredView;
        view.Bind("Sign In Failed", feedback.failedMessage);
        if (GameObject* busy = view.Find("Sign In Busy")) {
            auto& spinner = busy->AddComponent<LoadingViewAnimatino>();
            view.Bind("Sign In Busy/Fill", spinner.loadingIcon);
            spinner.autoStart = false;
            feedback.busyIcon = spinner;
        }
        SignInFeedback* watcher = &feedback;
        feedback.signInButton =
            BindButton(view, "Sign In Button", ui::ClickKind::Press, [garage, watcher] {
                watcher->SignInStarted();
                garage->SignInClicked();
            });
        const Ref<GameObject> shade = garage->signInRequiredView;
        BindButton(view, "Close Button", ui::ClickKind::Cancel, [shade] {
            if (shade) {
                shade->SetActive(false);
            }
        });
    });
}

void BuildMenus(MainSceneController& controller) {
    RegisterMenuSprites();
    GameObject& root = UiFactory::CreateCanvas("UI Manager").gameObject();
    // Built inactive so that the manager finds every screen when it wakes.
    root.SetActive(false);
    UIScreen* mainMenu = nullptr;
    const auto screens = ViewLibrary::Load(SCREENS_VIEW);
    if (screens && ViewLibrary::InstantiateInto(SCREENS_VIEW, root)) {
        ViewBinding view(root, *screens);
        mainMenu = BindMainMenu(view, controller);
        if (auto* cars = view.Get<ui::Button>("Cars Button")) {
            CarSelectionMenu::BindEntry(*cars);
        }
        // The settings: a screen of the manager, opened from the main menu's side menu.
        if (SettingsMenu* settings = SettingsMenu::Build(root.transform())) {
            UIScreen* settingsScreen = settings->GetComponent<UIScreen>();
            BindButton(view, "Settings Button", ui::ClickKind::Press, [settingsScreen] {
                if (UIManager* screens = UIManager::Instance()) {
                    screens->OpenScreen(settingsScreen);
                }
            });
        }
        if (auto* more = view.Get<ui::Button>("More Button")) {
            MoreOptionsMenu::BindEntry(*more, MoreOptionsMenu::Build(nullptr));
        }
        // The career's screen: the modes overview and the level list of one mode (LevelsMenu).
        if (GameObject* career = view.Find("CareerGameModeScreen")) {
            UIScreen& careerScreen = career->AddComponent<UIScreen>();
            LevelsMenu::Build(*career);
            if (mainMenu != nullptr) {
                mainMenu->GetComponent<MainMenuScreen>()->CareerGameModeScreen = careerScreen;
            }
        }
        // The open world's first screen: the rooms of the chosen region, opened by the start
        // button in open-world mode.
        UIScreen& roomsScreen =
            RoomsManager::Build(root.transform()).gameObject().AddComponent<UIScreen>();
        if (mainMenu != nullptr) {
            mainMenu->GetComponent<MainMenuScreen>()->OpenWorldGameModeScreen = roomsScreen;
        }
        // The free-rewards store and the garage themes, each opened by its entry on the menu.
        if (GameObject* store = view.Find("Store Screen")) {
            store->AddComponent<UIScreen>();
            GameStoreManager::Build(*store);
        }
        GameObject* themes = view.Find("Garage Themes Screen");
        if (themes != nullptr) {
            themes->AddComponent<UIScreen>();
        }
        BuildGarageCustomizations(themes);
        const std::pair<std::string_view, std::string_view> entries[] = {
            {"Store Button", GameStoreManager::SCREEN_NAME}, {"Themes Button", THEMES_SCREEN_NAME}};
        for (const auto& [button, screen] : entries) {
            const std::string_view opened = screen;
            BindButton(view, button, ui::ClickKind::Press, [opened] {
                if (UIManager* manager = UIManager::Instance()) {
                    manager->OpenScreenByName(opened);
                }
            });
        }
    }
    CarSelectionMenu& carSelection = CarSelectionMenu::Build(root.transform());
    if (mainMenu != nullptr) {
        MainScenePromotionView* promotion =
            MainScenePromotionView::Build(mainMenu->transform(), carSelection);
        const auto* chooser = mainMenu->GetComponent<GameModeSelection>();
        // Under the mode chooser, which covers the whole menu.
        if (promotion != nullptr && chooser != nullptr && chooser->selectionMenu) {
            promotion->transform().SetSiblingIndex(
                chooser->selectionMenu->transform().GetSiblingIndex());
        }
    }
    auto& manager = root.AddComponent<UIManager>();
    manager.mainScreen = mainMenu;
    manager.enableSystemBackPress = true;
    auto& height = root.AddComponent<CameraHeightByScreen>();
    height.controller = controller;
    height.mainScreen = mainMenu;
    root.SetActive(true);

    // Above the screens: the popups' busy view, the alert banner, the sign-in view, and the
    // blocker above everything.
    QUARVEN::UISystem::RegisterUiTemplates();
    Object::Instantiate(QUARVEN::UISystem::POPUP_MANAGER);
    Object::Instantiate(QUARVEN::UISystem::ALERT_BANNER);
    BuildSignInRequiredView(controller);
    MainSceneController* garage = &controller;
    BuildView(BLOCKER_VIEW, nullptr,
              [garage](ViewBinding& view, GameObject&) { view.Bind("UI Block", garage->UIBlock); });
}

}  // namespace

void BuildMainScene() {
    PlaceInterfaceSounds();
    // The cloud-sync manager lives for the whole run; the first visit makes it.
    if (GameServicesManager::Instance() == nullptr) {
        GameObject::Create("Game Services Manager").AddComponent<GameServicesManager>();
    }
    const Garage garage = BuildGarageRoom();

    GameObject& controllerObject = GameObject::Create("Main Scene Controller");
    auto& controller = controllerObject.AddComponent<MainSceneController>();
    controller.cameraTarget = *garage.cameraTarget;
    controller.garageGround = garage.floor;
    // The dark look (the scene's own) and the light one.
    controller.blackSkybox = Sky({0.015F, 0.018F, 0.025F, 1.0F}, {0.07F, 0.08F, 0.10F, 1.0F},
                                 {0.03F, 0.03F, 0.04F, 1.0F});
    controller.whiteSkybox =
        Sky({0.80F, 0.83F, 0.88F, 1.0F}, {0.97F, 0.97F, 0.98F, 1.0F}, {0.90F, 0.90F, 0.92F, 1.0F});
    controller.isWhite = false;
    RenderSettings::skybox = controller.blackSkybox;
    auto& floorTextures = controllerObject.AddComponent<GarageFloorTextures>();
    floorTextures.controller = controller;
    floorTextures.dark = std::make_shared<const PatternTexture>(
        FloorPicture({0.11F, 0.115F, 0.13F, 1.0F}, {0.05F, 0.05F, 0.06F, 1.0F}));
    floorTextures.light = std::make_shared<const PatternTexture>(
        FloorPicture({0.86F, 0.87F, 0.89F, 1.0F}, {0.66F, 0.67F, 0.70F, 1.0F}));

    auto& spawner = GameObject::Create("Vehicle Spawner").AddComponent<VehicleSpawner>();
    spawner.spawnPoint = *garage.stand;
    spawner.steeringAngle = DISPLAY_STEERING;

    // Beside the rooms screen; a player back from the open world leaves its room here.
    GameObject::Create("Multiplayer Manager").AddComponent<MultiplayerManager>();
    BuildCamera(*garage.cameraTarget);
    BuildMenus(controller);
    GameObject::Create("Game Update Checker").AddComponent<GameUpdateChecker>();
}

}  // namespace velmora::scenes
