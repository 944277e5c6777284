// Layout refreshers for automatic layout groups whose content changes: one rebuilds a short
// moment after it is enabled or asked (so new content has taken its size), the other rebuilds
// after every frame's update while an animation switches it on.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"

namespace velmora::ui {
class RectTransform;
}  // namespace velmora::ui

namespace QUARVEN::UISystem {

class LayoutGroupForceUpdater final : public velmora::Component {
public:
    velmora::WaitForSeconds waitForSeconds{0.05};
    // Its own, taken on first use.
    velmora::Ref<velmora::ui::RectTransform> rectTransform;

    // Rebuilds after the short wait.
    void ForceUpdateLayout();
    void ForceRebuildLayoutImmediate();

    void OnEnable() override;

private:
    velmora::Routine UpdateLayoutAfterWait();
};

class LayoutGroupForceUpdaterOnAnimationUpdate final : public velmora::Component {
public:
    bool updateLayoutEveryFrame = false;
    // Its own, taken when enabled.
    velmora::Ref<velmora::ui::RectTransform> rectTransform;

    // For animation events: on for the frames in which sizes animate, off again after.
    void SetUpdateLayoutEveryFrame(bool update);
    void ForceRebuildLayoutImmediate();

    void OnEnable() override;
    void LateUpdate() override;
};

}  // namespace QUARVEN::UISystem
