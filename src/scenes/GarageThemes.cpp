// The garage themes: their looks as definitions, the scenery each is built into, and the themes
// screen's binding. Sections: the looks; the scenery; the busy view; the screen.
#include "scenes/GarageThemes.h"

#include <array>
#include <cmath>  // std::sin, std::cos, std::abs
#include <memory>
#include <string>

#include "core/LoadingViewAnimatino.h"
#include "garage/GarageCamera.h"
#include "garage/GarageCustomizations.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/ScriptState.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "scenes/SceneModels.h"
#include "services/AdManager.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/NavigationButtons.h"
#include "ui/TranslatedText.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/ViewKit.h"

namespace velmora::scenes {

namespace {

using QUARVEN::UISystem::UIManager;
using QUARVEN::UISystem::UIScreen;
using ui::Button;
using ui::ViewBinding;
using ui::ViewLibrary;

// --- The looks ---------------------------------------------------------------------------------

struct LampLook {
    Vector3 position;
    Color colour;
    float intensity;
};

// The walls: panels standing on an arc behind the stand, turned to it, each with a light bar
// down its middle and a glow line along its foot.
struct WallLook {
    int count;
    float width;
    float height;
    float arcRadius;
    float arcDegrees;
    Color slab;
    float slabMetallic;
    float slabSmoothness;
    Color bar;
    float barStrength;
    float barWidth;
    Color foot;
    float footStrength;
};

// A round floor in the middle of the garage with a glowing rim; none when its radius is 0.
struct FloorLook {
    float radius = 0.0F;
    Color colour;
    float metallic = 0.0F;
    float smoothness = 0.0F;
    Color rim;
    float rimStrength = 0.0F;
};

struct ThemeLook {
    const char* term;
    Color ambient;
    Color sun;
    float sunIntensity;
    WallLook walls;
    FloorLook floor;
    // Spots from the rig above, aimed at the car.
    std::array<LampLook, 3> spots;
    // The walls' glow on the floor and the car's flanks.
    Color wallGlow;
    float wallGlowIntensity;
    // The glowing ring round the turntable.
    Color ring;
    float ringStrength;
};

const ThemeLook THEMES[] = {
    {.term = "Studio",
     .ambient = {0.30F, 0.32F, 0.36F, 1.0F},
     .sun = {1.0F, 0.97F, 0.92F, 1.0F},
     .sunIntensity = 0.9F,
     .walls = {.count = 8,
               .width = 3.7F,
               .height = 5.6F,
               .arcRadius = 11.0F,
               .arcDegrees = 160.0F,
               .slab = {0.13F, 0.135F, 0.15F, 1.0F},
               .slabMetallic = 0.2F,
               .slabSmoothness = 0.35F,
               .bar = {1.0F, 0.97F, 0.92F, 1.0F},
               .barStrength = 0.95F,
               .barWidth = 0.34F,
               .foot = {0.15F, 0.68F, 1.0F, 1.0F},
               .footStrength = 0.8F},
     // The garage's own floor, nothing laid on it.
     .floor = {},
     .spots = {{{{4.5F, 6.0F, 4.0F}, {1.0F, 0.95F, 0.88F, 1.0F}, 3.2F},
                {{-4.5F, 6.0F, 3.0F}, {1.0F, 0.95F, 0.88F, 1.0F}, 2.6F},
                {{0.0F, 5.5F, -6.5F}, {0.55F, 0.75F, 1.0F, 1.0F}, 2.4F}}},
     .wallGlow = {1.0F, 0.97F, 0.92F, 1.0F},
     .wallGlowIntensity = 1.2F,
     .ring = {0.15F, 0.68F, 1.0F, 1.0F},
     .ringStrength = 1.2F},
    {.term = "Neon Night",
     .ambient = {0.16F, 0.12F, 0.24F, 1.0F},
     .sun = {0.75F, 0.65F, 1.0F, 1.0F},
     .sunIntensity = 0.55F,
     .walls = {.count = 9,
               .width = 3.0F,
               .height = 6.4F,
               .arcRadius = 11.5F,
               .arcDegrees = 170.0F,
               .slab = {0.035F, 0.03F, 0.06F, 1.0F},
               .slabMetallic = 0.6F,
               .slabSmoothness = 0.8F,
               .bar = {1.0F, 0.16F, 0.72F, 1.0F},
               .barStrength = 1.6F,
               .barWidth = 0.5F,
               .foot = {0.1F, 0.95F, 1.0F, 1.0F},
               .footStrength = 1.4F},
     .floor = {.radius = 8.5F,
               .colour = {0.06F, 0.04F, 0.10F, 1.0F},
               .metallic = 0.4F,
               .smoothness = 0.92F,
               .rim = {1.0F, 0.16F, 0.72F, 1.0F},
               .rimStrength = 1.5F},
     .spots = {{{{4.5F, 6.0F, 4.0F}, {1.0F, 0.35F, 0.85F, 1.0F}, 3.0F},
                {{-4.5F, 6.0F, 3.0F}, {0.25F, 0.9F, 1.0F, 1.0F}, 3.0F},
                {{0.0F, 5.5F, -6.5F}, {0.6F, 0.3F, 1.0F, 1.0F}, 2.8F}}},
     .wallGlow = {1.0F, 0.2F, 0.75F, 1.0F},
     .wallGlowIntensity = 1.6F,
     .ring = {0.1F, 0.95F, 1.0F, 1.0F},
     .ringStrength = 1.5F},
    {.term = "Sunset Loft",
     .ambient = {0.34F, 0.26F, 0.20F, 1.0F},
     .sun = {1.0F, 0.72F, 0.45F, 1.0F},
     .sunIntensity = 1.05F,
     .walls = {.count = 7,
               .width = 5.2F,
               .height = 7.2F,
               .arcRadius = 12.0F,
               .arcDegrees = 190.0F,
               .slab = {0.42F, 0.17F, 0.11F, 1.0F},
               .slabMetallic = 0.0F,
               .slabSmoothness = 0.15F,
               .bar = {1.0F, 0.62F, 0.28F, 1.0F},
               .barStrength = 1.1F,
               .barWidth = 0.22F,
               .foot = {1.0F, 0.45F, 0.15F, 1.0F},
               .footStrength = 0.7F},
     .floor = {.radius = 9.5F,
               .colour = {0.36F, 0.22F, 0.12F, 1.0F},
               .metallic = 0.0F,
               .smoothness = 0.45F,
               .rim = {1.0F, 0.55F, 0.2F, 1.0F},
               .rimStrength = 0.6F},
     .spots = {{{{4.5F, 6.0F, 4.0F}, {1.0F, 0.78F, 0.52F, 1.0F}, 3.4F},
                {{-4.5F, 6.0F, 3.0F}, {1.0F, 0.66F, 0.40F, 1.0F}, 2.6F},
                {{0.0F, 5.5F, -6.5F}, {1.0F, 0.45F, 0.25F, 1.0F}, 2.6F}}},
     .wallGlow = {1.0F, 0.6F, 0.3F, 1.0F},
     .wallGlowIntensity = 1.4F,
     .ring = {1.0F, 0.5F, 0.18F, 1.0F},
     .ringStrength = 1.1F},
    {.term = "Ice Hall",
     .ambient = {0.44F, 0.50F, 0.58F, 1.0F},
     .sun = {0.85F, 0.93F, 1.0F, 1.0F},
     .sunIntensity = 1.0F,
     .walls = {.count = 12,
               .width = 3.0F,
               .height = 6.0F,
               .arcRadius = 11.0F,
               .arcDegrees = 200.0F,
               .slab = {0.80F, 0.85F, 0.90F, 1.0F},
               .slabMetallic = 0.1F,
               .slabSmoothness = 0.7F,
               .bar = {0.55F, 0.85F, 1.0F, 1.0F},
               .barStrength = 1.2F,
               .barWidth = 0.2F,
               .foot = {0.55F, 0.85F, 1.0F, 1.0F},
               .footStrength = 1.0F},
     .floor = {.radius = 9.0F,
               .colour = {0.70F, 0.80F, 0.88F, 1.0F},
               .metallic = 0.2F,
               .smoothness = 0.9F,
               .rim = {0.55F, 0.85F, 1.0F, 1.0F},
               .rimStrength = 1.0F},
     .spots = {{{{4.5F, 6.0F, 4.0F}, {0.88F, 0.95F, 1.0F, 1.0F}, 3.0F},
                {{-4.5F, 6.0F, 3.0F}, {0.88F, 0.95F, 1.0F, 1.0F}, 2.4F},
                {{0.0F, 5.5F, -6.5F}, {0.45F, 0.7F, 1.0F, 1.0F}, 2.6F}}},
     .wallGlow = {0.7F, 0.88F, 1.0F, 1.0F},
     .wallGlowIntensity = 1.0F,
     .ring = {0.55F, 0.85F, 1.0F, 1.0F},
     .ringStrength = 1.2F},
};

// The turntable's size in the main scene: its ring sits just outside it.
constexpr float TURNTABLE_RADIUS_M = 3.1F;
constexpr float TURNTABLE_HEIGHT_M = 0.14F;

constexpr std::string_view TEMPLATE_PREFIX = "Garage/Themes/";
constexpr std::string_view BUSY_VIEW = "GarageThemeBusy";
constexpr std::string_view SCREEN_VIEW = "GarageThemesScreen";

// --- The scenery -------------------------------------------------------------------------------

// Keeps the room's ambient light and sun in the look of the theme in place.
class ThemeLighting final : public Component {
public:
    Color ambient;
    Color sun;
    float sunIntensity = 1.0F;

