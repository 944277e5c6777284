// Clearing pending GL errors before a call whose own error is checked: errors left by earlier
// calls would otherwise be blamed on it. A lost context can report errors forever, so the drain
// is bounded.
#pragma once

#include <epoxy/gl.h>  // glGetError

namespace velmora::detail {

inline void DrainGlErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace velmora::detail
