// Reading back what was drawn: RGBA pixels of the current target (right side up) and PNG files.
#pragma once

#include <string>

#include "platform/render/Image.h"

namespace velmora {

class RenderTarget;

// The pixels of the bound framebuffer inside the current viewport.
Image Capture();
// The whole of a target (a multisampled one is resolved first).
Image Capture(const RenderTarget& target);
bool CaptureToPng(const std::string& path);

}  // namespace velmora
