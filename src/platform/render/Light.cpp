// Light: its place in the list of lights the scene renderer reads.
#include "platform/render/Light.h"

#include "platform/render/detail/SceneLists.h"

namespace velmora {

Light::~Light() {
    // Normally OnDisable has done this; a teardown without callbacks must not leave a dangling
    // entry.
    detail::Lists().lights.Remove(*this);
}

float Light::Brightness() const {
    return intensity * (0.2126F * color.r + 0.7152F * color.g + 0.0722F * color.b);
}

void Light::OnEnable() {
    detail::Lists().lights.Add(*this);
}

void Light::OnDisable() {
    detail::Lists().lights.Remove(*this);
}

}  // namespace velmora
