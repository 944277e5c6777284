// DashboardButtonsController: the open world's driving buttons: change camera, respawn on the
// nearest road, the headlights' three steps and the engine's start and stop. The engine button
// follows the engine's real state every physics step, however it was switched.
#pragma once

#include <memory>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class VehicleController;
namespace ui {
class Image;
struct Sprite;
}  // namespace ui
}  // namespace velmora

class DashboardButtonsController final : public velmora::Component {
public:
    velmora::Ref<velmora::ui::Image> headlightsButtonImage;
    velmora::Ref<velmora::ui::Image> engineButtonImage;
    std::shared_ptr<const velmora::ui::Sprite> headlightsButtonOffSprite;
    std::shared_ptr<const velmora::ui::Sprite> headlightsButtonOnLowSprite;
    std::shared_ptr<const velmora::ui::Sprite> headlightsButtonOnHighSprite;
    std::shared_ptr<const velmora::ui::Sprite> engineOnSprite;
    std::shared_ptr<const velmora::ui::Sprite> engineOffSprite;
    velmora::Ref<velmora::VehicleController> playerVehicle;
    bool isEngineRunning = false;

    void ChangeCameraButtonClicked();
    void RespawnCarButtonClicked();
    // Spelled as the scene's binding names it.
    void HeadlihgtsButtonClicked();
    void EngineStartStopButtonClicked();

    void Start() override;
    void FixedUpdate() override;

private:
    static void Show(velmora::ui::Image* image,
                     const std::shared_ptr<const velmora::ui::Sprite>& sprite);
};
