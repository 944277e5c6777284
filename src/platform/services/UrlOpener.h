// Opening an address outside the game: a page in the system browser, a new mail in the system
// mail client ("mailto:"). The desktop host installs the one that asks the system; a build or
// a test without it gets a fallback that only logs the address.
#pragma once

#include <string_view>

namespace velmora {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // Hands `url` to the system; false (logged by the opener) when the system refused it.
    virtual bool OpenURL(std::string_view url) = 0;

    // The installed opener, or the fallback.
    static UrlOpener& Current();
};

}  // namespace velmora
