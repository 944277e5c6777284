// Framebuffer object assembly and completeness checks for RenderTarget.
#include "platform/render/RenderTarget.h"

#include <epoxy/gl.h>  // framebuffer and renderbuffer calls

#include <algorithm>  // std::clamp
#include <string>

#include "platform/render/ScreenSurface.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Log.h"

namespace velmora {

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
    target->samples_ = std::clamp(samples, 0, static_cast<int>(maxSamples));

    if (target->samples_ == 0) {
        target->color_ =
            Texture::CreateEmpty(width, height, Texture::Format::RGBA8,
                                 {SamplerSettings::Filter::Linear, SamplerSettings::Wrap::Clamp,
                                  SamplerSettings::Wrap::Clamp});
    }
    if (!target->Build()) {
        return nullptr;
    }
    return target;
}

bool RenderTarget::Build() const {
    generation_ = ScreenSurface::ContextGeneration();
    colorBuffer_ = 0;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    framebuffer_ = framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (samples_ == 0) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               color_->Handle(), 0);
    } else {
        GLuint color = 0;
        glGenRenderbuffers(1, &color);
        colorBuffer_ = color;
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    }
    GLuint depth = 0;
    glGenRenderbuffers(1, &depth);
    depthBuffer_ = depth;
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width_,
                                     height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);

    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("RenderTarget | Create | framebuffer incomplete (status " +
                   std::to_string(status) + ")");
        return false;
    }
    return true;
}

RenderTarget::~RenderTarget() {
    // Names of a context that is gone went with it; deleting them here could free others.
    if (generation_ != ScreenSurface::ContextGeneration()) {
        return;
    }
    const GLuint framebuffer = framebuffer_;
    const GLuint renderbuffers[] = {colorBuffer_, depthBuffer_};
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(2, renderbuffers);
}

unsigned int RenderTarget::Framebuffer() const {
    // One that comes back incomplete (logged) stays bound as it is: 0 would be the window.
    if (generation_ != ScreenSurface::ContextGeneration()) {
        Build();
    }
    return framebuffer_;
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer());
    glViewport(0, 0, width_, height_);
}

void RenderTarget::BlitTo(unsigned int destinationFramebuffer, int x, int y, int width,
                          int height) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destinationFramebuffer);
    const bool sameSize = width == width_ && height == height_;
    glBlitFramebuffer(0, 0, width_, height_, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
}

}  // namespace velmora
