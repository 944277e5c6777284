// The key file (POSIX calls, for exact permissions and syncing) and the moving aside of files.
#include "platform/store/detail/PreferenceFiles.h"

#include "platform/store/MoveAside.h"

#include <cerrno>   // errno, EINTR, EEXIST, ENOENT, ELOOP
#include <cstring>  // std::strerror
#include <ctime>    // std::time, localtime_r, std::strftime
#include <utility>  // std::pair
#include <vector>

#include <fcntl.h>     // open, O_*
#include <sys/stat.h>  // fstat, fchmod
#include <unistd.h>    // read, write, fsync, close, link, unlink, getpid

namespace velmora::detail {

namespace {

namespace fs = std::filesystem;

std::string ErrnoText(std::string_view what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

// The link itself is examined, not its target, so a dangling symbolic link still counts as a taken
// name. A lookup that fails with an error counts as absent.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Closes the descriptor on every path out of a function.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        // A failed open leaves -1 here, and there is then nothing to close.
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// One write may accept fewer bytes than asked, so the loop goes on from where it stopped: if 20 of
// 32 bytes are taken, the next call starts at offset 20 with 12 left. On false, errno still
// belongs to the failed write, which CreateKeyFile puts in its message.
bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Makes a rename or link in `folder` survive a power loss. Some file systems refuse to sync a
// folder; the name is then as durable as they allow, which is no reason to stop.
void SyncFolder(const fs::path& folder) {
    const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        ::fsync(dir.get());
    }
}

// Eight digits, a hyphen and six digits make 15 characters, which with the terminator fit the
// buffer. The resolution is one second, so two calls can return the same text and MoveAside has to
// number its names.
std::string LocalTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

KeyFileState LoadKeyFile(const fs::path& path, PreferenceSeal::Key& key, std::string& problem) {
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT) {
            return KeyFileState::Missing;
        }
        problem = ErrnoText("cannot open the key file", error);
        // O_NOFOLLOW refuses a link in the key's place: never the key file we made.
        return error == ELOOP ? KeyFileState::Malformed : KeyFileState::Unreadable;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        problem = ErrnoText("cannot look at the key file", errno);
        return KeyFileState::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = "the key file is not a regular file";
        return KeyFileState::Malformed;
    }
    if (info.st_size != static_cast<off_t>(key.size())) {
        problem = "the key file holds " + std::to_string(info.st_size) + " bytes instead of " +
                  std::to_string(key.size());
        return KeyFileState::Malformed;
    }
    std::size_t filled = 0;
    while (filled < key.size()) {
        const ssize_t got = ::read(fd.get(), key.data() + filled, key.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            problem = ErrnoText("cannot read the key file", errno);
            return KeyFileState::Unreadable;
        }
        if (got == 0) {
            problem = "the key file ended early";
            return KeyFileState::Malformed;
        }
        filled += static_cast<std::size_t>(got);
    }
    return KeyFileState::Ready;
}

// True means that `key` matches the file at `path`, whether this call made it or another process
// did. On false, `key` may already hold a value that was never put in place, so it must not be
// used.
bool CreateKeyFile(const fs::path& path, PreferenceSeal::Key& key, std::string& problem) {
    fs::path temporary = path;
    // The process id keeps two processes from sharing a temporary file. The unlink that follows
    // clears a leftover of an earlier process with the same id, which would otherwise make O_EXCL
    // refuse the open.
    temporary += ".tmp-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    {
        const Descriptor fd(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (fd.get() < 0) {
            problem = ErrnoText("cannot create the key file", errno);
            return false;
        }
        const PreferenceSeal::Key fresh = PreferenceSeal::NewKey();
        // The creation mode is narrowed by the umask only; set it exactly.
        if (::fchmod(fd.get(), 0600) != 0 || !WriteAll(fd.get(), fresh.data(), fresh.size()) ||
            ::fsync(fd.get()) != 0) {
            // The text is built before the unlink, which could overwrite errno.
            problem = ErrnoText("cannot write the key file", errno);
            ::unlink(temporary.c_str());
            return false;
        }
        key = fresh;
    }
    // A link fails with EEXIST when the name is taken, where a rename would silently replace the
    // other process's key.
    if (::link(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        if (error == EEXIST) {
            ::unlink(temporary.c_str());
            return LoadKeyFile(path, key, problem) == KeyFileState::Ready;
        }
        // File systems without hard links: a plain rename, which is just as atomic.
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            problem = ErrnoText("cannot put the key file in place", errno);
            ::unlink(temporary.c_str());
            return false;
        }
    } else {
        ::unlink(temporary.c_str());
    }
    // The file's bytes were synced earlier, but its name is durable only once the folder is. A
    // bare file name has an empty parent path, which cannot be opened, so the current folder
    // stands in.
    SyncFolder(path.parent_path().empty() ? fs::path(".") : path.parent_path());
    return true;
}

bool DatabaseFilesExist(const fs::path& database) {
    fs::path log = database;
    log += "-wal";
    return Exists(database) || Exists(log);
}

}  // namespace velmora::detail

namespace velmora {

namespace fs = std::filesystem;
using detail::Exists;
using detail::LocalTimeStamp;
using detail::SyncFolder;

std::optional<fs::path> MoveAside(const fs::path& file,
                                  std::span<const std::string_view> companionSuffixes,
                                  std::string& problem) {
    // Appending with += extends the file name itself; the / operator would add a path component
    // instead.
    const auto companion = [](const fs::path& base, std::string_view suffix) {
        fs::path named = base;
        named += std::string(suffix);
        return named;
    };
    const std::string stamp = ".corrupt-" + LocalTimeStamp();
    fs::path aside;
    // Looks for a name that is free for the file and for each companion, because a POSIX rename
    // silently replaces an existing target. The first try uses the bare stamp, the next ones end
    // in "-2", "-3" and so on.
    for (int attempt = 1;; ++attempt) {
        aside = file;
        aside += stamp + (attempt == 1 ? std::string() : "-" + std::to_string(attempt));
        bool taken = Exists(aside);
        for (const std::string_view suffix : companionSuffixes) {
            taken = taken || Exists(companion(aside, suffix));
        }
        if (!taken) {
            break;
        }
    }
    // Files that do not exist are left out, so a write-ahead log without its database can still be
    // moved, and the new name is returned even when `file` itself was absent.
    std::vector<std::pair<fs::path, fs::path>> moves;
    if (Exists(file)) {
        moves.emplace_back(file, aside);
    }
    for (const std::string_view suffix : companionSuffixes) {
        if (Exists(companion(file, suffix))) {
            moves.emplace_back(companion(file, suffix), companion(aside, suffix));
        }
    }
    // The main file goes first: when it cannot move, nothing has changed.
    for (const auto& [from, to] : moves) {
        std::error_code ec;
        fs::rename(from, to, ec);
        // Stops at the first failure; files renamed before it keep their new names.
        if (ec) {
            problem = "cannot rename " + from.string() + ": " + ec.message();
            return std::nullopt;
        }
    }
    SyncFolder(file.parent_path().empty() ? fs::path(".") : file.parent_path());
    return aside;
}

}  // namespace velmora
