// UiFactory: builds the standard widgets, themed, as object trees with the child names scripts
// and tests rely on ("Text", "Background", "Checkmark", "Label", "Fill Area/Fill",
// "Handle Slide Area/Handle", "Placeholder", "Viewport/Content"). Each returns the main
// component; the caller places the root rect.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Math.h"
#include "platform/ui/UiTypes.h"

namespace velmora {
class Transform;
}  // namespace velmora

namespace velmora::ui {

class Button;
class Canvas;
class Dropdown;
class Image;
class InputField;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
class Toggle;

struct UiFactory {
    // A root object with a Canvas and a CanvasScaler for the 1920x1080 reference.
    static Canvas& CreateCanvas(const std::string& name = "Canvas", int sortingOrder = 0);
    // An empty rect under `parent`, 100x100 at its centre.
    static RectTransform& CreateRect(const std::string& name, Transform& parent);
    // A rounded, nine-sliced panel.
    static Image& CreatePanel(const std::string& name, Transform& parent, const Color& color);
    static Image& CreateImage(const std::string& name, Transform& parent, const Color& color);
    static Text& CreateText(const std::string& name, Transform& parent, const std::string& text,
                            int fontSize, TextAnchor alignment = TextAnchor::MiddleCenter);
    static Button& CreateButton(const std::string& name, Transform& parent,
                                const std::string& label);
    static Toggle& CreateToggle(const std::string& name, Transform& parent,
                                const std::string& label);
    static Slider& CreateSlider(const std::string& name, Transform& parent);
    static InputField& CreateInputField(const std::string& name, Transform& parent,
                                        const std::string& placeholder);
    static Dropdown& CreateDropdown(const std::string& name, Transform& parent,
                                    const std::vector<std::string>& options);
    // A progress ring: a "Track" disc of `diameter`, a "Fill" that sweeps clockwise from the top
    // and a "Hole" `thickness` in from the edge, none taking taps.
    struct ProgressRingDef {
        float diameter = 100.0F;
        float thickness = 10.0F;
        Color track{1.0F, 1.0F, 1.0F, 0.25F};
        Color fill{1.0F, 1.0F, 1.0F, 1.0F};
        Color hole{0.0F, 0.0F, 0.0F, 1.0F};
    };
    // Fills the square `ring` with the ring `def` describes. Returns the fill, whose fill amount is
    // the progress.
    static Image& AddProgressRing(RectTransform& ring, const ProgressRingDef& def);
    // A vertical list: Viewport (masked) with a Content that grows with its children.
    static ScrollRect& CreateScrollView(const std::string& name, Transform& parent);
};

}  // namespace velmora::ui
