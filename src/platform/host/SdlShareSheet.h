// The desktop's share sheet: the text goes on the system clipboard through SDL.
#pragma once

#include "platform/services/ShareSheet.h"

namespace velmora {

class SdlShareSheet final : public ShareSheet {
public:
    ShareResult Share(const ShareRequest& request) override;
};

}  // namespace velmora
