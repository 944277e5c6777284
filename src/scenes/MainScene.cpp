// Scene 1, the main menu and garage. Sections: constants; pictures drawn by code (floor tiles,
// icons, the scrim's fade); small scene components (the floor's deferred textures, the stand
// car's name); the garage room and its orbit camera; the menus (main menu, career screen, mode
// chooser, sign-in-required view, input blocker); the scene build.
#include "scenes/MainScene.h"

#include <algorithm>   // std::min, std::max
#include <cmath>       // std::abs, std::floor, std::sin, std::cos, std::sqrt
#include <cstdint>     // std::uint8_t, std::int32_t
#include <functional>  // std::function
#include <memory>      // std::make_shared, std::shared_ptr
#include <string>
#include <string_view>

#include "career/LevelsMenu.h"
#include "core/GameModeSelection.h"
#include "core/LoadingViewAnimatino.h"
#include "garage/AllVehicles.h"
#include "garage/CurrencyBalanceView.h"
#include "garage/GarageCamera.h"
#include "garage/PatternTexture.h"
#include "meta/GameModeView.h"
#include "meta/MainMenuScreen.h"
#include "meta/MainSceneController.h"
#include "meta/MainSceneMainMenu.h"
#include "meta/SignInFeedback.h"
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
#include "platform/text/TextCase.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "scenes/InterfaceSounds.h"
#include "scenes/SceneModels.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/ViewKit.h"

