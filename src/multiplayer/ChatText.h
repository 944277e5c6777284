// The text forms the chat filter compares: player text decoded from UTF-8 as the text layer
// decodes it (each ill-formed sequence read as one replacement character), and each character
// folded for a comparison that ignores letter case in every script.
#pragma once

#include <cstddef>  // std::size_t
#include <string>
#include <string_view>

namespace ChatText {

struct Decoded {
    std::u32string codePoints;
    // Ill-formed sequences read as velmora::REPLACEMENT_CHARACTER.
    std::size_t replaced = 0;
    // The text had more than the code points asked for; the rest was left out.
    bool cut = false;
};

// A code point UTF-8 can carry (not a surrogate, not past U+10FFFF).
constexpr bool IsScalarValue(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// At most `maxCodePoints` code points of `text`; nothing beyond them is read.
Decoded Decode(std::string_view text, std::size_t maxCodePoints);

// Appends what `c` is compared as: its Unicode full case folding, the same on every device
// whatever its language (ICU's default folding, never a locale's). Beyond that folding:
// - the dotted capital and the dotless small i of Turkish fold to "i", as "I" and "i" do, so a
//   word matches whichever keyboard capitalised it;
// - Arabic vowel marks and annotation signs, the tatweel, and the invisible joiners, the
//   zero-width space and the soft hyphen fold to nothing: they do not change the word a reader
//   sees, so slipped between letters they must not hide it.
void AppendFolded(char32_t c, std::u32string& out);

// `text` folded character by character.
std::u32string Folded(std::u32string_view text);

}  // namespace ChatText
