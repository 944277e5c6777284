// The masking rule written as plainly as it reads, to hold the filter's automaton against: for
// every start position of the folded text and every word, a word found there masks each code
// point of the original whose folding it touches; a sign that folds to nothing is masked with the
// character before it. Its cost is text length x words x word length.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "multiplayer/ChatText.h"
#include "platform/text/Utf8.h"

inline std::vector<std::u32string> FoldedWords(const std::vector<std::string>& words) {
    std::vector<std::u32string> folded;
    for (const std::string& word : words) {
        folded.push_back(ChatText::Folded(ChatText::Decode(word, word.size()).codePoints));
    }
    return folded;
}

inline std::string NaiveWordMask(std::string_view text, const std::vector<std::u32string>& words,
                                 char32_t mask, std::size_t maxCodePoints) {
    const std::u32string original = ChatText::Decode(text, maxCodePoints).codePoints;
    std::u32string folded;
    std::vector<std::size_t> begin(original.size());
    std::vector<std::size_t> end(original.size());
    for (std::size_t k = 0; k < original.size(); ++k) {
        begin[k] = folded.size();
        ChatText::AppendFolded(original[k], folded);
        end[k] = folded.size();
    }
    std::vector<bool> masked(original.size(), false);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        for (const std::u32string& word : words) {
            if (word.empty() || word.size() > folded.size() - i ||
                folded.compare(i, word.size(), word) != 0) {
                continue;
            }
            for (std::size_t k = 0; k < original.size(); ++k) {
                if (begin[k] < end[k] && begin[k] < i + word.size() && end[k] > i) {
                    masked[k] = true;
                }
            }
        }
    }
    std::u32string out = original;
    for (std::size_t k = 0; k < original.size(); ++k) {
        if (begin[k] == end[k]) {
            masked[k] = k > 0 && masked[k - 1];
        }
        if (masked[k]) {
            out[k] = mask;
        }
    }
    return velmora::EncodeUtf8(out);
}
