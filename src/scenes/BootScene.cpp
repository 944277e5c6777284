// Builds the boot scene: its screen (the night-road backdrop and the age form on a card, from
// content/ui/BootScreen.json), the loading view that carries the GameLoader, the boot controller
// wired to both, and the persistent managers (ads, settings, analytics).
#include "scenes/BootScene.h"

#include <string>
#include <string_view>

#include "core/GameManager.h"
#include "core/LoadingView.h"
#include "core/ViewArt.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "scenes/InterfaceSounds.h"
#include "services/AdManager.h"
#include "services/AgeController.h"
#include "services/AnalyticsManager.h"
#include "services/FirstScene.h"

namespace velmora::scenes {

namespace {

constexpr std::string_view SCREEN = "BootScreen";

// Assembles the boot scene in code and connects its parts by reference. BuildBootScene creates the
// managers first, then a canvas whose background holds the road art and the age form, then the
// loading view. FirstScene is made last because it is given the form, the loading canvas and the
// popup parent, and the form's controller then gets a reference back to it. The announcer only
// logs that the scene has started.
class BootAnnouncer final : public Component {
public:
    void Start() override { Log::Info("BootScene | Start | the boot scene is running"); }
};

// The boot screen's widgets the scene wires to its controllers.
struct BootScreen {
    Ref<AgeController> ageForm;
    Ref<Transform> popups;
};

// The screen, its age form bound to a new AgeController on the form's card. Without its
// description the scene still boots (an error names the file), but it cannot ask for an age.
BootScreen BuildBootScreen() {
    ViewArt::RegisterNightSky();
    BootScreen screen;
    GameObject* root = ui::ViewLibrary::Instantiate(SCREEN, nullptr);
    const auto description = ui::ViewLibrary::Load(SCREEN);
    if (root == nullptr || !description) {
        return screen;
    }
    ui::ViewBinding view(*root, *description);
    Ref<GameObject> form;
    Ref<ui::RectTransform> popups;
    Ref<ui::Button> submit;
    Ref<ui::InputField> field;
    Ref<ui::Text> errorAlert;
    view.Bind("AgeContent", form)
        .Bind("BootCanvas/Popups", popups)
        .Bind("SubmitButton", submit)
        .Bind("AgeInput", field)
        .Bind("ErrorAlert", errorAlert);
    if (popups) {
        screen.popups = popups->transform();
    }
    if (form) {
        // The form is built hidden: FirstScene shows it only when no age is stored, so a stored
        // age never flashes it.
        auto& controller = form->AddComponent<AgeController>();
        controller.submitButton = submit;
        controller.inputField = field;
        controller.errorAlert = errorAlert;
        screen.ageForm = controller;
    }
    return screen;
}

}  // namespace

void BuildBootScene() {
    PlaceInterfaceSounds();
    GameObject& boot = GameObject::Create("Boot");
    boot.AddComponent<BootAnnouncer>();
    GameObject::Create("AdManager").AddComponent<AdManager>();
    GameObject::Create("GameManager").AddComponent<GameManager>();
    GameObject::Create("AnalyticsManager").AddComponent<AnalyticsManager>();

    const BootScreen screen = BuildBootScreen();
    GameObject& loaderView = BuildLoadingView(nullptr);

    auto& first = GameObject::Create("FirstScene").AddComponent<FirstScene>();
    first.gameLoaderCanvas = loaderView.GetComponent<ui::Canvas>();
    first.popupsParent = screen.popups;
    if (screen.ageForm) {
        first.ageContent = screen.ageForm->gameObject();
        screen.ageForm->firstSceneController = first;
    }
}

}  // namespace velmora::scenes
