// The small helpers the game's views share beside their descriptions: a canvas of a view's own
// (where a view's file is missing, an empty one keeps the flow going), and the translated (and
// upper-cased) terms of the captions the behaviour writes.
#pragma once

#include <string>
#include <string_view>

namespace velmora {
class Transform;
}  // namespace velmora

namespace velmora::ui {
class Canvas;
}  // namespace velmora::ui

namespace QUARVEN::UISystem {

// A view's own canvas drawn at `sortingOrder`, under `parent` when one is given (keeping its
// own layout rather than its place in the world).
velmora::ui::Canvas& CreateViewCanvas(const std::string& name, int sortingOrder,
                                      velmora::Transform* parent);

// The term in the current language, and the same upper-cased for captions.
std::string Translate(std::string_view term);
std::string Upper(std::string_view term);
// Puts `value` where a translation holds `placeholder` ("{level}"); a translation without it is
// left as it is.
void FillPlaceholder(std::string& text, std::string_view placeholder, std::string_view value);

}  // namespace QUARVEN::UISystem
