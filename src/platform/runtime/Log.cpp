// The runtime's log: a console sink and the set of live captures, guarded by one mutex so that
// service threads (the consent form's worker) can log too.
#include "platform/runtime/Log.h"

#include <algorithm>  // std::find, std::erase
#include <cstdio>     // std::fprintf, stderr

namespace velmora {

namespace {

// One mutex covers the capture list and both console settings. The captures are borrowed pointers:
// each LogCapture adds itself in its constructor and removes itself in its destructor.
struct LogState {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
};

// A function-local static is built on first use, so logging also works from another file's static
// initialisers.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

std::string_view ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

// The state lock is held while each capture takes its own lock in Append. The order is therefore
// state first, capture second, and taking them the other way round could deadlock.
void Log::Write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.consoleEnabled && level >= state.consoleLevel) {
        // The precision argument bounds the text because a string_view need not end in a null; the
        // tag can use plain %s because ToString returns views of literals.
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level).data(), static_cast<int>(text.size()),
                     text.data());
    }
    for (LogCapture* capture : state.captures) {
        capture->Append(line);
    }
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().consoleEnabled = enabled;
}

LogCapture::LogCapture() {
    std::lock_guard lock(State().mutex);
    State().captures.push_back(this);
}

// Waiting for the state lock lets a Write in progress finish with this capture before its members
// are destroyed.
LogCapture::~LogCapture() {
    std::lock_guard lock(State().mutex);
    std::erase(State().captures, this);
}

void LogCapture::Append(const LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

// Swapping under one lock means no line can slip in between the copy and the clearing, as it could
// with Lines() followed by Clear().
std::vector<LogLine> LogCapture::TakeLines() {
    std::lock_guard lock(mutex_);
    std::vector<LogLine> taken;
    taken.swap(lines_);
    return taken;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.text.find(fragment) != std::string::npos;
    });
}

std::size_t LogCapture::Count(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) {
            return line.level == level && line.text.find(fragment) != std::string::npos;
        }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace velmora