namespace velmora::scenes {

namespace {

using QUARVEN::UISystem::AddWrappedText;
using QUARVEN::UISystem::Place;
using QUARVEN::UISystem::Translate;
using QUARVEN::UISystem::UIManager;
using QUARVEN::UISystem::UIScreen;
using QUARVEN::UISystem::Upper;
using ui::Button;
using ui::Image;
using ui::RectTransform;
using ui::Text;
using ui::TextAnchor;
using ui::UiFactory;
using ui::UiTheme;

// --- Constants ---------------------------------------------------------------------------------

constexpr float FLOOR_SIZE_M = 60.0F;
constexpr float TURNTABLE_RADIUS_M = 3.1F;
constexpr float TURNTABLE_HEIGHT_M = 0.14F;
// Metres of floor one repeat of the tile picture covers (two tiles a side).
constexpr float TILE_REPEAT_M = 4.0F;
constexpr int FLOOR_PICTURE_SIZE = 256;
// The stand car's display steering: the front wheels turned a little to the camera's side.
constexpr float DISPLAY_STEERING = -0.55F;
// The light panels stand on an arc behind the stand.
constexpr int PANEL_COUNT = 8;
constexpr float PANEL_ARC_RADIUS_M = 11.0F;
constexpr float PANEL_ARC_DEGREES = 160.0F;

const Color ACCENT_GLOW{0.15F, 0.68F, 1.0F, 1.0F};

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
    picture->pixels.assign(static_cast<std::size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Vector2 p{(static_cast<float>(x) + 0.5F) * unitsPerPixel - 1.0F,
                            1.0F - (static_cast<float>(y) + 0.5F) * unitsPerPixel};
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
        if (id == shownId_ || !label || !spawner.activeVehicle) {
            return;
        }
        shownId_ = id;
        label->SetText(ToUpper(AllVehicles::GetVehicleByID(id).vehicleName));
    }

private:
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
    MeshRenderer* floor = nullptr;
    Transform* stand = nullptr;
    Transform* cameraTarget = nullptr;
};

std::shared_ptr<Material> Emissive(const Color& color, float strength) {
    auto material = Material::CreateStandard({0.05F, 0.05F, 0.06F, 1.0F}, 0.0F, 0.3F);
    material->SetColor("_EmissionColor",
                       {color.r * strength, color.g * strength, color.b * strength, 1.0F});
    return material;
}

std::shared_ptr<Material> Sky(const Color& zenith, const Color& horizon, const Color& ground) {
    auto sky = std::make_shared<Material>(Material::ShaderKind::Sky);
    sky->SetColor("_ZenithColor", zenith);
    sky->SetColor("_HorizonColor", horizon);
    sky->SetColor("_GroundColor", ground);
    sky->SetColor("_SunColor", {0.0F, 0.0F, 0.0F, 1.0F});
    return sky;
}

// A free-standing wall panel turned to the stand: a dark slab with a soft light bar down its
// middle and a faint glow line along its foot.
void AddLightPanel(int index, const std::shared_ptr<Material>& slab,
                   const std::shared_ptr<Material>& bar, const std::shared_ptr<Material>& foot) {
    const float t = static_cast<float>(index) / static_cast<float>(PANEL_COUNT - 1);
    const float degrees = 180.0F - PANEL_ARC_DEGREES * 0.5F + PANEL_ARC_DEGREES * t;
    const float radians = degrees * Mathf::Deg2Rad;
    const Vector3 at{std::sin(radians) * PANEL_ARC_RADIUS_M, 0.0F,
                     std::cos(radians) * PANEL_ARC_RADIUS_M};
    GameObject& panel = GameObject::Create("Light Panel " + std::to_string(index + 1));
    panel.transform().SetPosition(at);
    panel.transform().SetRotation(Quaternion::LookRotation(Vector3{-at.x, 0.0F, -at.z}));
    constexpr float height = 5.6F;
    constexpr float width = 3.7F;
    AddModel("Slab", MeshBuilder::Box({width, height, 0.3F}), slab, {0.0F, height * 0.5F, 0.0F},
             &panel.transform());
    AddModel("Light Bar", MeshBuilder::RoundedBox({0.34F, height - 1.4F, 0.06F}, 0.03F), bar,
             {0.0F, height * 0.5F + 0.3F, 0.17F}, &panel.transform());
    AddModel("Foot Glow", MeshBuilder::Box({width - 0.3F, 0.05F, 0.05F}), foot,
             {0.0F, 0.35F, 0.17F}, &panel.transform());
    // The panels never move: the renderer may merge them.
    for (MeshRenderer* renderer : panel.GetComponentsInChildren<MeshRenderer>()) {
        renderer->isStatic = true;
    }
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

    // The turntable: a brushed metal disc in a glowing ring, the car standing on its top.
    GameObject& stand =
        AddModel("Turntable", MeshBuilder::Cylinder(TURNTABLE_RADIUS_M, TURNTABLE_HEIGHT_M, 64),
                 Material::CreateStandard({0.20F, 0.21F, 0.23F, 1.0F}, 0.7F, 0.55F),
                 {0.0F, TURNTABLE_HEIGHT_M * 0.5F, 0.0F});
    auto& standBox = stand.AddComponent<BoxCollider>();
    standBox.SetSize({TURNTABLE_RADIUS_M * 1.6F, TURNTABLE_HEIGHT_M, TURNTABLE_RADIUS_M * 1.6F});
    AddModel("Turntable Ring",
             MeshBuilder::Cylinder(TURNTABLE_RADIUS_M + 0.08F, TURNTABLE_HEIGHT_M * 0.5F, 64),
             Emissive(ACCENT_GLOW, 1.2F), {0.0F, TURNTABLE_HEIGHT_M * 0.3F, 0.0F});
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

    const auto slab = Material::CreateStandard({0.13F, 0.135F, 0.15F, 1.0F}, 0.2F, 0.35F);
    const auto bar = Emissive({1.0F, 0.97F, 0.92F, 1.0F}, 0.95F);
    const auto foot = Emissive(ACCENT_GLOW, 0.8F);
    for (int i = 0; i < PANEL_COUNT; ++i) {
        AddLightPanel(i, slab, bar, foot);
    }

    // Key light from high above for the shadows, spots from the rig, and a cool rim from behind.
    GameObject& key = GameObject::Create("Key Light");
    key.transform().SetLocalEulerAngles({62.0F, 150.0F, 0.0F});
    Light& sun = key.AddComponent<Light>();
    sun.color = {1.0F, 0.97F, 0.92F, 1.0F};
    sun.intensity = 0.9F;
    sun.shadows = true;
    sun.shadowStrength = 0.75F;
    RenderSettings::sun = sun;
    struct Spot {
        Vector3 position;
        Color color;
        float intensity;
    };
    const Spot spots[] = {{{4.5F, 6.0F, 4.0F}, {1.0F, 0.95F, 0.88F, 1.0F}, 3.2F},
                          {{-4.5F, 6.0F, 3.0F}, {1.0F, 0.95F, 0.88F, 1.0F}, 2.6F},
                          {{0.0F, 5.5F, -6.5F}, {0.55F, 0.75F, 1.0F, 1.0F}, 2.4F}};
    for (const Spot& spot : spots) {
        GameObject& object = GameObject::Create("Rig Spot");
        object.transform().SetPosition(spot.position);
        object.transform().LookAt({0.0F, 0.6F, 0.0F});
        Light& light = object.AddComponent<Light>();
        light.type = Light::Type::Spot;
        light.color = spot.color;
        light.intensity = spot.intensity;
        light.range = 16.0F;
        light.spotAngle = 55.0F;
        light.innerSpotAngle = 30.0F;
    }
    // The glow of the panels on the floor and the car's flanks.
    for (const float x : {-7.0F, 0.0F, 7.0F}) {
        GameObject& object = GameObject::Create("Panel Glow");
        object.transform().SetPosition({x, 2.5F, -8.0F + std::abs(x) * 0.6F});
        Light& light = object.AddComponent<Light>();
        light.type = Light::Type::Point;
        light.color = {1.0F, 0.97F, 0.92F, 1.0F};
        light.intensity = 1.2F;
        light.range = 10.0F;
    }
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
    eye.transform().SetPosition({-5.0F, 2.1F, 5.4F});
    eye.transform().LookAt(target.position());
    auto& orbit = eye.AddComponent<GarageCamera>();
    orbit.target = target;
    // Close enough to see the car's details, never inside the panels; never below the floor.
    orbit.minDistance = 4.5F;
    orbit.maxDistance = 10.0F;
    orbit.yMinLimit = 2;
    orbit.yMaxLimit = 40;
}

// --- The menus -------------------------------------------------------------------------------

RectTransform& RectOf(Component& component) {
    return *component.GetComponent<RectTransform>();
}

Button& MenuButton(const std::string& name, Transform& parent, const std::string& text,
                   bool primary) {
    Button& button = UiFactory::CreateButton(name, parent, text);
    if (!primary) {
        button.GetComponent<Image>()->SetColor(UiTheme::palette().surfaceRaised);
        if (Transform* label = button.transform().Find("Text")) {
            label->gameObject().GetComponent<Text>()->SetColor(UiTheme::palette().text);
        }
    }
    button.gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
    return button;
}

// A screen of the manager: a full-size rect with its fading group; `backdrop` colours it.
UIScreen& AddScreen(const std::string& name, Transform& parent, const Color& backdrop) {
    Image& background = UiFactory::CreateImage(name, parent, backdrop);
    background.rectTransform().Stretch();
    background.raycastTarget = backdrop.a > 0.0F;
    background.gameObject().AddComponent<ui::CanvasGroup>();
    return background.gameObject().AddComponent<UIScreen>();
}

struct ModeSprites {
    std::shared_ptr<const ui::Sprite> career = CareerIcon();
    std::shared_ptr<const ui::Sprite> openWorld = OpenWorldIcon();
};

// The chooser of the game mode: a title and one button per mode; picking closes it.
void BuildModeChooser(Transform& parent, GameModeSelection& selection, MainSceneMainMenu& menu,
                      const ModeSprites& sprites) {
    const UiTheme::Palette& palette = UiTheme::palette();
    Image& shade = UiFactory::CreateImage("Game Mode Chooser", parent, palette.overlay);
    shade.rectTransform().Stretch();
    selection.selectionMenu = shade.gameObject();
    GameModeSelection* chooser = &selection;

    Image& card = UiFactory::CreatePanel("Card", shade.transform(), palette.surface);
    Place(card.rectTransform(), {0.5F, 0.5F}, {0.5F, 0.5F}, {0.0F, 0.0F}, {1120.0F, 560.0F});
    Button& close = MenuButton("Close Button", card.transform(), "", false);
    close.clickKind = ui::ClickKind::Back;
    Place(RectOf(close), {1.0F, 1.0F}, {1.0F, 1.0F}, {-24.0F, -24.0F}, {88.0F, 88.0F});
    Image& cross = UiFactory::CreateImage("Icon", close.transform(), palette.text);
    cross.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Close));
    cross.raycastTarget = false;
    Place(cross.rectTransform(), {0.5F, 0.5F}, {0.5F, 0.5F}, {0.0F, 0.0F}, {48.0F, 48.0F});
    close.onClick.Add([chooser] { chooser->ToggleSelectionMenu(); });
    Text& title = AddWrappedText("Title", card.transform(), Upper("Choose a game mode"),
                                 UiTheme::type().title, TextAnchor::MiddleCenter, true);
    // Clear of the close button in the card's corner.
    Place(title.rectTransform(), {0.5F, 1.0F}, {0.5F, 1.0F}, {0.0F, -36.0F}, {820.0F, 80.0F});
    struct Choice {
        const char* name;
        const char* term;
        std::shared_ptr<const ui::Sprite> icon;
        int mode;
        float x;
    };
    const Choice choices[] = {
        {"Career Mode Button", "Career", sprites.career, GameModeSelection::Career, -260.0F},
        {"Open World Mode Button", "Open World", sprites.openWorld, GameModeSelection::Multiplayer,
         260.0F}};
    MainSceneMainMenu* mainMenu = &menu;
    for (const Choice& choice : choices) {
        Button& button = MenuButton(choice.name, card.transform(), "", false);
        Place(RectOf(button), {0.5F, 0.5F}, {0.5F, 0.5F}, {choice.x, -50.0F}, {460.0F, 300.0F});
        Image& icon = UiFactory::CreateImage("Icon", button.transform(), palette.accent);
        icon.SetSprite(choice.icon);
        icon.SetPreserveAspect(true);
        icon.raycastTarget = false;
        Place(icon.rectTransform(), {0.5F, 0.5F}, {0.5F, 0.5F}, {0.0F, 40.0F}, {140.0F, 140.0F});
        if (Transform* text = button.transform().Find("Text")) {
            Text& label = *text->gameObject().GetComponent<Text>();
            label.SetText(Upper(choice.term));
            label.SetFontSize(UiTheme::type().title);
            label.SetFontStyle(Text::FontStyle::Bold);
            Place(label.rectTransform(), {0.5F, 0.0F}, {0.5F, 0.0F}, {0.0F, 24.0F},
                  {420.0F, 72.0F});
        }
        const int mode = choice.mode;
        button.onClick.Add([chooser, mainMenu, mode] {
            chooser->SelectGameMode(mode);
            mainMenu->UpdateMenu();
        });
    }
    shade.gameObject().SetActive(false);
}

