// TyreSmoke: on a car; while the car's tyre-smoke preview is on, the driven wheels give off smoke:
// soft camera-facing puffs that rise, grow and fade. The puffs live under the car's "TyreSmoke"
// object but keep their own world positions, so they stay behind when the car moves and go with
// it when it is destroyed.
#pragma once

#include <memory>  // std::shared_ptr
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class Material;
class Transform;
class VehicleController;
}  // namespace velmora

class TyreSmoke final : public velmora::Component {
public:
    // Puffs per second from each driven wheel, and their life.
    float puffsPerSecond = 14.0F;
    float lifeSeconds = 1.8F;
    // Size in metres when a puff is born and when it dies, and how fast it rises (m/s).
    float startSize = 0.5F;
    float endSize = 2.6F;
    float riseSpeed = 0.7F;
    // How fast the spinning tyres throw a puff backwards (m/s), before the air slows it.
    float throwSpeed = 1.6F;
    // The opacity a puff is born with; it fades to nothing over its life.
    float startAlpha = 0.55F;
    // At most this many puffs at once; the oldest is reused past it.
    int maxPuffs = 64;

    // Puffs alive now.
    int ActivePuffs() const;

    void Start() override;
    void Update() override;

private:
    struct Puff {
        velmora::Ref<velmora::Transform> transform;
        std::shared_ptr<velmora::Material> material;
        velmora::Vector3 position;
        velmora::Vector3 drift;
        float age = 0.0F;
        float spin = 0.0F;
        bool alive = false;
    };

    void Emit(const velmora::Vector3& at, const velmora::Vector3& backwards);
    void Animate(Puff& puff, float dt, const velmora::Vector3* eye);

    velmora::Ref<velmora::VehicleController> vehicle_;
    velmora::Ref<velmora::Transform> root_;
    std::vector<Puff> puffs_;
    float emitCarry_ = 0.0F;
    unsigned seed_ = 12345U;
};