    void OnEnable() override {
        RenderSettings::ambientLight = ambient;
        if (Light* light = RenderSettings::sun.get()) {
            light->color = sun;
            light->intensity = sunIntensity;
        }
    }
};

std::shared_ptr<Material> Glowing(const Color& colour, float strength) {
    auto material = Material::CreateStandard({0.05F, 0.05F, 0.06F, 1.0F}, 0.0F, 0.3F);
    material->SetColor("_EmissionColor",
                       {colour.r * strength, colour.g * strength, colour.b * strength, 1.0F});
    return material;
}

void AddWalls(const WallLook& look, Transform& root) {
    const auto slab = Material::CreateStandard(look.slab, look.slabMetallic, look.slabSmoothness);
    const auto bar = Glowing(look.bar, look.barStrength);
    const auto foot = Glowing(look.foot, look.footStrength);
    for (int index = 0; index < look.count; ++index) {
        const float t = static_cast<float>(index) / static_cast<float>(look.count - 1);
        const float degrees = 180.0F - look.arcDegrees * 0.5F + look.arcDegrees * t;
        const float radians = degrees * Mathf::Deg2Rad;
        const Vector3 at{std::sin(radians) * look.arcRadius, 0.0F,
                         std::cos(radians) * look.arcRadius};
        GameObject& panel = GameObject::Create("Light Panel " + std::to_string(index + 1), &root);
        panel.transform().SetLocalPosition(at);
        panel.transform().SetLocalRotation(Quaternion::LookRotation(Vector3{-at.x, 0.0F, -at.z}));
        AddModel("Slab", MeshBuilder::Box({look.width, look.height, 0.3F}), slab,
                 {0.0F, look.height * 0.5F, 0.0F}, &panel.transform());
        AddModel("Light Bar",
                 MeshBuilder::RoundedBox({look.barWidth, look.height - 1.4F, 0.06F}, 0.03F), bar,
                 {0.0F, look.height * 0.5F + 0.3F, 0.17F}, &panel.transform());
        AddModel("Foot Glow", MeshBuilder::Box({look.width - 0.3F, 0.05F, 0.05F}), foot,
                 {0.0F, 0.35F, 0.17F}, &panel.transform());
        // The panels never move: the renderer may merge them.
        for (MeshRenderer* renderer : panel.GetComponentsInChildren<MeshRenderer>()) {
            renderer->isStatic = true;
        }
    }
}

void AddFloor(const FloorLook& look, Transform& root) {
    if (look.radius <= 0.0F) {
        return;
    }
    // A hair above the garage floor, under the turntable's ring.
    AddModel("Theme Floor", MeshBuilder::Cylinder(look.radius, 0.02F, 96),
             Material::CreateStandard(look.colour, look.metallic, look.smoothness),
             {0.0F, 0.01F, 0.0F}, &root);
    AddModel("Theme Floor Rim", MeshBuilder::Cylinder(look.radius + 0.18F, 0.016F, 96),
             Glowing(look.rim, look.rimStrength), {0.0F, 0.008F, 0.0F}, &root);
}

void AddLights(const ThemeLook& look, Transform& root) {
    for (const LampLook& spot : look.spots) {
        GameObject& object = GameObject::Create("Rig Spot", &root);
        object.transform().SetLocalPosition(spot.position);
        // Aimed in the theme's own axes: the root is moved into place after it is built.
        object.transform().SetLocalRotation(
            Quaternion::LookRotation(Vector3{0.0F, 0.6F, 0.0F} - spot.position));
        Light& light = object.AddComponent<Light>();
        light.type = Light::Type::Spot;
        light.color = spot.colour;
        light.intensity = spot.intensity;
        light.range = 16.0F;
        light.spotAngle = 55.0F;
        light.innerSpotAngle = 30.0F;
    }
    for (const float x : {-7.0F, 0.0F, 7.0F}) {
        GameObject& object = GameObject::Create("Panel Glow", &root);
        object.transform().SetLocalPosition({x, 2.5F, -8.0F + std::abs(x) * 0.6F});
        Light& light = object.AddComponent<Light>();
        light.type = Light::Type::Point;
        light.color = look.wallGlow;
        light.intensity = look.wallGlowIntensity;
        light.range = 10.0F;
    }
}

GameObject& BuildTheme(const ThemeLook& look, std::size_t index, Transform* parent) {
    GameObject& root = GameObject::Create("Garage Theme " + std::to_string(index), parent);
    // Woken once its look is set, so the room's light changes to this theme's and not to a
    // default.
    root.SetActive(false);
    // The template's own place: the stand's centre, where the fixed local position puts it too.
    root.transform().SetPosition(Vector3{});
    auto& lighting = root.AddComponent<ThemeLighting>();
    lighting.ambient = look.ambient;
    lighting.sun = look.sun;
    lighting.sunIntensity = look.sunIntensity;
    AddFloor(look.floor, root.transform());
    AddModel("Turntable Ring",
             MeshBuilder::Cylinder(TURNTABLE_RADIUS_M + 0.08F, TURNTABLE_HEIGHT_M * 0.5F, 64),
             Glowing(look.ring, look.ringStrength), {0.0F, TURNTABLE_HEIGHT_M * 0.3F, 0.0F},
             &root.transform());
    AddWalls(look.walls, root.transform());
    AddLights(look, root.transform());
    root.SetActive(true);
    return root;
}

// --- The busy view -----------------------------------------------------------------------------

GameObject& BuildBusyView(Transform* parent) {
    GameObject* root = ViewLibrary::Instantiate(BUSY_VIEW, parent);
    if (root == nullptr) {
        // Without its file the wait still runs, behind an empty object.
        return GameObject::Create(std::string(BUSY_VIEW), parent);
    }
    if (const auto description = ViewLibrary::Load(BUSY_VIEW)) {
        ViewBinding view(*root, *description);
        if (GameObject* busy = view.Find("Busy")) {
            auto& spinner = busy->AddComponent<LoadingViewAnimatino>();
            spinner.autoStart = false;
            view.Bind("Busy/Icon", spinner.loadingIcon);
        }
    }
    return *root;
}

// --- The screen --------------------------------------------------------------------------------

Button* BindButton(ViewBinding& view, const std::string& path, ui::ClickKind kind) {
    Button* button = view.Get<Button>(path);
    if (button != nullptr) {
        button->clickKind = kind;
        button->gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
    }
    return button;
}

// Leaving the themes screen with a locked theme previewed puts the chosen one back.
class ChosenThemeOnLeave final : public Component {
public:
    Ref<GarageCustomizations> themes;
    Ref<UIScreen> screen;