// The main menu: the title, the car's name, the look switch, the mode and the start button.
UIScreen& BuildMainMenu(Transform& parent, MainSceneController& controller,
                        const ModeSprites& sprites) {
    const UiTheme::Palette& palette = UiTheme::palette();
    const UiTheme::TypeScale& type = UiTheme::type();
    UIScreen& screen = AddScreen("Main Menu Screen", parent, {0.0F, 0.0F, 0.0F, 0.0F});
    Transform& at = screen.transform();

    // Under every widget of the menu: dragging the garage itself swings the camera.
    Image& surface = UiFactory::CreateImage("Camera Drag Surface", at, {0.0F, 0.0F, 0.0F, 0.0F});
    surface.rectTransform().Stretch();
    surface.raycastTarget = true;
    surface.gameObject().AddComponent<CameraDragController>();

    Image& scrim = UiFactory::CreateImage("Top Scrim", at, {0.0F, 0.0F, 0.0F, 0.7F});
    scrim.SetSprite(FadeSprite());
    scrim.raycastTarget = false;
    scrim.rectTransform().SetAnchors({0.0F, 1.0F}, {1.0F, 1.0F});
    scrim.rectTransform().SetPivot({0.5F, 1.0F});
    scrim.rectTransform().SetAnchoredPosition({0.0F, 0.0F});
    scrim.rectTransform().SetSizeDelta({0.0F, 320.0F});

    Text& title = AddWrappedText("Game Title", at, Upper("Velmora"), type.display,
                                 TextAnchor::MiddleLeft, true);
    Place(title.rectTransform(), {0.0F, 1.0F}, {0.0F, 1.0F}, {72.0F, -48.0F}, {900.0F, 120.0F});
    Text& subtitle =
        AddWrappedText("Game Subtitle", at, Upper("Garage"), type.body, TextAnchor::MiddleLeft);
    subtitle.SetColor(palette.accent);
    Place(subtitle.rectTransform(), {0.0F, 1.0F}, {0.0F, 1.0F}, {78.0F, -162.0F}, {600.0F, 48.0F});

    // Top right: the balances, each following its currency.
    struct Balance {
        const char* name;
        std::shared_ptr<const ui::Sprite> icon;
        Color tint;
        float x;
        bool cash;
    };
    const Balance balances[] = {
        {"Cash Balance", CashIcon(), palette.success, -392.0F, true},
        {"Gold Balance", UiTheme::IconSprite(UiTheme::Icon::Coin), palette.warning, -72.0F, false}};
    for (const Balance& balance : balances) {
        Image& pill = UiFactory::CreatePanel(
            balance.name, at, {palette.surface.r, palette.surface.g, palette.surface.b, 0.85F});
        Place(pill.rectTransform(), {1.0F, 1.0F}, {1.0F, 1.0F}, {balance.x, -56.0F},
              {296.0F, 92.0F});
        Image& icon = UiFactory::CreateImage("Icon", pill.transform(), balance.tint);
        icon.SetSprite(balance.icon);
        icon.SetPreserveAspect(true);
        icon.raycastTarget = false;
        Place(icon.rectTransform(), {0.0F, 0.5F}, {0.0F, 0.5F}, {18.0F, 0.0F}, {64.0F, 64.0F});
        Text& amount = AddWrappedText("Amount", pill.transform(), "", type.title,
                                      TextAnchor::MiddleRight, true);
        Place(amount.rectTransform(), {1.0F, 0.5F}, {1.0F, 0.5F}, {-24.0F, 0.0F}, {190.0F, 72.0F});
        if (balance.cash) {
            pill.gameObject()
                .AddComponent<QUARVEN::Economy::CashCurrencyBalanceView1>()
                .balanceText = amount;
        } else {
            pill.gameObject()
                .AddComponent<QUARVEN::Economy::GoldCurrencyBalanceView>()
                .balanceText = amount;
        }
    }

    // Bottom left: which car stands there, and the garage's light or dark look.
    Image& carCard = UiFactory::CreatePanel(
        "Car Card", at, {palette.surface.r, palette.surface.g, palette.surface.b, 0.82F});
    Place(carCard.rectTransform(), {0.0F, 0.0F}, {0.0F, 0.0F}, {72.0F, 72.0F}, {560.0F, 216.0F});
    Text& caption = AddWrappedText("Car Caption", carCard.transform(), Upper("Your car"),
                                   type.caption, TextAnchor::MiddleLeft);
    caption.SetColor(palette.textMuted);
    Place(caption.rectTransform(), {0.0F, 1.0F}, {0.0F, 1.0F}, {32.0F, -20.0F}, {496.0F, 40.0F});
    Text& carName = AddWrappedText("Car Name", carCard.transform(), "", type.heading,
                                   TextAnchor::MiddleLeft, true);
    Place(carName.rectTransform(), {0.0F, 1.0F}, {0.0F, 1.0F}, {32.0F, -60.0F}, {496.0F, 72.0F});
    carCard.gameObject().AddComponent<StandCarName>().label = carName;
    ui::Toggle& look =
        UiFactory::CreateToggle("Garage Look Toggle", carCard.transform(), Upper("Light garage"));
    Place(RectOf(look), {0.0F, 0.0F}, {0.0F, 0.0F}, {32.0F, 16.0F}, {496.0F, 56.0F});
    if (Transform* label = look.transform().Find("Label")) {
        Text& text = *label->gameObject().GetComponent<Text>();
        text.SetFontSize(type.caption);
        // The whole row switches the look, not only its box.
        text.raycastTarget = true;
    }
    look.SetIsOnWithoutNotify(controller.isWhite);
    MainSceneController* garage = &controller;
    look.onValueChanged.Add([garage](bool white) { garage->ChangeGarageTheme(white); });

    // Bottom right: the mode chooser's button above the start button.
    auto& selection = screen.gameObject().AddComponent<GameModeSelection>();
    Button& modeButton = MenuButton("Game Mode Button", at, "", false);
    Place(RectOf(modeButton), {1.0F, 0.0F}, {1.0F, 0.0F}, {-72.0F, 270.0F}, {560.0F, 120.0F});
    Text& modeCaption = AddWrappedText("Caption", modeButton.transform(), Upper("Game mode"),
                                       type.caption, TextAnchor::MiddleLeft);
    modeCaption.SetColor(palette.textMuted);
    modeCaption.raycastTarget = false;
    Place(modeCaption.rectTransform(), {0.0F, 1.0F}, {0.0F, 1.0F}, {136.0F, -14.0F},
          {400.0F, 40.0F});
    Image& modeIcon = UiFactory::CreateImage("Mode Icon", modeButton.transform(), palette.accent);
    modeIcon.SetPreserveAspect(true);
    modeIcon.raycastTarget = false;
    Place(modeIcon.rectTransform(), {0.0F, 0.5F}, {0.0F, 0.5F}, {28.0F, 0.0F}, {84.0F, 84.0F});
    if (Transform* text = modeButton.transform().Find("Text")) {
        Text& label = *text->gameObject().GetComponent<Text>();
        label.SetAlignment(TextAnchor::MiddleLeft);
        label.SetFontSize(type.title);
        Place(label.rectTransform(), {0.0F, 0.0F}, {0.0F, 0.0F}, {136.0F, 10.0F}, {400.0F, 64.0F});
        auto& view = modeButton.gameObject().AddComponent<GameModeView>();
        view.gameModeText = label;
        view.gameModeIcon = modeIcon;
        view.careerIcon = sprites.career;
        view.openWorldIcon = sprites.openWorld;
    }
    GameModeSelection* chooser = &selection;
    modeButton.onClick.Add([chooser] { chooser->ToggleSelectionMenu(); });

    Button& start = MenuButton("Start Button", at, Upper("Start"), true);
    Place(RectOf(start), {1.0F, 0.0F}, {1.0F, 0.0F}, {-72.0F, 72.0F}, {560.0F, 180.0F});
    if (Transform* text = start.transform().Find("Text")) {
        Text& label = *text->gameObject().GetComponent<Text>();
        label.SetFontSize(type.display);
        Place(label.rectTransform(), {0.5F, 1.0F}, {0.5F, 1.0F}, {40.0F, -12.0F}, {440.0F, 112.0F});
    }
    // The start button's own line: the selected mode, as the main menu names it.
    Image& modeImage =
        UiFactory::CreateImage("Selected Mode Image", start.transform(), palette.textOnAccent);
    modeImage.SetPreserveAspect(true);
    modeImage.raycastTarget = false;
    Place(modeImage.rectTransform(), {0.0F, 0.5F}, {0.0F, 0.5F}, {36.0F, 0.0F}, {96.0F, 96.0F});
    Text& modeLine = AddWrappedText("Selected Mode", start.transform(), "", type.caption,
                                    TextAnchor::MiddleCenter, true);
    modeLine.SetColor(palette.textOnAccent);
    modeLine.raycastTarget = false;
    Place(modeLine.rectTransform(), {0.5F, 0.0F}, {0.5F, 0.0F}, {40.0F, 18.0F}, {440.0F, 40.0F});
    auto& mainMenu = screen.gameObject().AddComponent<MainSceneMainMenu>();
    mainMenu.GameModeText = modeLine;
    mainMenu.SelectedModeImage = modeImage;
    mainMenu.gameModeImages = {sprites.career, sprites.openWorld};

    auto& startScreen = screen.gameObject().AddComponent<MainMenuScreen>();
    MainMenuScreen* starter = &startScreen;
    start.onClick.Add([starter] { starter->OnStartButtonClicked(); });

    BuildModeChooser(at, selection, mainMenu, sprites);
    return screen;
}

