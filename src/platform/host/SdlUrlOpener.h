// The desktop's URL opener: SDL hands the address to the system, which opens the browser or
// the mail client the user chose.
#pragma once

#include "platform/services/UrlOpener.h"

namespace velmora {

class SdlUrlOpener final : public UrlOpener {
public:
    bool OpenURL(std::string_view url) override;
};

}  // namespace velmora
