// Upper-case mappings by Unicode block. The pair blocks alternate capital and small letters, so a
// small letter is one above (or below) its capital; the rest are fixed offsets.
#include "platform/text/TextCase.h"

#include <cstddef>  // std::size_t

#include "platform/text/Utf8.h"

namespace velmora {

namespace {

bool InRange(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

// In a block of alternating pairs whose capital sits on `capitalParity` (0 even, 1 odd), the small
// letter of each pair maps to the code point before it.
char32_t FromPairs(char32_t c, char32_t capitalParity) {
    return (c % 2) != capitalParity ? c - 1 : c;
}

char32_t LatinToUpper(char32_t c) {
    if (InRange(c, U'a', U'z')) {
        return c - 0x20;
    }
    if (c == 0xB5) {
        return 0x39C;
    }
    if (InRange(c, 0xE0, 0xFE) && c != 0xF7) {
        return c - 0x20;
    }
    if (c == 0xFF) {
        return 0x178;
    }
    if (c == 0x131) {
        return U'I';
    }
    if (c == 0x17F) {
        return U'S';
    }
    if (InRange(c, 0x100, 0x137) || InRange(c, 0x14A, 0x177) || InRange(c, 0x1DE, 0x1EF) ||
        InRange(c, 0x1F8, 0x21F) || InRange(c, 0x222, 0x233) || InRange(c, 0x1E00, 0x1E95) ||
        InRange(c, 0x1EA0, 0x1EFF)) {
        return FromPairs(c, 0);
    }
    if (InRange(c, 0x139, 0x148) || InRange(c, 0x179, 0x17E) || InRange(c, 0x1CD, 0x1DC)) {
        return FromPairs(c, 1);
    }
    // The digraph letters come as capital, title-case and small: both of the latter map up.
    if (c == 0x1C5 || c == 0x1C6) {
        return 0x1C4;
    }
    if (c == 0x1C8 || c == 0x1C9) {
        return 0x1C7;
    }
    if (c == 0x1CB || c == 0x1CC) {
        return 0x1CA;
    }
    if (c == 0x1F2 || c == 0x1F3) {
        return 0x1F1;
    }
    if (InRange(c, U'\uFF41', U'\uFF5A')) {
        return c - 0x20;
    }
    return c;
}

char32_t GreekToUpper(char32_t c) {
    if (c == 0x3C2) {
        return 0x3A3;
    }
    if (InRange(c, 0x3B1, 0x3CB)) {
        return c - 0x20;
    }
    if (c == 0x3AC) {
        return 0x386;
    }
    if (InRange(c, 0x3AD, 0x3AF)) {
        return c - 0x25;
    }
    if (c == 0x3CC) {
        return 0x38C;
    }
    if (c == 0x3CD || c == 0x3CE) {
        return c - 0x3F;
    }
    if (InRange(c, 0x3D8, 0x3EF)) {
        return FromPairs(c, 0);
    }
    return c;
}

char32_t CyrillicToUpper(char32_t c) {
    if (InRange(c, 0x430, 0x44F)) {
        return c - 0x20;
    }
    if (InRange(c, 0x450, 0x45F)) {
        return c - 0x50;
    }
    if (InRange(c, 0x460, 0x481) || InRange(c, 0x48A, 0x4BF) || InRange(c, 0x4D0, 0x52F)) {
        return FromPairs(c, 0);
    }
    if (InRange(c, 0x4C1, 0x4CE)) {
        return FromPairs(c, 1);
    }
    if (c == 0x4CF) {
        return 0x4C0;
    }
    return c;
}

}  // namespace

char32_t ToUpper(char32_t c) {
    if (c < 0x370 || InRange(c, 0x1E00, 0x1EFF) || InRange(c, 0xFF00, 0xFFEF)) {
        return LatinToUpper(c);
    }
    if (c < 0x400) {
        return GreekToUpper(c);
    }
    if (c < 0x530) {
        return CyrillicToUpper(c);
    }
    if (InRange(c, 0x561, 0x586)) {
        return c - 0x30;
    }
    return c;
}

std::string ToUpper(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t offset = 0;
    while (offset < utf8.size()) {
        const char32_t c = DecodeUtf8(utf8, offset);
        if (c == 0xDF) {
            out += "SS";
        } else {
            AppendUtf8(out, ToUpper(c));
        }
    }
    return out;
}

}  // namespace velmora
