// TunnelGatesManager: tells the world map which region the player's car is entering. Near either
// tunnel mouth it raises `mapEvent` every physics step with the region of the nearer mouth (1,
// the village, when both are as near); the map ignores repeats of the active region.
#pragma once

#include <functional>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class Transform;
}

class TunnelGatesManager final : public velmora::Component {
public:
    static constexpr int CITY_INDEX = 0;
    static constexpr int VILLAGE_INDEX = 1;

    velmora::Ref<velmora::Transform> player;
    velmora::Ref<velmora::Transform> villageEnterArea;
    velmora::Ref<velmora::Transform> cityEnterArea;
    float checkRadius = 5.0F;
    // Set by MapManager.
    std::function<void(int)> mapEvent;
    float vDistance = 0.0F;
    float cDistance = 0.0F;
    bool enableGizmos = false;

    void OnPlayerSpawned(velmora::Transform& spawned);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    velmora::Event<velmora::Transform&>::Subscription spawned_;
};
