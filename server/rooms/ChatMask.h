// The mask the rooms service puts over room names and chat texts before it relays them, so that a
// client that skips its own filter changes nothing: the words of the chat's twelve word lists
// (BadWords/<code>.txt of the game's content folder), masked with "*" as the game's filter masks
// them.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::rooms {

using TextMask = std::function<std::string(std::string_view)>;

struct ChatMask {
    // Nothing when none of the lists can be read; a missing list is logged and the others used.
    static std::optional<TextMask> FromContent(const std::filesystem::path& contentFolder);
};

}  // namespace velmora::rooms
