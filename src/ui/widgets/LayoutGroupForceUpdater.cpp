// Layout refreshers: the delayed rebuild routine and the per-frame rebuild.
#include "ui/widgets/LayoutGroupForceUpdater.h"

#include "platform/ui/Layout.h"  // LayoutRebuilder
#include "platform/ui/RectTransform.h"

namespace QUARVEN::UISystem {

// Rebuilds the layout of a component's own rect, either once after a wait or on every LateUpdate
// while a flag is set. In the waiting component, enabling and ForceUpdateLayout start the same
// routine, and requests are not merged: two calls bring two rebuilds.
void LayoutGroupForceUpdater::OnEnable() {
    StartRoutine(UpdateLayoutAfterWait());
}

void LayoutGroupForceUpdater::ForceUpdateLayout() {
    StartRoutine(UpdateLayoutAfterWait());
}

velmora::Routine LayoutGroupForceUpdater::UpdateLayoutAfterWait() {
    co_await waitForSeconds;
    ForceRebuildLayoutImmediate();
}

void LayoutGroupForceUpdater::ForceRebuildLayoutImmediate() {
    // Looked up on demand, so a direct call works even before the first enabling; without a rect
    // nothing is rebuilt.
    if (!rectTransform) {
        rectTransform = GetComponent<velmora::ui::RectTransform>();
    }
    if (rectTransform) {
        velmora::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*rectTransform);
    }
}

void LayoutGroupForceUpdaterOnAnimationUpdate::OnEnable() {
    rectTransform = GetComponent<velmora::ui::RectTransform>();
}

// Takes effect at the next LateUpdate. Switching it off does no last rebuild, so the final sizes
// need a LateUpdate with the flag still on.
void LayoutGroupForceUpdaterOnAnimationUpdate::SetUpdateLayoutEveryFrame(bool update) {
    updateLayoutEveryFrame = update;
}

void LayoutGroupForceUpdaterOnAnimationUpdate::ForceRebuildLayoutImmediate() {
    if (rectTransform) {
        velmora::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*rectTransform);
    }
}

void LayoutGroupForceUpdaterOnAnimationUpdate::LateUpdate() {
    if (updateLayoutEveryFrame) {
        ForceRebuildLayoutImmediate();
    }
}

}  // namespace QUARVEN::UISystem
