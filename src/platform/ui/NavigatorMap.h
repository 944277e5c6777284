// NavigatorMap and NavigatorPlayerMarker: a road-navigation map view. The map is a picture drawn
// once from plain data (road centre lines with their widths, filled areas) in a `content` rect
// under the map's own rect. Shown as a navigator, the map's rect is a small window (its owner
// masks it) and the content is zoomed in and slid so the player's car stays in the middle; shown
// as a map, the whole picture fits the map's rect. The player's car carries a
// NavigatorPlayerMarker, drawn as an arrow turned to its heading. Icons of other things go under
// `iconsParent()` at `WorldToMiniMapPosition` and scale by the content's zoom.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace velmora {
struct Image;
class Transform;
}  // namespace velmora

namespace velmora::ui {

class Image;
class RectTransform;

struct NavigatorMapRoad {
    // World (X, Z) metres.
    std::vector<Vector2> points;
    float widthM = 8.0F;
    Color colour{1.0F, 1.0F, 1.0F, 1.0F};
};

struct NavigatorMapArea {
    // A convex quadrilateral in world (X, Z) metres.
    std::array<Vector2, 4> corners;
    Color colour;
};

struct NavigatorMapDefinition {
    // The world's ground rectangle: its lowest X and Z, and its size in metres.
    Vector2 worldMin{-500.0F, -500.0F};
    Vector2 worldSize{1000.0F, 1000.0F};
    // Resolution of the picture.
    float pixelsPerMetre = 1.0F;
    Color background{0.16F, 0.2F, 0.17F, 1.0F};
    // Drawn in order: areas first, then the roads over them.
    std::vector<NavigatorMapArea> areas;
    std::vector<NavigatorMapRoad> roads;
    // The whole map's size in canvas units (full-map view); the navigator zooms from it.
    Vector2 fullMapSize{1700.0F, 900.0F};
};

class NavigatorMap final : public Component {
public:
    // Content zoom in the navigator view.
    float navigatorZoom = 2.4F;
    // Other players' icons multiply their scale by one of these (RoomPlayersManager).
    float navigatorIconScaling = 1.0F;
    float mapIconScaling = 1.6F;
    // The full map's rect: the parent's, this many canvas units in from each edge, which leaves
    // room for the owner's buttons round it.
    float fullMapInset = 160.0F;
    // Draws the picture and makes the content, the player's arrow and the icons' parent. The
    // map's rect as it stands is the navigator's window; the full map fills the parent.
    void Build(const NavigatorMapDefinition& definition);
    static std::shared_ptr<velmora::Image> Draw(const NavigatorMapDefinition& definition);

    void ShowAsNavigator();
    void ShowAsMap();
    bool isNavigator() const { return navigator_; }

    // A world position on the content, as an anchored position of a centre-anchored child.
    Vector2 WorldToMiniMapPosition(const Vector3& world) const;
    // Where the content's centre sits in the map's rect (the navigator's slide).
    Vector2 contentOffset() const;
    float contentScale() const;
    RectTransform* content() const;
    Transform* iconsParent() const;
    RectTransform* playerArrow() const;

    void LateUpdate() override;

private:
    void Place();

    NavigatorMapDefinition definition_;
    // The navigator's window: anchors, anchored position and size.
    Vector2 windowAnchorMin_;
    Vector2 windowAnchorMax_;
    Vector2 windowOffset_;
    Vector2 windowSize_;
    Vector2 unitsPerMetre_;
    bool navigator_ = true;
    Ref<RectTransform> content_;
    Ref<RectTransform> icons_;
    Ref<RectTransform> arrow_;
    Ref<Image> picture_;
};

// On the player's car: the map draws its arrow here. The first live marker is the player's.
class NavigatorPlayerMarker final : public Component {
public:
    static NavigatorPlayerMarker* First();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace velmora::ui
