// The small layout helpers every game view builds with: placing a rect by anchor and pivot,
// stretching it over its parent, adding a label or an icon that take no taps, and the
// translated (and upper-cased) terms of the view's captions.
#pragma once

#include <memory>  // std::shared_ptr
#include <string>
#include <string_view>

#include "platform/runtime/Math.h"  // velmora::Color, velmora::Vector2
#include "platform/ui/Text.h"
#include "platform/ui/UiTheme.h"

namespace velmora {
class Transform;
}  // namespace velmora

namespace velmora::ui {
class Canvas;
class Image;
class RectTransform;
class Sprite;
}  // namespace velmora::ui

namespace QUARVEN::UISystem {

// A view's own canvas drawn at `sortingOrder`, under `parent` when one is given (keeping its
// own layout rather than its place in the world).
velmora::ui::Canvas& CreateViewCanvas(const std::string& name, int sortingOrder,
                                      velmora::Transform* parent);

// Places a rect at an anchor of its parent (0..1 from the bottom left) by its pivot, in canvas
// units with y up.
velmora::ui::RectTransform& Place(velmora::ui::RectTransform& rect, velmora::Vector2 anchor,
                                  velmora::Vector2 pivot, velmora::Vector2 offset,
                                  velmora::Vector2 size);

// Places a rect at an anchor of its parent by its centre.
velmora::ui::RectTransform& PlaceAt(velmora::ui::RectTransform& rect, velmora::Vector2 anchor,
                                    velmora::Vector2 offset, velmora::Vector2 size);

// Places a rect by its centre at the centre of its parent.
velmora::ui::RectTransform& Centre(velmora::ui::RectTransform& rect, velmora::Vector2 offset,
                                   velmora::Vector2 size);

// Fills the parent, `inset` units in from each of its edges.
void Stretch(velmora::ui::RectTransform& rect, float inset = 0.0F);

// A one-line label that takes no taps and runs past its box rather than wrapping.
velmora::ui::Text& AddText(const std::string& name, velmora::Transform& parent,
                           const std::string& text, int size, const velmora::Color& colour,
                           velmora::ui::TextAnchor alignment, bool bold = false);

// A label in the theme's text colour that takes no taps and wraps inside its box.
velmora::ui::Text& AddWrappedText(const std::string& name, velmora::Transform& parent,
                                  const std::string& text, int size,
                                  velmora::ui::TextAnchor alignment, bool bold = false);

// A picture that takes no taps and keeps its sprite's aspect inside its box.
velmora::ui::Image& AddIcon(const std::string& name, velmora::Transform& parent,
                            std::shared_ptr<const velmora::ui::Sprite> sprite,
                            const velmora::Color& colour);
velmora::ui::Image& AddIcon(const std::string& name, velmora::Transform& parent,
                            velmora::ui::UiTheme::Icon icon, const velmora::Color& colour);

// The term in the current language, and the same upper-cased for captions.
std::string Translate(std::string_view term);
std::string Upper(std::string_view term);
// Puts `value` where a translation holds `placeholder` ("{level}"); a translation without it is
// left as it is.
void FillPlaceholder(std::string& text, std::string_view placeholder, std::string_view value);

}  // namespace QUARVEN::UISystem
