// The server's log sink, guarded so that the HTTP workers may log at the same time.
#include "gameservices/ServerLog.h"

#include <cstdio>  // std::fprintf, stderr
#include <mutex>   // std::mutex, std::lock_guard
#include <string>
#include <utility>  // std::move

namespace velmora::server {

namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

ServerLog::Sink& CurrentSink() {
    static ServerLog::Sink sink;
    return sink;
}

const char* LevelName(ServerLogLevel level) {
    switch (level) {
        case ServerLogLevel::Info:
            return "info";
        case ServerLogLevel::Warning:
            return "warning";
        case ServerLogLevel::Error:
            return "error";
    }
    return "info";
}

void Write(ServerLogLevel level, std::string_view line) {
    std::lock_guard lock(SinkMutex());
    if (CurrentSink()) {
        CurrentSink()(level, line);
        return;
    }
    const std::string text(line);
    std::fprintf(stderr, "%s: %s\n", LevelName(level), text.c_str());
}

}  // namespace

void ServerLog::Info(std::string_view line) {
    Write(ServerLogLevel::Info, line);
}

void ServerLog::Warning(std::string_view line) {
    Write(ServerLogLevel::Warning, line);
}

void ServerLog::Error(std::string_view line) {
    Write(ServerLogLevel::Error, line);
}

void ServerLog::SetSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    CurrentSink() = std::move(sink);
}

}  // namespace velmora::server
