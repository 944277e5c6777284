// The plain text of a label and the style of each of its characters, after reading the simple
// markup: <b>...</b> for the bold face and <color=#RRGGBB[AA]>...</color> for a colour.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/TextLayout.h"

namespace velmora::detail {

struct CharStyle {
    bool bold = false;
    TextColor color;
    bool operator==(const CharStyle&) const = default;
};

struct RichText {
    std::u32string text;
    // One entry per character of `text`.
    std::vector<CharStyle> styles;
};

// With `markup` off every character is literal. Tags that are not understood stay literal, and a
// closing tag with nothing open is dropped.
RichText ParseRichText(std::string_view utf8, bool markup, const TextColor& baseColor);

}  // namespace velmora::detail
