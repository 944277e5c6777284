// SettingsMenuViews: what both settings menus do alike with their widgets: a button given its
// action, and the quality radio group showing the level in force.
#pragma once

#include <cstdint>     // std::int32_t
#include <functional>  // std::function
#include <memory>      // std::shared_ptr
#include <string_view>
#include <vector>

#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/ClickFeedback.h"

namespace velmora::ui {
class Image;
class ViewBinding;
struct Sprite;
}  // namespace velmora::ui

struct SettingsMenuViews {
    struct Action {
        std::string_view button;
        velmora::ui::ClickKind kind;
        std::function<void()> run;
    };
    // The named button gets the click kind, shrinks while pressed and runs the action; its
    // subscription goes to `clicks`. A button the view lacks is skipped (the binding logs it).
    static void BindAction(velmora::ui::ViewBinding& view, const Action& action,
                           std::vector<velmora::Event<>::Subscription>& clicks);

    struct QualityIcons {
        const velmora::Ref<velmora::ui::Image>& low;
        const velmora::Ref<velmora::ui::Image>& medium;
        const velmora::Ref<velmora::ui::Image>& high;
        const std::shared_ptr<const velmora::ui::Sprite>& on;
        const std::shared_ptr<const velmora::ui::Sprite>& off;
    };
    // The icon of `level` (0 low, 1 medium, 2 high) on and the other two off; a level outside
    // 0 to 2 leaves them as they are.
    static void ShowQualityLevel(std::int32_t level, const QualityIcons& icons);
};
