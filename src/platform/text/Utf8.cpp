// UTF-8 decoding with replacement of malformed input, and encoding.
#include "platform/text/Utf8.h"

namespace velmora {

// Converts between UTF-8 bytes and code points, putting REPLACEMENT_CHARACTER in place of whatever
// is invalid in either direction. This overload reads one code point and moves the offset on by at
// least one byte, which is what ends the loops that call it; the offset must be below text.size()
// on entry. The string versions repeat the single-character ones.
char32_t DecodeUtf8(std::string_view text, std::size_t& offset) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(offset);
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++offset;
        return lead;
    }
    // The lead byte's high bits give the length and its low bits start the value: C3 9F starts
    // with 3, then (3 << 6) | 0x1F gives 0xDF.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        // A stray continuation byte or a lead of 0xF8 and above uses up one byte.
        ++offset;
        return REPLACEMENT_CHARACTER;
    }
    for (std::size_t i = 1; i < length; ++i) {
        // The bounds test comes first so that a truncated sequence is not read past its end. E2 82
        // 41 yields one replacement and leaves the offset on 41.
        if (offset + i >= text.size() || (byte(offset + i) & 0xC0) != 0x80) {
            // Resynchronise on the first byte that is not a continuation.
            offset += i;
            return REPLACEMENT_CHARACTER;
        }
        codePoint = (codePoint << 6) | (byte(offset + i) & 0x3F);
    }
    offset += length;
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80, and its two bytes become
    // one replacement.
    if (codePoint < minimum || codePoint > 0x10FFFF || surrogate) {
        return REPLACEMENT_CHARACTER;
    }
    return codePoint;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // Each code point uses at least one byte, so this reservation suffices.
    out.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size()) {
        out.push_back(DecodeUtf8(text, offset));
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        codePoint = REPLACEMENT_CHARACTER;
    }
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        // For example 0x20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t codePoint : text) {
        AppendUtf8(out, codePoint);
    }
    return out;
}

}  // namespace velmora
