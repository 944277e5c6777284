// SDL_OpenURL behind the URL opener.
#include "platform/host/SdlUrlOpener.h"

#include <SDL.h>

#include <string>

#include "platform/runtime/Log.h"

namespace velmora {

bool SdlUrlOpener::OpenURL(std::string_view url) {
    const std::string address(url);
    if (SDL_OpenURL(address.c_str()) != 0) {
        Log::Error("SdlUrlOpener | OpenURL | " + std::string(SDL_GetError()) + ": " + address);
        return false;
    }
    return true;
}

}  // namespace velmora
