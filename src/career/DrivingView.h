// DrivingView: the landscape driving interface, the template "UI/DrivingView", built from the
// description "DrivingView" of content/ui. It holds the on-screen driving controls
// (VehicleMobileControls, with the objects "GasPedal" and "GradualGasPedal" that the in-game
// settings show one of), the indicator and hazard buttons, the horn, the headlights and camera
// buttons, the speed, rev and gear dashboard, and the "Settings Button" slot, which the driving
// scenes bind to their settings menu. The game controller and the camera key drive beside it
// (VehicleDesktopControls on the root).
#pragma once

#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class GameObject;
class Transform;
class VehicleMobileControls;
namespace ui {
class Button;
class Image;
class ViewBinding;
}  // namespace ui
}  // namespace velmora

class CarHornButton;
class IndicatorsUi;
class RPMDashboard;

class DrivingView final : public velmora::Component {
public:
    static constexpr std::string_view TEMPLATE_PATH = "UI/DrivingView";
    static constexpr int SORTING_ORDER = 10;

    // Registers the template under TEMPLATE_PATH.
    static void RegisterTemplate();
    // The template's build: a canvas of its own under `parent` (nullptr: a scene root).
    static velmora::GameObject& Build(velmora::Transform* parent);

    velmora::Ref<velmora::VehicleMobileControls> mobileControls;
    velmora::Ref<IndicatorsUi> indicators;
    velmora::Ref<CarHornButton> hornButton;
    velmora::Ref<RPMDashboard> dashboard;
    velmora::Ref<velmora::ui::Button> settingsButton;
    // Shows or hides the car's mirrors; the scene binds it to its level manager.
    velmora::Ref<velmora::ui::Button> mirrorsButton;
    velmora::Ref<velmora::ui::Image> headlightsButtonImage;

    // Off, low beam, both beams, off again; with only the high beam on it changes nothing.
    void HeadlightsButtonClicked();
    // The player camera's next mode, when the scene has one.
    void ChangeCameraButtonClicked();

    // The headlights button follows the car's switches, also when the keyboard changes them.
    void LateUpdate() override;

private:
    // The HUD components on the described widgets, and the buttons' actions.
    void Bind(velmora::ui::ViewBinding& bind);

    std::vector<velmora::Event<>::Subscription> clicks_;
};
