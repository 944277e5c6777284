// Decoding and folding of chat texts; the folding is ICU's.
#include "multiplayer/ChatText.h"

#include <unicode/uchar.h>    // UChar32
#include <unicode/ustring.h>  // u_strFoldCase
#include <unicode/utf16.h>    // U16_APPEND_UNSAFE, U16_NEXT_UNSAFE

#include <algorithm>  // std::min
#include <array>
#include <cstdint>  // std::int32_t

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
    if (c == 0x0130 || c == 0x0131) {
        out.push_back(U'i');
        return;
    }
    if (FoldsToNothing(c)) {
        return;
    }
    std::array<UChar, 2> source{};
    std::int32_t sourceLength = 0;
    U16_APPEND_UNSAFE(source.data(), sourceLength, static_cast<UChar32>(c));
    // A full folding is at most three code points (ICU's U_FOLD_CASE_DEFAULT mapping table).
    std::array<UChar, 8> folded{};
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t foldedLength =
        u_strFoldCase(folded.data(), static_cast<std::int32_t>(folded.size()), source.data(),
                      sourceLength, U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status)) {
        out.push_back(c);
        return;
    }
    for (std::int32_t at = 0; at < foldedLength;) {
        UChar32 piece = 0;
        U16_NEXT_UNSAFE(folded.data(), at, piece);
        out.push_back(static_cast<char32_t>(piece));
    }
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
