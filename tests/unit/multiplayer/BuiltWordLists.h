// The word lists as the build makes them, and the languages of the chat filter.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "multiplayer/WordList.h"

inline constexpr std::array<const char*, 12> WORD_LIST_CODES = {"ar", "de", "en", "es", "fa", "fr",
                                                                "it", "ja", "ko", "pt", "ru", "tr"};

// The built list `code`; empty when it is missing (the caller's check then fails).
inline std::vector<std::string> BuiltWordList(const std::string& code) {
    return WordList::Load(VELMORA_BUILT_CONTENT, code).value_or(std::vector<std::string>{});
}
