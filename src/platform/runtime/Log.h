// The runtime's log: information, warning and error lines, each starting with its tag
// ("GameLoader | LoadGameScene | ...", "[AdManager] ...", "GAMESERVICES: ...").
// Lines go to standard error and to every live LogCapture; callable from any thread.
#pragma once

#include <cstddef>  // std::size_t
#include <mutex>    // std::mutex
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

enum class LogLevel { Info, Warning, Error };

std::string_view ToString(LogLevel level);

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Lines below this level are not printed to standard error (captures still see them).
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleEnabled(bool enabled);
};

// Records every log line written while it is alive. Tests and the script driver read it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // Returns the lines recorded since the last call and forgets them.
    std::vector<LogLine> TakeLines();
    bool Contains(std::string_view fragment) const;
    std::size_t Count(LogLevel level, std::string_view fragment = {}) const;
    void Clear();

private:
    friend class Log;
    void Append(const LogLine& line);

    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace velmora
