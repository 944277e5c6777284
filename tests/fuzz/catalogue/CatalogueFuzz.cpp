// Any bytes as the vehicle catalogue and as the finish list. Finish patterns are looked up in an
// empty folder of the harness's own, so a fuzzed name finds no picture to read.
#include <unistd.h>  // getpid

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "garage/VehicleContentLoader.h"

namespace {

const std::filesystem::path& PatternFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("velmora-fuzz-patterns-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static_cast<void>(VehicleContentLoader::ParseAllVehicles(text));
    static_cast<void>(VehicleContentLoader::ParseMaterialsTypes(text, PatternFolder()));
    return 0;
}
