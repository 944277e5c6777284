// UiSystem: what hosts and tools ask of the interface layer as a whole: drawing every canvas
// into the bound framebuffer (the Render-phase hook does it each frame when a GL context is
// current; screenshots call Draw), the font family of texts, and the GL resources' lifetime.
#pragma once

#include <memory>  // std::shared_ptr
#include <optional>
#include <string>

namespace velmora {
class FontFamily;
}  // namespace velmora

namespace velmora::ui {

struct UiDrawStats {
    int graphics = 0;
    int quads = 0;
    int drawCalls = 0;
};

class UiSystem {
public:
    // Draws every enabled canvas in sortingOrder into the bound framebuffer of that size.
    // Needs a current GL ES 3 context; does nothing (and says so once) without one.
    static void Draw(int width, int height);
    // Whether the frame's Render phase draws the canvases by itself (default true).
    static void SetAutomaticDrawing(bool enabled);
    // The Render phase draws when EGL reports a current context; a host whose context EGL does
    // not know (GLX) says here whether one is current. Empty returns to asking EGL.
    static void SetHostContextCurrent(std::optional<bool> current);
    static bool ContextCurrent();
    // Frees the textures and buffers while their context is still current (before a host
    // destroys its context). Drawing again makes new ones.
    static void ReleaseGpuResources();
    static UiDrawStats lastDrawStats();

    // The family texts use by default, registered with the interface's text shaper. Until one
    // is set, the game's Noto family is loaded from the build's content/fonts folder.
    static void SetFontFamily(std::shared_ptr<const FontFamily> family);
    static void LoadFonts(const std::string& fontDirectory);
};

}  // namespace velmora::ui
