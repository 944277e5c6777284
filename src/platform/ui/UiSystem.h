// UiSystem: what hosts and tools ask of the interface layer as a whole: drawing every canvas
// into the bound framebuffer (the Render-phase hook does it in every frame the host presents, after
// the scene's cameras; tests may call Draw), the font family of texts, and the GL resources'
// lifetime (freed when the host's context is lost).
#pragma once

#include <memory>  // std::shared_ptr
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
    // Whether an EGL context is current (explicit draws need one).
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
