// Reading and splitting the word list resources.
#include "multiplayer/WordList.h"

#include <fstream>
#include <iterator>      // std::istreambuf_iterator
#include <system_error>  // std::error_code

#include "platform/runtime/Log.h"

namespace WordList {

std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> words;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!line.empty()) {
            words.emplace_back(line);
        }
    }
    return words;
}

std::filesystem::path FileOf(const std::filesystem::path& contentFolder, std::string_view code) {
    return contentFolder / "BadWords" / (std::string(code) + ".txt");
}

std::optional<std::vector<std::string>> Load(const std::filesystem::path& contentFolder,
                                             std::string_view code) {
    const std::string address = "\"BadWords/" + std::string(code) + "\"";
    const std::filesystem::path file = FileOf(contentFolder, code);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        velmora::Log::Error("ChatFilter | LoadWordLists | no word list at " + address + " (" +
                            file.string() + ": " + error.message() + ")");
        return std::nullopt;
    }
    if (size > MAX_FILE_BYTES) {
        velmora::Log::Error("ChatFilter | LoadWordLists | the word list at " + address + " is " +
                            std::to_string(size) + " bytes, over the bound of " +
                            std::to_string(MAX_FILE_BYTES));
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || !in.is_open()) {
        velmora::Log::Error("ChatFilter | LoadWordLists | the word list at " + address +
                            " could not be read (" + file.string() + ")");
        return std::nullopt;
    }
    return Split(text);
}

}  // namespace WordList
