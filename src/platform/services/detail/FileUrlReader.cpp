// Reading file addresses off the main thread.
#include "platform/services/detail/FileUrlReader.h"

#include <charconv>  // std::from_chars
#include <chrono>
#include <filesystem>
#include <fstream>
#include <utility>  // std::move

namespace velmora::detail {

FileUrlReader::FileUrlReader(FileUrlReaderSettings settings) : settings_(settings) {
    if (Runtime::Current() != nullptr) {
        frameHook_ = Runtime::AddFrameHook(FramePhase::Input, [this] { DeliverCompleted(); });
    }
}

FileUrlReader::~FileUrlReader() {
    frameHook_.Remove();
}

bool FileUrlReader::PathOf(std::string_view url, std::string& path) {
    constexpr std::string_view scheme = "file://";
    if (url.substr(0, scheme.size()) != scheme) {
        return false;
    }
    std::string_view rest = url.substr(scheme.size());
    constexpr std::string_view localhost = "localhost";
    if (rest.substr(0, localhost.size()) == localhost) {
        rest.remove_prefix(localhost.size());
    }
    if (rest.empty() || rest.front() != '/' || rest.find_first_of("?#") != std::string_view::npos) {
        return false;
    }
    std::string decoded;
    for (std::size_t at = 0; at < rest.size(); ++at) {
        if (rest[at] != '%') {
            decoded += rest[at];
            continue;
        }
        unsigned value = 0;
        const char* digits = rest.data() + at + 1;
        const bool whole = at + 2 < rest.size() &&
                           std::from_chars(digits, digits + 2, value, 16).ptr == digits + 2;
        // A NUL would cut the path short where the system reads it.
        if (!whole || value == 0) {
            return false;
        }
        decoded += static_cast<char>(value);
        at += 2;
    }
    path = std::move(decoded);
    return true;
}

WebRequest FileUrlReader::ReadNow(const std::string& path, std::size_t maxBytes) {
    WebRequest answer;
    std::error_code error;
    // A pipe or a device could block the read for ever or never end.
    if (!std::filesystem::is_regular_file(path, error)) {
        answer.result = WebRequest::Result::ProtocolError;
        answer.error = "no such file: " + path;
        return answer;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(maxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad() || (!in && !in.eof())) {
        answer.result = WebRequest::Result::ProtocolError;
        answer.error = "cannot read " + path;
        return answer;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > maxBytes) {
        answer.result = WebRequest::Result::DataProcessingError;
        answer.error = path + " is more than " + std::to_string(maxBytes) + " bytes";
        return answer;
    }
    answer.result = WebRequest::Result::Success;
    answer.text = std::move(text);
    return answer;
}

void FileUrlReader::Read(std::string path, std::shared_ptr<WebRequest> request) {
    if (!frameHook_.active()) {
        *request = ReadNow(path, settings_.maxBytes);
        return;
    }
    pending_.push_back({std::async(std::launch::async,
                                   [path = std::move(path), limit = settings_.maxBytes] {
                                       return ReadNow(path, limit);
                                   }),
                        std::move(request)});
}

void FileUrlReader::DeliverCompleted() {
    for (auto entry = pending_.begin(); entry != pending_.end();) {
        if (!settings_.lockstep &&
            entry->answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++entry;
            continue;
        }
        *entry->request = entry->answer.get();
        entry = pending_.erase(entry);
    }
}

}  // namespace velmora::detail
