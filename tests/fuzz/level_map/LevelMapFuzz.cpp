// Any bytes as a career level: the Tiled reader, then the level content built from what it read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/content/LevelContent.h"
#include "platform/content/TiledMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const velmora::TiledMapResult read = velmora::TiledMapReader::Parse(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.tmj");
    if (read.Ok()) {
        static_cast<void>(velmora::LevelContent::FromMap(*read.map, "fuzz.tmj"));
    }
    return 0;
}
