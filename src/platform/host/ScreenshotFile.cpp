// ScreenshotFile: the checks on the target, the temporary file and the rename.
#include "platform/host/ScreenshotFile.h"

#include <fcntl.h>   // ::open
#include <unistd.h>  // ::close, ::getpid

#include <cerrno>   // errno, EEXIST
#include <cstring>  // std::strerror

#include "platform/render/Image.h"

namespace velmora {

namespace {

namespace fs = std::filesystem;

// Attempts at a free temporary name before giving up.
constexpr int NameAttempts = 100;

std::string Kind(const fs::file_status& status) {
    switch (status.type()) {
        case fs::file_type::not_found:
            return "nothing";
        case fs::file_type::directory:
            return "a directory";
        case fs::file_type::character:
        case fs::file_type::block:
            return "a device";
        case fs::file_type::fifo:
            return "a fifo";
        case fs::file_type::socket:
            return "a socket";
        default:
            return "not a regular file";
    }
}

// Whether a regular file or nothing stands at the path (a link counts as itself).
bool Replaceable(const fs::path& path, std::string& kind) {
    std::error_code ec;
    const fs::file_status own = fs::symlink_status(path, ec);
    if (own.type() == fs::file_type::not_found || own.type() == fs::file_type::regular) {
        return true;
    }
    kind = fs::status_known(own) ? (fs::is_symlink(own) ? "a link" : Kind(own))
                                 : "unreadable: " + ec.message();
    return false;
}

}  // namespace

ScreenshotFile::~ScreenshotFile() {
    if (!temporary_.empty()) {
        std::error_code ec;
        fs::remove(temporary_, ec);
    }
}

bool ScreenshotFile::Prepare(const std::string& path, std::string& error) {
    given_ = path;
    target_ = path;
    std::error_code ec;
    if (const fs::file_status own = fs::symlink_status(target_, ec); fs::is_symlink(own)) {
        const fs::file_status named = fs::status(target_, ec);
        if (!fs::is_regular_file(named)) {
            error = path + " is a link to " + Kind(named) + ", not to a regular file";
            return false;
        }
        target_ = fs::canonical(target_, ec);
        if (ec) {
            error = "cannot follow the link " + path + ": " + ec.message();
            return false;
        }
    } else if (std::string kind; !Replaceable(target_, kind)) {
        error = path + " is " + kind + ", not a regular file";
        return false;
    }
    if (target_.filename().empty()) {
        error = path + " names no file";
        return false;
    }
    const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    if (!fs::is_directory(fs::status(folder, ec))) {
        error = "the folder of " + path + " does not exist";
        return false;
    }
    // A new file of our own (O_EXCL), so that the host's write can reach nothing else.
    static int made = 0;
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const fs::path name =
            folder / ("." + target_.filename().string() + "." + std::to_string(::getpid()) + "-" +
                      std::to_string(++made) + ".tmp");
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            temporary_ = name;
            break;
        }
        if (errno != EEXIST) {
            error = "cannot write in the folder of " + path + ": " + std::strerror(errno);
            return false;
        }
    }
    if (temporary_.empty()) {
        error = "no free temporary name beside " + path;
        return false;
    }
    // A file replaced keeps its permissions.
    if (fs::is_regular_file(fs::symlink_status(target_, ec))) {
        fs::permissions(temporary_, fs::status(target_, ec).permissions(), ec);
    }
    return true;
}

bool ScreenshotFile::Commit(std::string& error) {
    const auto written = ReadPng(temporary_.string());
    if (!written || written->IsEmpty()) {
        error = "the frame could not be written to " + given_;
        return false;
    }
    // The frame took a while: the target may have become something else meanwhile.
    if (std::string kind; !Replaceable(target_, kind)) {
        error = given_ + " is " + kind + " now, not a regular file";
        return false;
    }
    std::error_code ec;
    fs::rename(temporary_, target_, ec);
    if (ec) {
        error = "cannot move the frame to " + given_ + ": " + ec.message();
        return false;
    }
    temporary_.clear();
    return true;
}

}  // namespace velmora
