// The drawn art the game's full-screen views share (the loading view, the boot screen): the
// night-sky gradient, the soft glow, small helpers that place themed shapes by their centre, and
// the cars seen from above.
#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Math.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

namespace ViewArt {

// The asphalt of the night road under the views' art.
inline constexpr velmora::Color ASPHALT{0.075F, 0.094F, 0.165F, 1.0F};

velmora::Color WithAlpha(velmora::Color color, float alpha);

// Places a rect by its centre, in canvas units from the parent's centre (y up).
velmora::ui::RectTransform& PlaceCentre(velmora::ui::RectTransform& rect, float x, float y,
                                        float width, float height);
// A band across the parent's whole width, centred `y` above its middle.
velmora::ui::RectTransform& PlaceBand(velmora::ui::RectTransform& rect, float y, float height);

// The night sky, a vertical gradient to stretch over the screen.
std::shared_ptr<const velmora::ui::Sprite> NightSkySprite();
// A white disc fading to transparent at its rim, tinted by the image colour.
std::shared_ptr<const velmora::ui::Sprite> GlowSprite();

// Images that ignore the pointer: a plain shape, a glow, a rounded themed panel.
velmora::ui::Image& Shape(velmora::Transform& parent, const std::string& name, velmora::Color color,
                          float x, float y, float width, float height);
velmora::ui::Image& Glow(velmora::Transform& parent, const std::string& name, velmora::Color color,
                         float x, float y, float width, float height);
velmora::ui::Image& Panel(velmora::Transform& parent, const std::string& name, velmora::Color color,
                          float x, float y, float width, float height);

// A car seen from above, measured along its nose and across it (canvas units): the body is 170
// long, the windows and headlamps sit at fixed places along it.
struct TopDownCar {
    float width = 104.0F;
    float windscreenLength = 40.0F;
    // Each headlamp's centre from the car's middle line.
    float lampSpread = 36.0F;
    // Drawn nose up (+y) instead of nose right (+x), before the turn.
    bool noseUp = false;
};

// A themed car centred at (x, y), turned by `degrees` (counter-clockwise): body, windscreen, rear
// window and headlamps, all ignoring the pointer. Returns the body, the parent of the other parts.
velmora::ui::Image& CarFromAbove(velmora::Transform& parent, const std::string& name,
                                 velmora::Color paint, float x, float y, float degrees,
                                 const TopDownCar& car = {});

}  // namespace ViewArt
