// The files of the preference store besides its database: the install's key file, and whether
// database files exist (unusable files are moved aside with MoveAside.h).
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/store/detail/PreferenceSeal.h"

namespace velmora::detail {

enum class KeyFileState {
    Ready,
    Missing,
    // Not a regular file of exactly the key's size: it can never give the key, so it is replaced.
    Malformed,
    // Refused or failed by the system (permission, I/O, too many open files): the key may be
    // fine and the file stays as it is.
    Unreadable,
};

// Reads the install's key; `problem` says why when the state is Malformed or Unreadable.
KeyFileState LoadKeyFile(const std::filesystem::path& path, PreferenceSeal::Key& key,
                         std::string& problem);

// Creates the key file with a new random key, readable and writable by the owner only, written to
// a temporary file, synced and then linked into place, so that a reader never sees half a key and
// a key another process created meanwhile is never replaced (that key is loaded instead).
bool CreateKeyFile(const std::filesystem::path& path, PreferenceSeal::Key& key,
                   std::string& problem);

// True when the database or its write-ahead log exists: files whose values need the key.
bool DatabaseFilesExist(const std::filesystem::path& database);

}  // namespace velmora::detail