// The career's screen: the modes overview and the level list of one mode (LevelsMenu).
UIScreen& BuildCareerScreen(Transform& parent) {
    const UiTheme::Palette& palette = UiTheme::palette();
    UIScreen& screen =
        AddScreen("CareerGameModeScreen", parent,
                  {palette.background.r, palette.background.g, palette.background.b, 0.9F});
    LevelsMenu::Build(screen.gameObject());
    return screen;
}

// Shown when the open world is chosen without a signed-in player. While a sign-in it asked for
// is under way the busy icon stands in the sign-in button's place; a failed one is explained
// above the buttons.
void BuildSignInRequiredView(Transform& parent, MainSceneController& controller) {
    const UiTheme::Palette& palette = UiTheme::palette();
    const UiTheme::TypeScale& type = UiTheme::type();
    Image& shade = UiFactory::CreateImage("Sign In Required View", parent, palette.overlay);
    shade.rectTransform().Stretch();
    Image& card = UiFactory::CreatePanel("Card", shade.transform(), palette.surface);
    Place(card.rectTransform(), {0.5F, 0.5F}, {0.5F, 0.5F}, {0.0F, 0.0F}, {1000.0F, 560.0F});
    Text& title = AddWrappedText("Title", card.transform(), Upper("Sign in required"), type.title,
                                 TextAnchor::MiddleCenter, true);
    Place(title.rectTransform(), {0.5F, 1.0F}, {0.5F, 1.0F}, {0.0F, -36.0F}, {900.0F, 72.0F});
    const auto message = [&card, &type, &palette](const std::string& name,
                                                  std::string_view term) -> GameObject& {
        Text& text = AddWrappedText(name, card.transform(), Translate(term), type.body,
                                    TextAnchor::MiddleCenter);
        text.SetColor(palette.textMuted);
        Place(text.rectTransform(), {0.5F, 0.5F}, {0.5F, 0.5F}, {0.0F, 50.0F}, {860.0F, 150.0F});
        return text.gameObject();
    };
    controller.signInRequiredMessageAndroid =
        message("Android Message",
                "Sign in to the game services on this phone to drive in the open world.");
    controller.signInRequiredMessageiOS =
        message("iOS Message",
                "Sign in to the game services in your device settings to drive in the open world.");
    Text& failed = AddWrappedText("Sign In Failed", card.transform(), "", type.caption,
                                  TextAnchor::MiddleCenter, true);
    failed.SetColor(palette.danger);
    Place(failed.rectTransform(), {0.5F, 0.5F}, {0.5F, 0.5F}, {0.0F, -62.0F}, {900.0F, 56.0F});

    MainSceneController* garage = &controller;
    Button& signIn = MenuButton("Sign In Button", card.transform(), Upper("Sign In"), true);
    Place(RectOf(signIn), {0.5F, 0.0F}, {0.5F, 0.0F}, {210.0F, 40.0F}, {380.0F, 100.0F});
    RectTransform& busy = UiFactory::CreateRect("Sign In Busy", card.transform());
    Place(busy, {0.5F, 0.0F}, {0.5F, 0.0F}, {210.0F, 40.0F}, {100.0F, 100.0F});
    Image& sweep = UiFactory::AddProgressRing(busy, {.diameter = 100.0F,
                                                     .thickness = 14.0F,
                                                     .track = {1.0F, 1.0F, 1.0F, 0.12F},
                                                     .fill = palette.accent,
                                                     .hole = palette.surface});
    sweep.SetFillAmount(0.75F);
    auto& spinner = busy.gameObject().AddComponent<LoadingViewAnimatino>();
    spinner.loadingIcon = sweep.rectTransform();
    spinner.autoStart = false;
    busy.gameObject().SetActive(false);

    auto& feedback = card.gameObject().AddComponent<SignInFeedback>();
    feedback.view = shade.gameObject();
    feedback.signInButton = signIn;
    feedback.busyIcon = spinner;
    feedback.failedMessage = failed;
    SignInFeedback* watcher = &feedback;
    signIn.onClick.Add([garage, watcher] {
        watcher->SignInStarted();
        garage->SignInClicked();
    });
    Button& close = MenuButton("Close Button", card.transform(), Upper("Close"), false);
    close.clickKind = ui::ClickKind::Cancel;
    Place(RectOf(close), {0.5F, 0.0F}, {0.5F, 0.0F}, {-210.0F, 40.0F}, {380.0F, 100.0F});
    const Ref<GameObject> view(shade.gameObject());
    close.onClick.Add([view] {
        if (view) {
            view->SetActive(false);
        }
    });
    controller.signInRequiredView = shade.gameObject();
    shade.gameObject().SetActive(false);
}

