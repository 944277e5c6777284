// Any bytes as a script: each line split into words as the script driver does before it runs one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/ScriptDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words;
    std::string error;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string line(text.substr(0, newline));
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        velmora::ScriptDriver::Tokenize(line, words, error);
    }
    return 0;
}
