// Any bytes as a PNG picture: decoded within the size limits or refused.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto image = velmora::DecodePng(std::span(data, size), "fuzz.png");
    if (image && !image->IsEmpty()) {
        static_cast<void>(image->At(image->width - 1, image->height - 1));
    }
    return 0;
}
