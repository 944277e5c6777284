// GameUpdateChecker: when its scene starts, fetches the version document (one GET), compares the
// published build number with BuildInfo::BuildNumber and, when the document asks for it, shows
// the update screen, optional or forced. A check that read a document counts for the whole
// process; a connection failure is tried again after 3, 6 and then every 9 seconds of game time,
// while the checker lives. A server error or an unreadable document ends the check with one line
// in the log (the next start of the checker tries again), never a screen.
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // std::int32_t
#include <optional>
#include <string>
#include <string_view>

#include "meta/BuildInfo.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"

class GameUpdateChecker final : public velmora::Component {
public:
    static constexpr std::string_view UPDATE_SCREEN = "Game Update Screen";
    // A longer document is not read.
    static constexpr std::size_t MAX_DOCUMENT_BYTES = 64 * 1024;

    // The "Android" object of the version document.
    struct VersionInfo {
        std::string version;
        std::int32_t buildNumber = 0;
        bool showUpdate = false;
        bool forceUpdate = false;
        std::string updateLink;
    };
    // The document's five values, or nothing with `error` saying what is wrong (not JSON, a
    // member missing or of another type, a link that is not a web or store address).
    static std::optional<VersionInfo> ParseVersionDocument(std::string_view text,
                                                           std::string& error);

    // The address checkers are made with: the build's, or the one the command line gave.
    static inline std::string configuredVersionURL;
    // A document has been read in this process.
    static inline bool latestGameVersionIsAvailable = false;

    std::string versionURL =
        configuredVersionURL.empty() ? std::string(BuildInfo::VersionURL) : configuredVersionURL;
    std::string updateScreenPath{UPDATE_SCREEN};
    std::int32_t waitTimeForRetry = 3;

    velmora::Routine CheckForUpdate();
    void ShowUpdateDialog(const std::string& updateLink, bool forceUpdate);
    velmora::Routine RetryAfterWait();

    void Start() override;
};
