// Keeping a damaged file for a look while a fresh one takes its place: the store's database and
// key, and any other SQLite file of the data folder (the analytics queue).
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

// Renames `file` to "<file>.corrupt-<local date>-<local time>" (with "-2", "-3" ... when taken)
// and each existing companion "<file><suffix>" to that name followed by the same suffix, so that
// a database keeps its -wal and -shm files beside it; the main file goes first, so when it cannot
// move nothing has changed. Returns the new name of `file`, or nothing with `problem` set.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::span<const std::string_view> companionSuffixes,
                                               std::string& problem);

}  // namespace velmora
