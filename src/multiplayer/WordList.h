// The chat filter's word lists: the text resource "BadWords/<code>" of the built content (the
// file BadWords/<code>.txt of the content folder), one word a line.
#pragma once

#include <array>
#include <cstddef>  // std::size_t
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace WordList {

// The languages of the chat's lists, in load order (the build makes one list of each, from
// VELMORA_WORD_LIST_CODES in src/multiplayer/CMakeLists.txt).
inline constexpr std::array<std::string_view, 12> CODES{"ar", "de", "en", "es", "fa", "fr",
                                                        "it", "ja", "ko", "pt", "ru", "tr"};

// No real list comes near this; a larger file is refused before it is read.
inline constexpr std::size_t MAX_FILE_BYTES = 16U * 1024U * 1024U;

// The words of a list's text: lines split at line feeds, a carriage return ending a line left
// out (a list saved with Windows line ends holds the same words), empty lines dropped.
std::vector<std::string> Split(std::string_view text);

// The file of "BadWords/" + code under `contentFolder`.
std::filesystem::path FileOf(const std::filesystem::path& contentFolder, std::string_view code);

// The words of the list `code`, or nothing (with an error line) when its file is missing,
// unreadable or too large.
std::optional<std::vector<std::string>> Load(const std::filesystem::path& contentFolder,
                                             std::string_view code);

}  // namespace WordList
