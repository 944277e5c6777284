// The server's log: one line per event, "[Tag] text" or "Class | Operation | text", at a level,
// written to standard error by default. The game that embeds the server points the sink at its own
// log, so the server's lines land beside the game's. Any thread.
#pragma once

#include <functional>  // std::function
#include <string_view>

namespace velmora::server {

enum class ServerLogLevel { Info, Warning, Error };

class ServerLog {
public:
    using Sink = std::function<void(ServerLogLevel, std::string_view)>;

    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);

    // Replaces the sink for the whole process; an empty sink restores standard error.
    static void SetSink(Sink sink);
};

}  // namespace velmora::server
