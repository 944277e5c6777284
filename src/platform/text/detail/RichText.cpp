// Reads the label markup in one pass over the decoded text.
#include "platform/text/detail/RichText.h"

#include <cstddef>  // std::size_t
#include <optional>

#include "platform/text/Utf8.h"

namespace velmora::detail {

namespace {

// Splits markup from text, giving each character that remains its own style entry. ParseRichText
// keeps a bold depth and a stack of colours while it scans, and tags change that state instead of
// reaching the output. ParseColor and HexDigit report bad input as an empty optional, which leaves
// the tag in the text.
std::optional<int> HexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9') {
        return static_cast<int>(c - U'0');
    }
    if (c >= U'a' && c <= U'f') {
        return static_cast<int>(c - U'a' + 10);
    }
    if (c >= U'A' && c <= U'F') {
        return static_cast<int>(c - U'A' + 10);
    }
    return std::nullopt;
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<TextColor> ParseColor(std::u32string_view value) {
    // The length is checked first, so an empty value never reaches value[0].
    if ((value.size() != 7 && value.size() != 9) || value[0] != U'#') {
        return std::nullopt;
    }
    // Alpha stays 1 when only six digits are given.
    float channels[4] = {1.0F, 1.0F, 1.0F, 1.0F};
    for (std::size_t i = 0; i * 2 + 1 < value.size(); ++i) {
        const auto high = HexDigit(value[1 + i * 2]);
        const auto low = HexDigit(value[2 + i * 2]);
        if (!high || !low) {
            return std::nullopt;
        }
        // The digits "80" give 128 / 255, about 0.502.
        channels[i] = static_cast<float>(*high * 16 + *low) / 255.0F;
    }
    return TextColor{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace

RichText ParseRichText(std::string_view utf8, bool markup, const TextColor& baseColor) {
    const std::u32string source = DecodeUtf8(utf8);
    RichText out;
    out.text.reserve(source.size());
    out.styles.reserve(source.size());
    int boldDepth = 0;
    // The base colour at the bottom is never popped, so back() is always valid.
    std::vector<TextColor> colors{baseColor};
    std::size_t i = 0;
    while (i < source.size()) {
        if (markup && source[i] == U'<') {
            const std::size_t close = source.find(U'>', i);
            if (close != std::u32string::npos) {
                const std::u32string_view tag(source.data() + i + 1, close - i - 1);
                bool understood = true;
                if (tag == U"b") {
                    // A depth, not a flag: in "<b><b>x</b>y" the y is still bold.
                    ++boldDepth;
                } else if (tag == U"/b") {
                    boldDepth = boldDepth > 0 ? boldDepth - 1 : 0;
                } else if (tag == U"/color") {
                    if (colors.size() > 1) {
                        colors.pop_back();
                    }
                } else if (tag.starts_with(U"color=")) {
                    const auto color = ParseColor(tag.substr(6));
                    understood = color.has_value();
                    if (color) {
                        colors.push_back(*color);
                    }
                } else {
                    understood = false;
                }
                if (understood) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only this one character is taken as literal and scanning resumes right after it, so in
        // "<x<b>" the inner tag still works. Text and styles grow together and keep equal lengths.
        out.text.push_back(source[i]);
        out.styles.push_back(CharStyle{boldDepth > 0, colors.back()});
        ++i;
    }
    return out;
}

}  // namespace velmora::detail
