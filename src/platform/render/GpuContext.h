// An offscreen OpenGL ES 3 context that needs no display: EGL on the surfaceless platform,
// rendering only into framebuffer objects. Tests, the headless host and screenshots use it; a
// windowed host makes its own context current instead and the renderer works the same.
#pragma once

#include <memory>  // std::unique_ptr
#include <string>

namespace velmora {

class GpuContext;

struct GpuContextResult {
    std::unique_ptr<GpuContext> context;
    // What failed when `context` is empty.
    std::string error;

    explicit operator bool() const { return context != nullptr; }
};

class GpuContext {
public:
    // Creates the context and makes it current on the calling thread. Never throws; a failure is
    // logged and described in the result.
    static GpuContextResult CreateOffscreen();

    ~GpuContext();
    GpuContext(const GpuContext&) = delete;
    GpuContext& operator=(const GpuContext&) = delete;

    bool MakeCurrent();
    // The GL_RENDERER and GL_VERSION strings, for logs.
    const std::string& RendererName() const { return rendererName_; }
    const std::string& Version() const { return version_; }

private:
    GpuContext() = default;

    void* display_ = nullptr;
    void* context_ = nullptr;
    std::string rendererName_;
    std::string version_;
};

}  // namespace velmora
