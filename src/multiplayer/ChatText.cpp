// Decoding and folding of chat texts; the folding is ICU's.
#include "multiplayer/ChatText.h"

#include <unicode/uchar.h>    // u_foldCase, u_hasBinaryProperty, UCHAR_CASED
#include <unicode/ustring.h>  // u_strFoldCase
#include <unicode/utf16.h>    // U16_APPEND_UNSAFE, U16_NEXT_UNSAFE

#include <algorithm>  // std::lower_bound, std::min
#include <array>
#include <cstdint>  // std::int32_t
#include <utility>  // std::move
#include <vector>

#include "platform/text/Utf8.h"

namespace ChatText {

namespace {

// Signs a reader does not see as a letter of the word around them.
bool FoldsToNothing(char32_t c) {
    return (c >= 0x0610 && c <= 0x061A) ||  // Arabic honorifics and small high letters
           (c >= 0x064B && c <= 0x065F) ||  // Arabic vowel marks (harakat), shadda, sukun
           c == 0x0640 ||                   // tatweel, the letter stretcher
           c == 0x0670 ||                   // superscript alef
           (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 ||
           c == 0x06E8 || (c >= 0x06EA && c <= 0x06ED) ||  // Quranic annotation signs
           c == 0x00AD ||                                  // soft hyphen
           (c >= 0x200B && c <= 0x200D) ||                 // zero-width space, non-joiner, joiner
           c == 0x2060 || c == 0xFEFF;                     // word joiner, zero-width no-break space
}

// A cased character whose full folding is not its simple one-character folding ("ß" to "ss").
struct Expansion {
    char32_t from;
    std::u32string to;
};

std::u32string FullFolding(char32_t c) {
    std::array<UChar, 2> source{};
    std::int32_t sourceLength = 0;
    U16_APPEND_UNSAFE(source.data(), sourceLength, static_cast<UChar32>(c));
    // A full folding is at most three characters.
    std::array<UChar, 8> folded{};
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t foldedLength =
        u_strFoldCase(folded.data(), static_cast<std::int32_t>(folded.size()), source.data(),
                      sourceLength, U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status)) {
        return std::u32string(1, c);
    }
    std::u32string out;
    for (std::int32_t at = 0; at < foldedLength;) {
        UChar32 piece = 0;
        U16_NEXT_UNSAFE(folded.data(), at, piece);
        out.push_back(static_cast<char32_t>(piece));
    }
    return out;
}

// What folding needs of ICU's tables, taken once from the basic plane: which of its characters
// have case (a bit each), and every cased one whose full folding is not its simple one (found by
// folding each both ways; no character past the basic plane has such a folding), in code point
// order. A folding then costs a bit test for most characters and no string mapping.
struct FoldTables {
    std::vector<std::uint64_t> casedBasicPlane;
    std::vector<std::uint64_t> expandsBasicPlane;
    std::vector<Expansion> expansions;

    static bool Has(const std::vector<std::uint64_t>& bits, char32_t c) {
        return ((bits[c >> 6] >> (c & 63)) & 1U) != 0;
    }
    static void Set(std::vector<std::uint64_t>& bits, UChar32 c) {
        bits[static_cast<std::size_t>(c) >> 6] |= std::uint64_t{1} << (c & 63);
    }
    bool IsCased(char32_t c) const {
        return c <= 0xFFFF ? Has(casedBasicPlane, c)
                           : u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CASED);
    }
    bool Expands(char32_t c) const { return c <= 0xFFFF && Has(expandsBasicPlane, c); }
};

const FoldTables& Tables() {
    static const FoldTables tables = [] {
        FoldTables made;
        made.casedBasicPlane.assign(0x10000 / 64, 0);
        made.expandsBasicPlane.assign(0x10000 / 64, 0);
        for (UChar32 c = 0; c <= 0xFFFF; ++c) {
            if (!u_hasBinaryProperty(c, UCHAR_CASED)) {
                continue;
            }
            FoldTables::Set(made.casedBasicPlane, c);
            std::u32string full = FullFolding(static_cast<char32_t>(c));
            if (full !=
                std::u32string(1, static_cast<char32_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT)))) {
                FoldTables::Set(made.expandsBasicPlane, c);
                made.expansions.push_back(Expansion{static_cast<char32_t>(c), std::move(full)});
            }
        }
        return made;
    }();
    return tables;
}

}  // namespace

Decoded Decode(std::string_view text, std::size_t maxCodePoints) {
    static constexpr std::string_view ENCODED_REPLACEMENT = "\xEF\xBF\xBD";
    Decoded decoded;
    decoded.codePoints.reserve(std::min(text.size(), maxCodePoints));
    std::size_t offset = 0;
    while (offset < text.size()) {
        if (decoded.codePoints.size() == maxCodePoints) {
            decoded.cut = true;
            break;
        }
        if (static_cast<unsigned char>(text[offset]) < 0x80) {
            decoded.codePoints.push_back(static_cast<unsigned char>(text[offset++]));
            continue;
        }
        const std::size_t start = offset;
        const char32_t c = velmora::DecodeUtf8(text, offset);
        if (c == velmora::REPLACEMENT_CHARACTER &&
            text.substr(start, offset - start) != ENCODED_REPLACEMENT) {
            ++decoded.replaced;
        }
        decoded.codePoints.push_back(c);
    }
    return decoded;
}

void AppendFolded(char32_t c, std::u32string& out) {
    if (c < 0x80) {
        out.push_back(c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c);
        return;
    }
    // Most characters of most scripts have no case; most cased ones fold to one character.
    const FoldTables& tables = Tables();
    if (!tables.IsCased(c)) {
        if (!FoldsToNothing(c)) {
            out.push_back(c);
        }
        return;
    }
    if (c == 0x0130 || c == 0x0131) {
        out.push_back(U'i');
        return;
    }
    if (tables.Expands(c)) {
        const auto found = std::lower_bound(
            tables.expansions.begin(), tables.expansions.end(), c,
            [](const Expansion& expansion, char32_t value) { return expansion.from < value; });
        out += found->to;
        return;
    }
    out.push_back(static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)));
}

std::u32string Folded(std::u32string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (const char32_t c : text) {
        AppendFolded(c, out);
    }
    return out;
}

}  // namespace ChatText
