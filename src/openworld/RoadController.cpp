// Recycling road pieces in front of a car.
#include "openworld/RoadController.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Transform.h"
#include "platform/vehicle/VehicleController.h"

void RoadController::Start() {
    if (car) {
        carTransform = car->transform();
    }
    for (int i = 0; i < numberOfRoads; ++i) {
        velmora::GameObject* piece = velmora::GameObject::Instantiate(roadTemplate, &transform());
        if (piece == nullptr) {
            velmora::Log::Error("RoadController | Start | no road template at " + roadTemplate);
            roads.clear();
            return;
        }
        piece->transform().SetPositionAndRotation({0.0F, 0.0F, static_cast<float>(i) * roadLength},
                                                  velmora::Quaternion::Identity);
        roads.emplace_back(*piece);
    }
    lastRoadIndex = numberOfRoads - 1;
}

void RoadController::Update() {
    if (!carTransform || roads.empty()) {
        return;
    }
    if (lastRoadPosition.z - carTransform->position().z <= distanceToLastRoad) {
        ReArrangeRoads();
    }
}

void RoadController::ReArrangeRoads() {
    if (roads.empty()) {
        return;
    }
    int next = lastRoadIndex + 1;
    if (next >= static_cast<int>(roads.size())) {
        next = 0;
    }
    lastRoadPosition.z += roadLength;
    if (velmora::GameObject* piece = roads[static_cast<std::size_t>(next)].get()) {
        piece->transform().SetPosition(lastRoadPosition);
    }
    lastRoadIndex = next;
}
