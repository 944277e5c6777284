// The chat filter component: its lists from the built content and the masking of a text.
#include "multiplayer/ChatFilter.h"

#include <optional>
#include <utility>  // std::move

#include "multiplayer/ChatText.h"
#include "multiplayer/WordList.h"
#include "multiplayer/WordMatcher.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"

ChatFilter::ChatFilter() = default;
ChatFilter::~ChatFilter() = default;

void ChatFilter::Start() {
    if (!matcher_) {
        LoadWordLists();
    }
}

void ChatFilter::LoadWordLists() {
    wordsToFilter.clear();
    for (const std::string& code : badWordsLists) {
        std::optional<std::vector<std::string>> words =
            WordList::Load(velmora::Application::contentPath(), code);
        if (words) {
            wordsToFilter.insert(wordsToFilter.end(), std::make_move_iterator(words->begin()),
                                 std::make_move_iterator(words->end()));
        }
    }
    matcher_ = std::make_unique<WordMatcher>(wordsToFilter);
}

void ChatFilter::SetWords(std::vector<std::string> words) {
    wordsToFilter = std::move(words);
    matcher_ = std::make_unique<WordMatcher>(wordsToFilter);
}

const WordMatcher& ChatFilter::matcher() {
    if (!matcher_) {
        LoadWordLists();
    }
    return *matcher_;
}

std::string ChatFilter::GetFilteredText(std::string_view message) {
    char32_t letter = filteredLetter;
    if (!ChatText::IsScalarValue(letter)) {
        velmora::Log::Warning("ChatFilter | GetFilteredText | the masking letter U+" +
                              std::to_string(static_cast<unsigned long>(letter)) +
                              " is not a character; masking with \"*\"");
        letter = U'*';
    }
    WordMatcher::MaskResult result = matcher().Mask(message, letter, MAX_TEXT_LENGTH);
    if (result.cut) {
        velmora::Log::Warning("ChatFilter | GetFilteredText | a text of more than " +
                              std::to_string(MAX_TEXT_LENGTH) + " characters is cut there");
    }
    if (result.replaced > 0) {
        velmora::Log::Warning("ChatFilter | GetFilteredText | " + std::to_string(result.replaced) +
                              " ill-formed UTF-8 sequences replaced");
    }
    return std::move(result.text);
}
