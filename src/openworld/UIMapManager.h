// UIMapManager: the on-screen map's two views. A tap on the small navigator map opens the full
// map, which hides the driving interface and shows a close button over a dimmed background; a
// tap on it (or the close button) goes back.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class GameObject;
namespace ui {
class Image;
class NavigatorMap;
class RectMask2D;
}  // namespace ui
}  // namespace velmora

class UIMapManager final : public velmora::Component {
public:
    static constexpr int MINI_MAP_STATE = 2;
    static constexpr int FULL_MAP_STATE = 1;

    velmora::Ref<velmora::ui::NavigatorMap> map;
    velmora::Ref<velmora::GameObject> closeFullMapButton;
    velmora::Ref<velmora::ui::Image> mapBackground;
    velmora::Ref<velmora::ui::RectMask2D> mapMask;
    velmora::Ref<velmora::GameObject> mainUI;
    velmora::Ref<velmora::GameObject> settingsUI;
    int mapState = MINI_MAP_STATE;
    // Clear until Start records them from the background.
    velmora::Color mapBackgroundColorOnFullMap = velmora::Color::Clear;
    velmora::Color mapBackgroundColorOnMiniMap = velmora::Color::Clear;

    void MapBackgroundClicked();
    void EnableFullMap();
    void EnableMiniMap();

    void Start() override;
};
