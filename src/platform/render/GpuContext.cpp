// EGL surfaceless context creation: platform display, ES 3 config, context, made current with no
// surface. Every step that can fail reports which one and the EGL error code.
#include "platform/render/GpuContext.h"

#include <epoxy/egl.h>  // EGL entry points and EGL_PLATFORM_SURFACELESS_MESA
#include <epoxy/gl.h>   // glGetString

#include <cstdio>   // std::snprintf
#include <cstring>  // std::strstr

#include "platform/runtime/Log.h"

namespace velmora {

namespace {

std::string EglFailure(const char* step) {
    char text[128];
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04X)", step,
                  static_cast<unsigned>(eglGetError()));
    return text;
}

GpuContextResult Fail(std::string error) {
    Log::Error("GpuContext | CreateOffscreen | " + error);
    return {nullptr, std::move(error)};
}

bool HasExtension(const char* list, const char* name) {
    return list != nullptr && std::strstr(list, name) != nullptr;
}

}  // namespace

GpuContextResult GpuContext::CreateOffscreen() {
    // Client extensions are queried on EGL_NO_DISPLAY; a missing libEGL makes epoxy report null.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless") ||
        !HasExtension(clientExtensions, "EGL_EXT_platform_base")) {
        return Fail("the EGL surfaceless platform is not available");
    }
    EGLDisplay display =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        return Fail(EglFailure("eglGetPlatformDisplayEXT"));
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
        return Fail(EglFailure("eglInitialize"));
    }
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) {
        return Fail(EglFailure("eglBindAPI"));
    }
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (eglChooseConfig(display, configAttributes, &config, 1, &configCount) != EGL_TRUE ||
        configCount == 0) {
        // Framebuffer objects need no config, so a context without one is just as good.
        if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_no_config_context")) {
            return Fail("no EGL config supports OpenGL ES 3");
        }
        config = EGL_NO_CONFIG_KHR;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        return Fail(EglFailure("eglCreateContext"));
    }
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE) {
        eglDestroyContext(display, context);
        return Fail(EglFailure("eglMakeCurrent"));
    }
    std::unique_ptr<GpuContext> result(new GpuContext());
    result->display_ = display;
    result->context_ = context;
    const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    result->rendererName_ = rendererName != nullptr ? rendererName : "unknown";
    result->version_ = version != nullptr ? version : "unknown";
    Log::Info("[GpuContext] offscreen " + result->version_ + " on " + result->rendererName_);
    return {std::move(result), {}};
}

GpuContext::~GpuContext() {
    // The display stays initialised: it is shared by every context of the process.
    if (eglGetCurrentContext() == context_) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(display_, context_);
}

bool GpuContext::MakeCurrent() {
    if (eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) != EGL_TRUE) {
        Log::Error("GpuContext | MakeCurrent | " + EglFailure("eglMakeCurrent"));
        return false;
    }
    return true;
}

}  // namespace velmora
