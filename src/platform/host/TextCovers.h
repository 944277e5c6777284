// TextCovers: how much of a text the images drawn above it let through. An image covers a text
// when it is drawn later, its drawing fills a rect (a plain colour or a sprite whose shown pixels
// are all opaque fills its own; a nine-slice panel with an opaque centre fills the part inside
// its borders, clear of rounded corners; partly filled, aspect-kept and turned images fill none)
// and that rect, cut by its masks, holds the whole visible part of the text. Each cover hides its
// opacity's share of what is left: a fully opaque panel hides the text, one fading out lets more of
// it through each frame.
#pragma once

#include <cstddef>  // std::size_t
#include <map>
#include <memory>  // std::weak_ptr, std::owner_less
#include <string>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace velmora {

namespace ui {
struct Sprite;
struct WidgetInfo;
}  // namespace ui

// Which parts of a sprite are opaque; sprites never change, so each is looked at once.
class OpaqueSprites {
public:
    struct Opaque {
        bool whole = false;   // every shown pixel
        bool centre = false;  // every pixel inside the nine-slice borders
    };
    Opaque Of(const std::shared_ptr<const ui::Sprite>& sprite);

private:
    std::map<std::weak_ptr<const ui::Sprite>, Opaque, std::owner_less<>> known_;
};

class TextCovers {
public:
    struct Through {
        // The share of the text that shows: 1 with nothing over it, 0 under an opaque cover.
        float share = 1.0F;
        // The path of the most opaque cover; empty when nothing covers the text.
        std::string by;
    };

    // `widgets` in drawing order, as UiQuery lists them; they must outlive the covers.
    TextCovers(const std::vector<ui::WidgetInfo>& widgets, OpaqueSprites& sprites);
    // What shows of the widget at `index` of the list through the covers drawn after it.
    Through Over(std::size_t index) const;

private:
    struct Cover {
        std::size_t index = 0;
        ui::Rect rect;
        float opacity = 0.0F;
    };

    const std::vector<ui::WidgetInfo>& widgets_;
    std::vector<Cover> covers_;
};

}  // namespace velmora
