// glReadPixels read-back; GL's rows run bottom to top, so they are flipped into an Image.
#include "platform/render/Capture.h"

#include <epoxy/gl.h>  // glReadPixels

#include <algorithm>  // std::copy_n

#include "platform/render/RenderTarget.h"
#include "platform/render/detail/GlErrors.h"
#include "platform/runtime/Log.h"

namespace velmora {

namespace {

// Reads from whichever framebuffer is bound, so callers bind first. They also drain old GL errors,
// since one left over would be taken for a failed read. A failure yields an empty image.
Image ReadRect(int x, int y, int width, int height) {
    Image image;
    if (width <= 0 || height <= 0) {
        Log::Error("Capture | Capture | nothing to read: the viewport is empty");
        return image;
    }
    // The cast comes first so the product is computed in std::size_t rather than int.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 4);
    // Rows must be packed tightly to fit the buffer; an alignment of 8 left by other code would
    // pad rows of odd width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        Log::Error("Capture | Capture | glReadPixels failed with GL error " +
                   std::to_string(error));
        return image;
    }
    image.width = width;
    image.height = height;
    image.pixels.resize(rows.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int r = 0; r < height; ++r) {
        std::copy_n(rows.data() + row * (height - 1 - r), row, image.pixels.data() + row * r);
    }
    return image;
}

}  // namespace

// The current viewport decides the area, so a camera's smaller viewport captures just that part.
Image Capture() {
    detail::DrainGlErrors();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return ReadRect(viewport[0], viewport[1], viewport[2], viewport[3]);
}

// glReadPixels can't read a multisampled framebuffer, so such a target is first resolved into a
// temporary one of the same size.
Image Capture(const RenderTarget& target) {
    detail::DrainGlErrors();
    if (target.Samples() == 0) {
        target.Bind();
        return ReadRect(0, 0, target.Width(), target.Height());
    }
    const auto resolved = RenderTarget::Create(target.Width(), target.Height());
    if (!resolved) {
        return {};
    }
    target.BlitTo(resolved->Framebuffer(), 0, 0, target.Width(), target.Height());
    resolved->Bind();
    Image image = ReadRect(0, 0, target.Width(), target.Height());
    // Leaves the target bound, as the direct path does, before the temporary one is destroyed.
    target.Bind();
    return image;
}

bool CaptureToPng(const std::string& path) {
    const Image image = Capture();
    // An empty image skips the write, so a failed capture doesn't touch an existing file.
    return !image.IsEmpty() && WritePng(path, image);
}

}  // namespace velmora
