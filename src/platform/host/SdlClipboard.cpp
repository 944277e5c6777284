// SDL_SetClipboardText and SDL_GetClipboardText behind the clipboard. What the text is never goes
// to the log: it may be a secret.
#include "platform/host/SdlClipboard.h"

#include <SDL.h>

#include <string>

#include "platform/runtime/Log.h"

namespace velmora {

bool SdlClipboard::SetText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::Error("SdlClipboard | SetText | " + std::string(SDL_GetError()));
        return false;
    }
    return true;
}

std::string SdlClipboard::Text() const {
    char* text = SDL_GetClipboardText();
    if (text == nullptr) {
        return {};
    }
    std::string copy(text);
    SDL_free(text);
    return copy;
}

}  // namespace velmora
