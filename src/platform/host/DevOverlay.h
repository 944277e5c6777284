// DevOverlay: a development read-out over the game (F3): the mean frame time and
// the renderer's counters of the last drawn frame (draw calls of the main and shadow passes,
// triangles, state changes, culled items, heap allocations when counted). It rewrites its text
// four times a second, so reading it costs next to nothing, and it is kept across scene loads.
// Off until toggled; screenshots and scripted runs never show it unless asked.
#pragma once

#include <string>

#include "platform/render/SceneRenderer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora::ui {
class Text;
}  // namespace velmora::ui

namespace velmora {

class DevOverlay final : public Component {
public:
    static constexpr const char* OBJECT_NAME = "Development Overlay";
    // Above every screen and popup of the game and the platform.
    static constexpr int SORTING_ORDER = 30000;
    static constexpr double REFRESH_SECONDS = 0.25;
    // The development key, by the input module's name, in the window and in scripts alike.
    static constexpr const char* TOGGLE_KEY = "F3";

    // Shows the overlay, or removes the one shown. Returns whether it is shown afterwards.
    static bool Toggle();
    static DevOverlay* Current();
    // A frame hook of the hosts (input phase, after the input module's own): toggles on the key.
    static void ToggleOnKey();

    // The read-out for a frame's figures and the mean frame time over the last refresh.
    static std::string Describe(const SceneRenderer::FrameStats& frame, double meanFrameMs);

private:
    void Update() override;

    Ref<ui::Text> text_;
    double elapsed_ = 0.0;
    int frames_ = 0;
};

}  // namespace velmora
