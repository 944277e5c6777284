// Framebuffer object assembly and completeness checks for RenderTarget.
#include "platform/render/RenderTarget.h"

#include <epoxy/gl.h>  // framebuffer and renderbuffer calls

#include <algorithm>  // std::clamp
#include <string>

#include "platform/render/Texture.h"
#include "platform/runtime/Log.h"

namespace velmora {

// Assembles an offscreen framebuffer with colour and depth, binds it for drawing and copies its
// colour to another framebuffer. Without multisampling the colour is a texture; with it, a
// renderbuffer. Every call needs the OpenGL context current, the destructor included. Create
// stores each GL name in the target as soon as it is generated, so an early return frees what was
// built so far through the destructor.
std::unique_ptr<RenderTarget> RenderTarget::Create(int width, int height, int samples) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        Log::Error("RenderTarget | Create | invalid size " + std::to_string(width) + "x" +
                   std::to_string(height));
        return nullptr;
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    std::unique_ptr<RenderTarget> target(new RenderTarget());
    target->width_ = width;
    target->height_ = height;
    // With a limit of 4, a request for 8 becomes 4 and a negative one becomes 0, which selects the
    // texture path below.
    target->samples_ = std::clamp(samples, 0, static_cast<int>(maxSamples));

    // Remembered so that creating a target in the middle of a frame does not redirect the caller's
    // drawing.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    target->framebuffer_ = framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (target->samples_ == 0) {
        target->color_ =
            Texture::CreateEmpty(width, height, Texture::Format::RGBA8,
                                 {SamplerSettings::Filter::Linear, SamplerSettings::Wrap::Clamp,
                                  SamplerSettings::Wrap::Clamp});
        if (!target->color_) {
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
            return nullptr;
        }
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               target->color_->Handle(), 0);
    } else {
        GLuint color = 0;
        glGenRenderbuffers(1, &color);
        target->colorBuffer_ = color;
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, target->samples_, GL_RGBA8, width,
                                         height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    }
    GLuint depth = 0;
    glGenRenderbuffers(1, &depth);
    target->depthBuffer_ = depth;
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // Depth must have the same sample count as the colour or the framebuffer is incomplete; a
    // count of 0 gives ordinary single-sample storage.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, target->samples_, GL_DEPTH_COMPONENT24, width,
                                     height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);

    // Checked while the new framebuffer is still bound, since the query looks at the current
    // binding.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("RenderTarget | Create | framebuffer incomplete (status " +
                   std::to_string(status) + ")");
        return nullptr;
    }
    return target;
}

RenderTarget::~RenderTarget() {
    // Names still 0, such as colorBuffer_ on the texture path, are silently ignored by the delete
    // calls.
    const GLuint framebuffer = framebuffer_;
    const GLuint renderbuffers[] = {colorBuffer_, depthBuffer_};
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(2, renderbuffers);
}

// The viewport is set too because it is not part of the framebuffer's state. Neither is restored
// afterwards.
void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
}

// Copies colour without depth and leaves both the read and draw bindings changed, so bind again
// before drawing on.
void RenderTarget::BlitTo(unsigned int destinationFramebuffer, int x, int y, int width,
                          int height) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destinationFramebuffer);
    // Equal sizes copy pixel for pixel; filtering is only of use when the image is stretched.
    const bool sameSize = width == width_ && height == height_;
    glBlitFramebuffer(0, 0, width_, height_, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
}

}  // namespace velmora
