// Light: a directional light (the sun: shines along its transform's forward from infinitely far,
// with or without shadows), a point light (all around, fading out to its range) or a spot light
// (a cone along its forward, as headlights are). The scene's sun is RenderSettings::sun, or else
// the brightest active and enabled directional light; point and spot lights nearest the camera
// light the scene, up to the renderer's limit.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace velmora {

class Light final : public Component {
public:
    enum class Type { Directional, Point, Spot };

    Type type = Type::Directional;
    Color color = Color::White;
    float intensity = 1.0F;
    // Point and spot: the distance at which the light has faded out.
    float range = 10.0F;
    // Spot: the full cone angle in degrees, and the inner cone of full strength.
    float spotAngle = 30.0F;
    float innerSpotAngle = 21.8F;
    // Directional: whether it casts shadows (at quality levels that have them), and how dark
    // they are, 0 to 1.
    bool shadows = false;
    float shadowStrength = 1.0F;

    ~Light() override;

    // Intensity times the luminance of the colour; the brightest directional light is the sun.
    float Brightness() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace velmora