    void OnEnable() override {
        subscription_ = UIManager::OnActiveScreenChanged.Subscribe([this](UIScreen* shown) {
            GarageCustomizations* garage = themes.get();
            if (garage == nullptr || shown == screen.get() ||
                garage->IsThemeUnlocked(garage->selected)) {
                return;
            }
            garage->SetCustomization(GarageCustomizations::ChosenTheme());
        });
    }
    void OnDisable() override { subscription_.Reset(); }

private:
    Event<UIScreen*>::Subscription subscription_;
};

// Offers scripts the theme shown around the stand ("garageTheme").
class ThemeScriptState final : public Component {
public:
    void OnEnable() override {
        const Ref<GarageCustomizations> themes = *GetComponent<GarageCustomizations>();
        field_ = ScriptState::Publish("garageTheme", [themes]() -> ScriptState::Value {
            return themes ? static_cast<double>(themes->active) : -1.0;
        });
    }
    void OnDisable() override { field_.Reset(); }

private:
    ScriptState::Token field_;
};

void BindScreen(GameObject& screen, GarageCustomizations& themes) {
    const auto description = ViewLibrary::Load(SCREEN_VIEW);
    if (!description || !ViewLibrary::InstantiateInto(SCREEN_VIEW, screen)) {
        return;
    }
    ViewBinding view(screen, *description);
    // The car can be looked at from every side while a theme is chosen.
    if (GameObject* surface = view.Find("Theme Camera Drag Surface")) {
        surface->AddComponent<CameraDragController>();
    }
    if (Button* back = BindButton(view, "Back Button", ui::ClickKind::Back)) {
        back->gameObject().AddComponent<QUARVEN::UISystem::UIBackButton>();
    }
    GarageCustomizations* garage = &themes;
    for (std::size_t k = 0; k < std::size(THEMES); ++k) {
        const std::string card = "Theme " + std::to_string(k + 1);
        const auto theme = static_cast<std::int32_t>(k);
        if (Button* button = BindButton(view, card, ui::ClickKind::Option)) {
            button->onClick.Add([garage, theme] { garage->SetCustomization(theme); });
        }
        if (auto* name = view.Get<ui::Text>(card + "/Text")) {
            QUARVEN::UISystem::TranslatedText::Set(
                *name, [term = THEMES[k].term] { return QUARVEN::UISystem::Upper(term); });
        }
        Ref<GameObject> marker;
        view.Bind(card + "/Marker", marker);
        themes.CheckMarks.push_back(marker);
    }
    if (Button* unlock = BindButton(view, "Unlock Button", ui::ClickKind::Press)) {
        unlock->onClick.Add([garage] { garage->UnlockTheme(); });
        themes.UnlockButton = unlock->gameObject();
    }
    if (auto* shown = screen.GetComponent<UIScreen>()) {
        auto& leave = screen.AddComponent<ChosenThemeOnLeave>();
        leave.themes = themes;
        leave.screen = *shown;
    }
}

}  // namespace

std::vector<std::string> RegisterGarageThemes() {
    std::vector<std::string> paths;
    for (std::size_t k = 0; k < std::size(THEMES); ++k) {
        std::string path = std::string(TEMPLATE_PREFIX) + std::to_string(k);
        if (!Templates::Has(path)) {
            Templates::Register(path, [k](Transform* parent) -> GameObject& {
                return BuildTheme(THEMES[k], k, parent);
            });
        }
        paths.push_back(std::move(path));
    }
    if (!Templates::Has(BUSY_VIEW)) {
        Templates::Register(std::string(BUSY_VIEW), BuildBusyView);
    }
    return paths;
}

void BuildGarageCustomizations(GameObject* screen) {
    GameObject& parent = GameObject::Create("Garage Customizations");
    parent.transform().SetPosition(Vector3{} - GarageCustomizations::THEME_LOCAL_POSITION);
    auto& themes = parent.AddComponent<GarageCustomizations>();
    themes.GarageSceneCustomizations = RegisterGarageThemes();
    themes.customizationsParent = parent.transform();
    themes.busyViewTemplate = std::string(BUSY_VIEW);
    themes.ads.isReady = [] { return AdManager::IsRewardedAdReady(); };
    themes.ads.load = [] { AdManager::LoadRewardedAd(); };
    themes.ads.show = [] { AdManager::ShowRewardedAd(); };
    themes.ads.completed = &AdManager::RewardedAdCompleted;
    themes.ads.skipped = &AdManager::RewardedAdSkipped;
    themes.checkIcon = ui::UiTheme::IconSprite(ui::UiTheme::Icon::Check);
    themes.lockIcon = ui::UiTheme::IconSprite(ui::UiTheme::Icon::Lock);
    parent.AddComponent<ThemeScriptState>();
    if (screen != nullptr) {
        BindScreen(*screen, themes);
    }
}

}  // namespace velmora::scenes
