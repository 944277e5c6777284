// The popup, alert and overlay templates: their looks are described in content/ui (InputPopup,
// AlertBanner, PopupManager); here they are built and bound to their behaviour.
#include "ui/UiTemplates.h"

#include <string>

#include "core/LoadingViewAnimatino.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "ui/AlertManager.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/InputPopup.h"
#include "ui/PopupManager.h"

namespace QUARVEN::UISystem {

namespace {

using velmora::GameObject;
using velmora::Ref;
using velmora::Transform;
using velmora::ui::Button;
using velmora::ui::Canvas;
using velmora::ui::CanvasGroup;
using velmora::ui::Image;
using velmora::ui::RectTransform;
using velmora::ui::ViewBinding;
using velmora::ui::ViewLibrary;

// A screen built from its description under `parent`, bound by `bind`; an empty object of the
// template's name when the description cannot be read (logged), so the scene still loads.
template <typename Bind>
GameObject& BuildDescribed(std::string_view screen, std::string_view fallbackName,
                           Transform* parent, Bind bind) {
    GameObject* root = ViewLibrary::Instantiate(screen, parent);
    if (root == nullptr) {
        return GameObject::Create(std::string(fallbackName), parent);
    }
    ViewBinding view(*root, *ViewLibrary::Load(screen));
    bind(view, *root);
    return *root;
}

GameObject& BuildInputPopup(Transform* parent) {
    return BuildDescribed(
        "InputPopup", PopupManager::INPUT_POPUP, parent, [](ViewBinding& view, GameObject& root) {
            auto& popup = root.AddComponent<InputPopup>();
            view.Bind("Panel/Title", popup.textTitle)
                .Bind("Help", popup.helpText)
                .Bind("Input Field", popup.inputField)
                .Bind("Cancel Button", popup.cancelButton)
                .Bind("Confirm Button", popup.confirmButton);
            if (popup.cancelButton) {
                popup.cancelButton->clickKind = velmora::ui::ClickKind::Cancel;
            }
            for (Ref<Button>* button : {&popup.cancelButton, &popup.confirmButton}) {
                if (*button) {
                    (*button)->gameObject().AddComponent<ButtonScaleAnimator>();
                }
            }
            popup.rectTransform = root.GetComponent<RectTransform>();
            popup.canvasGroup = root.GetComponent<CanvasGroup>();
            popup.defaultYPosition =
                popup.rectTransform ? popup.rectTransform->anchoredPosition().y : 0.0F;
        });
}

GameObject& BuildAlertBanner(Transform* parent) {
    return BuildDescribed(
        ALERT_BANNER, ALERT_BANNER, parent, [](ViewBinding& view, GameObject& root) {
            auto* banner = view.Get<RectTransform>("Banner");
            if (banner == nullptr) {
                return;
            }
            auto& alert = banner->gameObject().AddComponent<AlertManager>();
            view.Bind("Background/Title", alert.title);
            alert.showingPositionY = -32;
            // Just above the screen's top edge, where the description places the banner.
            alert.hiddenPositionY = static_cast<int>(banner->anchoredPosition().y);
            alert.alertStayDuration = 2.5F;
            alert.alertInAnimDuration = 0.35F;
            alert.alertOutAnimDuration = 0.3F;
            alert.canvas = root.GetComponent<Canvas>();
            if (alert.canvas) {
                alert.canvas->SetEnabled(false);
            }
        });
}

GameObject& BuildPopupManager(Transform* parent) {
    GameObject& root = GameObject::Create(std::string(POPUP_MANAGER), parent);
    GameObject& overlay = BuildDescribed(
        POPUP_MANAGER, "Overlay Canvas", &root.transform(),
        [&root](ViewBinding& view, GameObject& canvasObject) {
            Ref<RectTransform> ring;
            Ref<GameObject> busy;
            Ref<Image> dim;
            view.Bind("Loading View", busy)
                .Bind("Loading View/Icon", ring)
                .Bind("Blocking Background", dim);
            auto& manager = root.AddComponent<PopupManager>();
            manager.canvas = canvasObject.GetComponent<Canvas>();
            if (dim) {
                manager.blockingBackgroundCanvasGroup = dim->GetComponent<CanvasGroup>();
            }
            if (busy) {
                auto& spinner = busy->AddComponent<LoadingViewAnimatino>();
                spinner.loadingIcon = ring;
                manager.loadingView = spinner;
                busy->SetActive(false);
            }
        });
    if (auto* canvas = overlay.GetComponent<Canvas>()) {
        canvas->SetEnabled(false);
    }
    overlay.SetActive(false);
    return root;
}

}  // namespace

// Registers the builder functions under the names used to instantiate them, so it has to run
// before anything asks for one of these templates, as BuildScreenChainDemo does at its start.
void RegisterUiTemplates() {
    velmora::Templates::Register(std::string(PopupManager::INPUT_POPUP), BuildInputPopup);
    velmora::Templates::Register(std::string(ALERT_BANNER), BuildAlertBanner);
    velmora::Templates::Register(std::string(POPUP_MANAGER), BuildPopupManager);
}

}  // namespace QUARVEN::UISystem
