// UTF-8 decoding and encoding shared by the text layer and its callers. Decoding never fails:
// every malformed or truncated sequence reads as one U+FFFD, so typed or received text is safe.
#pragma once

#include <cstddef>  // std::size_t
#include <string>
#include <string_view>

namespace velmora {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Decodes the code point starting at `offset` and moves `offset` past it.
char32_t DecodeUtf8(std::string_view text, std::size_t& offset);
std::u32string DecodeUtf8(std::string_view text);

void AppendUtf8(std::string& out, char32_t codePoint);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace velmora