void BuildMenus(MainSceneController& controller) {
    ModeSprites sprites;
    GameObject& root = UiFactory::CreateCanvas("UI Manager").gameObject();
    // Built inactive so that the manager finds every screen when it wakes.
    root.SetActive(false);
    UIScreen& mainMenu = BuildMainMenu(root.transform(), controller, sprites);
    UIScreen& career = BuildCareerScreen(root.transform());
    mainMenu.GetComponent<MainMenuScreen>()->CareerGameModeScreen = career;
    auto& manager = root.AddComponent<UIManager>();
    manager.mainScreen = mainMenu;
    manager.enableSystemBackPress = true;
    auto& height = root.AddComponent<CameraHeightByScreen>();
    height.controller = controller;
    height.mainScreen = mainMenu;
    root.SetActive(true);

    // Above the screens: the sign-in view, and the blocker above everything.
    ui::Canvas& overlay = UiFactory::CreateCanvas("Main Scene Overlay", 10);
    BuildSignInRequiredView(overlay.transform(), controller);
    ui::Canvas& blockCanvas = UiFactory::CreateCanvas("UI Block Canvas", 100);
    Image& blocker =
        UiFactory::CreateImage("UI Block", blockCanvas.transform(), {0.0F, 0.0F, 0.0F, 0.0F});
    blocker.rectTransform().Stretch();
    blocker.raycastTarget = true;
    controller.UIBlock = blocker.gameObject();
    blocker.gameObject().SetActive(false);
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

    BuildCamera(*garage.cameraTarget);
    BuildMenus(controller);
}

}  // namespace velmora::scenes
