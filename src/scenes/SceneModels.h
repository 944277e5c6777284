// What the development scenes build their worlds from: a model (a mesh with one material) and an
// outdoor daylight setting (sky, linear fog, ambient light and a shadow-casting sun).
#pragma once

#include <memory>  // std::shared_ptr
#include <string>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/runtime/GameObject.h"

namespace velmora::scenes {

// A new object at `position` (local to `parent` when given) showing `mesh` with `material`.
GameObject& AddModel(const std::string& name, Mesh mesh, std::shared_ptr<Material> material,
                     const Vector3& position, Transform* parent = nullptr);

struct Daylight {
    Color zenith;
    // Also the colour of the fog and of the sky below the horizon, where it meets the fogged
    // ground.
    Color horizon;
    float fogStartMetres = 0.0F;
    float fogEndMetres = 0.0F;
    Color ambient;
    Vector3 sunEulerDegrees;
    float sunShadowStrength = 1.0F;
};

// Resets the render settings and sets the sky, fog, ambient light and sun of `light`.
void SetUpDaylight(const Daylight& light);

}  // namespace velmora::scenes
