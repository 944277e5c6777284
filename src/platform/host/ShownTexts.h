// Which texts a player can read: the script driver looks at the texts on the screen after the
// last two frames it ran, and counts a text as shown only when it is visible and settled (its
// opacity above a small floor and neither its opacity nor its place on the screen changing
// between those two frames). A text on the first frame of a fade-in, or still sliding, is not
// shown yet; one translucent by design is. Images drawn above a text take their share of its
// opacity (see TextCovers): a text under an opaque panel is not shown, nor while the panel fades.
#pragma once

#include <cstdint>  // std::uint64_t
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/TextCovers.h"
#include "platform/ui/UiTypes.h"

namespace velmora {

namespace ui {
struct WidgetInfo;
}  // namespace ui

class ShownTexts {
public:
    // At or below this effective opacity a text counts as not shown, however still it is.
    static constexpr float MinOpacity = 0.05F;
    // Changes smaller than these between two frames are no movement.
    static constexpr float OpacityTolerance = 1e-4F;
    static constexpr float PixelTolerance = 0.05F;

    struct Verdict {
        bool shown = false;
        // Why a text that is visible is not shown (empty when shown or not visible at all).
        std::string reason;
    };

    // Records the texts on the screen; called after each frame the driver runs that may be the
    // last or the last but one before a command looks.
    void Observe();
    // Whether some text equal to `text` is shown now; needs the two frames just run.
    Verdict Check(std::string_view text) const;
    // The visible texts in reading order, as UiQuery lists them, without those an opaque image
    // drawn above hides entirely.
    std::vector<std::string> VisibleTexts();
    // The effective opacity of a widget: its graphic's colour alpha times every canvas-group
    // alpha above it (up to a group that ignores its parents).
    static float EffectiveOpacity(const ui::WidgetInfo& widget);

private:
    struct Seen {
        std::uint64_t object = 0;
        std::string text;
        // Its effective opacity times the share of it the covers let through.
        float opacity = 0.0F;
        TextCovers::Through through;
        ui::Rect rect;
    };
    struct Frame {
        int number = -1;
        std::vector<Seen> texts;
    };

    Frame previous_;
    Frame current_;
    OpaqueSprites sprites_;
};

}  // namespace velmora
