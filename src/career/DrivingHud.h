// The driving view's small components, wherever the player drives: the turn-indicator and
// hazard buttons with their blinking arrows (IndicatorsUi), the horn button (CarHornButton) and
// the speed, rev-needle and gear display (RPMDashboard). They find the player's vehicle through
// the VehicleSceneRegistry and read or set its fields.
#pragma once

#include <memory>  // std::shared_ptr
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/EventSystem.h"

namespace velmora {
class VehicleController;
namespace ui {
class Image;
class RectTransform;
class Text;
struct Sprite;
}  // namespace ui
}  // namespace velmora

class IndicatorsUi final : public velmora::Component {
public:
    std::shared_ptr<const velmora::ui::Sprite> leftArrowDafault;
    std::shared_ptr<const velmora::ui::Sprite> leftArrowOn;
    std::shared_ptr<const velmora::ui::Sprite> rightArrowDafault;
    std::shared_ptr<const velmora::ui::Sprite> rightArrowOn;
    velmora::Ref<velmora::ui::Image> leftArrow;
    velmora::Ref<velmora::ui::Image> rightArrow;
    velmora::Ref<velmora::ui::Image> hazardLight;
    velmora::Color colorON{1.0F, 142.0F / 255.0F, 0.0F, 1.0F};
    velmora::Color colorOFF{1.0F, 1.0F, 1.0F, 0.5F};
    velmora::Color colorTransparent{1.0F, 1.0F, 1.0F, 0.0F};
    // The vehicle whose indicators it shows; taken from the registry when missing.
    velmora::Ref<velmora::VehicleController> activeVehicle;

    // Each toggles its own state on the vehicle: pressed again it turns the indicators off, any
    // other state switches straight to it. Nothing happens without an active vehicle.
    void LeftIndicatorButtonClicked();
    void RightIndicatorButtonClicked();
    void HazardLightsButtonClicked();

    void LateUpdate() override;

private:
    void Show(velmora::ui::Image* image, const velmora::Color& color,
              const std::shared_ptr<const velmora::ui::Sprite>& sprite) const;
};

// The horn sounds for exactly as long as a finger is on the button. The desktop's horn key and
// the game controller's horn button count as pressing it too, since this button sets the horn
// every frame and would otherwise silence them.
class CarHornButton final : public velmora::Component,
                            public velmora::ui::IPointerDownHandler,
                            public velmora::ui::IPointerEnterHandler,
                            public velmora::ui::IPointerUpHandler,
                            public velmora::ui::IPointerExitHandler {
public:
    bool isPressing = false;
    // Set once a player vehicle has been seen in the registry.
    bool isPlayerVehicleAvailable = false;

    void OnPointerDown(velmora::ui::PointerEventData& eventData) override;
    void OnPointerEnter(velmora::ui::PointerEventData& eventData) override;
    void OnPointerUp(velmora::ui::PointerEventData& eventData) override;
    void OnPointerExit(velmora::ui::PointerEventData& eventData) override;
    void Update() override;
};

class RPMDashboard final : public velmora::Component {
public:
    velmora::Ref<velmora::ui::Text> speedText;
    velmora::Ref<velmora::ui::Text> gearText;
    velmora::Ref<velmora::ui::RectTransform> rpmArrowNeedle;
    // Degrees the needle turns at maxRPM.
    float endRotation = 180.0F;
    int maxRPM = 9000;

    // The numeric format "000": rounded to a whole number, at least three digits.
    static std::string FormatSpeed(float speed);
    // "N" while changing gear or in neutral, else "R" when not going forward, else the gear
    // index + 1.
    static std::string GearDisplay(const velmora::VehicleController& vehicle);
    // The needle's turn in degrees, clockwise as the player sees it.
    float NeedleDegrees(float engineRPM) const;

    void LateUpdate() override;
};
