// Unicode-aware upper-casing of labels (Latin, Greek, Cyrillic, Armenian); other scripts are left
// alone. Callers upper-case the translated text before it is laid out.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The simple upper-case mapping of one code point; code points without one are returned as is.
char32_t ToUpper(char32_t codePoint);
// Upper-cases UTF-8 text with the full mapping where it lengthens the text ("ß" becomes "SS").
// Malformed bytes come out as U+FFFD.
std::string ToUpper(std::string_view utf8);

}  // namespace velmora
