// RenderSettings: the look of the scene every camera shares: fog, ambient light, the sky material
// (swappable at any time; it also colours reflections) and the sun. They are plain values read
// each presented frame; a scene's build sets what it needs after Reset().
#pragma once

#include <memory>  // std::shared_ptr

#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace velmora {

class Light;
class Material;

class RenderSettings {
public:
    enum class FogMode { Linear, Exponential };

    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::Linear;
    static inline Color fogColor{0.5F, 0.5F, 0.5F, 1.0F};
    // Linear fog: none before the start, full at the end (world units from the camera).
    static inline float fogStartDistance = 0.0F;
    static inline float fogEndDistance = 300.0F;
    // Exponential fog: the density per world unit.
    static inline float fogDensity = 0.01F;
    static inline Color ambientLight{0.21F, 0.23F, 0.26F, 1.0F};
    // How much the sky shows in shiny surfaces.
    static inline float reflectionIntensity = 1.0F;
    // A Sky material, drawn behind everything by cameras that clear with Skybox. Null: those
    // cameras clear with their background colour.
    static inline std::shared_ptr<Material> skybox;
    // When set to an active and enabled directional light, the sun; otherwise the brightest one.
    static inline Ref<Light> sun;

    // Every setting back to the values above.
    static void Reset();
};

}  // namespace velmora
