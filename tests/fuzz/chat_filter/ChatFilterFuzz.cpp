// Any bytes through the chat filter's automaton: before a first NUL byte, the word list (one word
// a line); after it, the text (with no NUL, the whole input is the text, over a few fixed words).
// The result must be well-formed UTF-8 with one character per character of the text, and, for
// small inputs, the same as the plain masking rule's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>  // std::abort
#include <string>
#include <string_view>
#include <vector>

#include "multiplayer/ChatText.h"
#include "multiplayer/WordList.h"
#include "multiplayer/WordMatcher.h"
#include "unit/multiplayer/NaiveWordMask.h"

namespace {

constexpr std::size_t MAX_TEXT_LENGTH = 1024;

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    std::vector<std::string> words = {"ass", "sex", "scheiße", "amcığı", "كس", "씨발", "ﬀ"};
    std::string_view text = input;
    if (split != std::string_view::npos) {
        words = WordList::Split(input.substr(0, split));
        text = input.substr(split + 1);
    }
    const WordMatcher matcher(words);
    const WordMatcher::MaskResult masked = matcher.Mask(text, U'*', MAX_TEXT_LENGTH);

    const ChatText::Decoded in = ChatText::Decode(text, MAX_TEXT_LENGTH);
    const ChatText::Decoded out = ChatText::Decode(masked.text, masked.text.size());
    Check(out.replaced == 0);
    Check(out.codePoints.size() == in.codePoints.size());
    Check(masked.cut == in.cut && masked.replaced == in.replaced);
    if (words.size() <= 32 && in.codePoints.size() <= 256) {
        Check(masked.text == NaiveWordMask(text, FoldedWords(words), U'*', MAX_TEXT_LENGTH));
    }
    return 0;
}
