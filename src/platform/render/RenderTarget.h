// An offscreen framebuffer of any size: a colour texture plus depth, for render-to-texture (the
// minimap) and screenshots; or, with samples, multisampled renderbuffers resolved into another
// target.
//
// After a context loss the target is made again, at its size and empty, the next time it is bound
// or its framebuffer is asked for; its colour texture keeps its identity (materials showing it
// stay as they are) and gets new storage.
#pragma once

#include <cstdint>  // std::uint64_t
#include <memory>   // std::shared_ptr, std::unique_ptr

namespace velmora {

class Texture;

class RenderTarget {
public:
    // samples = 0 gives a sampleable colour texture; more gives multisampled renderbuffers
    // (clamped to what the GPU offers). Failures are logged and yield null.
    static std::unique_ptr<RenderTarget> Create(int width, int height, int samples = 0);

    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Binds for drawing and reading and sets the viewport to the whole target.
    void Bind() const;
    // Copies the colour into `destination` (same size: resolves samples; other size: filtered).
    void BlitTo(unsigned int destinationFramebuffer, int x, int y, int width, int height) const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Samples() const { return samples_; }
    // The framebuffer in the current context, made again first after a context loss.
    unsigned int Framebuffer() const;
    // Null for a multisampled target.
    const std::shared_ptr<Texture>& ColorTexture() const { return color_; }

private:
    RenderTarget() = default;
    // Makes the framebuffer and its buffers in the current context; false when incomplete.
    bool Build() const;

    int width_ = 0;
    int height_ = 0;
    int samples_ = 0;
    std::shared_ptr<Texture> color_;
    // The GL side, made in the context of `generation_`.
    mutable unsigned int framebuffer_ = 0;
    mutable unsigned int colorBuffer_ = 0;
    mutable unsigned int depthBuffer_ = 0;
    mutable std::uint64_t generation_ = 0;
};

}  // namespace velmora
