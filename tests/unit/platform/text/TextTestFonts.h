// The game's font family, loaded once for all text tests from the build's content folder.
#pragma once

#include <memory>  // std::shared_ptr

#include "platform/text/Font.h"

namespace velmora::test {

inline const std::shared_ptr<FontFamily>& GameFonts() {
    static const std::shared_ptr<FontFamily> family =
        FontFamily::LoadDefault(VELMORA_TEST_FONT_DIR);
    return family;
}

}  // namespace velmora::test
