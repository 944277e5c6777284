// RenderSettings back to their defaults.
#include "platform/render/RenderSettings.h"

#include "platform/render/Light.h"
#include "platform/render/Material.h"

namespace velmora {

// Restores the shared static settings and lets go of the sky material and chosen sun. The literals
// repeat the header's initialisers, so change both together.
void RenderSettings::Reset() {
    fog = false;
    fogMode = FogMode::Linear;
    fogColor = {0.5F, 0.5F, 0.5F, 1.0F};
    fogStartDistance = 0.0F;
    fogEndDistance = 300.0F;
    fogDensity = 0.01F;
    ambientLight = {0.21F, 0.23F, 0.26F, 1.0F};
    reflectionIntensity = 1.0F;
    skybox.reset();
    sun.Reset();
}

}  // namespace velmora
