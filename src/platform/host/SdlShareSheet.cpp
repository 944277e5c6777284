// SDL_SetClipboardText behind the share sheet.
#include "platform/host/SdlShareSheet.h"

#include <SDL.h>

#include <string>

#include "platform/runtime/Log.h"

namespace velmora {

ShareResult SdlShareSheet::Share(const ShareRequest& request) {
    if (SDL_SetClipboardText(request.text.c_str()) != 0) {
        Log::Error("SdlShareSheet | Share | " + std::string(SDL_GetError()));
        return ShareResult::NotShared;
    }
    return ShareResult::CopiedToClipboard;
}

}  // namespace velmora
