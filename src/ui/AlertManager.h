// AlertManager: a one-line banner that slides in, stays for a while and slides out, on game time.
// A back press while it is shown slides it out at once.
#pragma once

#include <cstdint>  // std::int32_t
#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/tween/Tween.h"
#include "ui/BackNavigation.h"

namespace velmora::ui {
class Canvas;
class RectTransform;
class Text;
}  // namespace velmora::ui

class AlertManager final : public velmora::Component {
public:
    // Positions and durations are set in the scene.
    velmora::Ref<velmora::ui::Text> title;
    std::int32_t showingPositionY = 0;
    std::int32_t hiddenPositionY = 0;
    float alertStayDuration = 0.0F;
    float alertInAnimDuration = 0.0F;
    float alertOutAnimDuration = 0.0F;
    velmora::Ref<velmora::ui::RectTransform> rectTransform;
    velmora::Ref<velmora::ui::Canvas> canvas;

    // The scene's alert manager, or nullptr when the scene has none.
    static AlertManager* Instance();

    // `alertTitle` is a term, translated when shown.
    void showAlert(std::string_view alertTitle);
    void closeAlert();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    velmora::Routine StayThenClose();
    velmora::Tween MoveTo(float y, float seconds);

    static velmora::Ref<AlertManager> instance;
    velmora::Tween moveTween_;
    velmora::RoutineHandle stayRoutine_;
    // From showAlert until closeAlert starts the slide out.
    bool shown_ = false;
    QUARVEN::UISystem::BackNavigation::Registration back_;
};
