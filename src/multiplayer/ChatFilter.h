// ChatFilter: masks the listed words of twelve languages in what a player writes (chat texts,
// room names) before it leaves the device. Each character of a listed word is replaced by
// `filteredLetter` wherever the word occurs, compared without letter case; the rest of the text
// keeps its characters and case, and the result has as many characters as the text.
#pragma once

#include <cstddef>  // std::size_t
#include <memory>   // std::unique_ptr
#include <string>
#include <string_view>
#include <vector>

#include "multiplayer/WordList.h"
#include "platform/runtime/Component.h"

class WordMatcher;

class ChatFilter final : public velmora::Component {
public:
    // Characters of a text the filter reads; the rest is left out of the result. Chat texts and
    // room names are far shorter, and the cost of a text stays bounded whatever a peer sends.
    static constexpr std::size_t MAX_TEXT_LENGTH = 1024;

    // Language codes of the lists, loaded in this order from "BadWords/" + code.
    std::vector<std::string> badWordsLists{WordList::CODES.begin(), WordList::CODES.end()};
    // All words of all lists, in load order.
    std::vector<std::string> wordsToFilter;
    char32_t filteredLetter = U'*';

    ChatFilter();
    ~ChatFilter() override;

    void Start() override;

    // `message` with every listed word masked; ill-formed UTF-8 comes back as replacement
    // characters, and a text over MAX_TEXT_LENGTH characters is cut there (with a warning).
    // Loads the lists first when Start has not yet.
    std::string GetFilteredText(std::string_view message);

    // Loads every list of `badWordsLists` from the content folder into `wordsToFilter` and builds
    // the automaton over them. A missing list is logged and the others are used.
    void LoadWordLists();
    // Uses these words instead of the lists.
    void SetWords(std::vector<std::string> words);

    const WordMatcher& matcher();

private:
    std::unique_ptr<WordMatcher> matcher_;
};
