// ParkingGuideUi: the driving view's lines that tell the player what the level asks: which bay of
// how many is the active one ("BAY 1 OF 3"), and on the career's very first level a one-line hint
// ("Park in the marked bay") until its first bay is parked.
#pragma once

#include <cstdint>  // std::int32_t
#include <string>
#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class GameObject;
class Transform;
namespace ui {
class Text;
}  // namespace ui
}  // namespace velmora

class ParkingManager;

class ParkingGuideUi final : public velmora::Component {
public:
    static constexpr std::string_view BAY_TERM = "Bay {current} of {total}";
    static constexpr std::string_view FIRST_LEVEL_HINT_TERM = "Park in the marked bay";

    // "BAY 1 OF 3": the translated term with its numbers, upper-cased.
    static std::string BayLine(std::int32_t current, std::int32_t total);
    // The first level of the first mode gets the hint.
    static bool ShowsFirstLevelHint(std::int32_t mode, std::int32_t level) {
        return mode == 0 && level == 0;
    }

    // The lines on `drivingView`, under the status pills at its top left, built from the
    // description "DrivingGuide" of content/ui; the hint is bound only where it is shown.
    static ParkingGuideUi& Build(velmora::Transform& drivingView, std::int32_t mode,
                                 std::int32_t level);

    velmora::Ref<ParkingManager> parking;
    velmora::Ref<velmora::ui::Text> bayText;
    // Absent on every level but the first.
    velmora::Ref<velmora::ui::Text> hintText;

    void Update() override;

private:
    std::int32_t shownCurrent_ = -1;
    std::int32_t shownTotal_ = -1;
};
