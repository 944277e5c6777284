// The system share sheet: a text (with its subject, for the apps that want one) handed to
// whatever the player picks to send it with. A desktop has no such sheet; its share sheet puts
// the text on the clipboard instead and says so, so the game can tell the player.
#pragma once

#include <string>

namespace velmora {

struct ShareRequest {
    std::string text;
    std::string subject;
};

enum class ShareResult {
    // The system's sheet was shown; what the player did with it is not known.
    SheetShown,
    // The text is on the clipboard for the player to paste.
    CopiedToClipboard,
    // Nothing left the game (refused, or no sheet in this run; logged by the sheet).
    NotShared,
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;

    virtual ShareResult Share(const ShareRequest& request) = 0;

    // The installed share sheet, or the fallback that only logs.
    static ShareSheet& Current();
};

}  // namespace velmora
