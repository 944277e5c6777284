// RoadController: an endless road ahead of a car. It lays `numberOfRoads` pieces of a road
// template in a row along +Z and moves the piece behind to the front whenever the car comes
// within `distanceToLastRoad` of the last one laid. The open world's roads are laid whole, so no
// scene of the game places one; it serves straight-line test drives.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class GameObject;
class Transform;
class VehicleController;
}  // namespace velmora

class RoadController final : public velmora::Component {
public:
    // A registered template path.
    std::string roadTemplate;
    velmora::Ref<velmora::VehicleController> car;
    float roadLength = 0.0F;
    float distanceToLastRoad = 20.0F;
    int numberOfRoads = 0;
    std::vector<velmora::Ref<velmora::GameObject>> roads;
    velmora::Ref<velmora::Transform> carTransform;
    // Zero unless the scene sets it: the first moves then land on the initial strip.
    velmora::Vector3 lastRoadPosition;
    int lastRoadIndex = 0;

    void ReArrangeRoads();

    void Start() override;
    void Update() override;
};
