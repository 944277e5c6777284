// BuildInfo: what this build is, compiled in from the build settings: its build number, which
// the update check compares with the published one, and the address of the version document.
#pragma once

#include <cstdint>  // std::int32_t
#include <string_view>

struct BuildInfo {
    static const std::int32_t BuildNumber;
    // Empty when the build names no version document (a run given a game-services server reads
    // that server's).
    static const std::string_view VersionURL;
};
