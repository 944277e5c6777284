// The desktop's clipboard through SDL.
#pragma once

#include "platform/services/Clipboard.h"

namespace velmora {

class SdlClipboard final : public Clipboard {
public:
    bool SetText(const std::string& text) override;
    std::string Text() const override;
};

}  // namespace velmora
