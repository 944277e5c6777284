// Any bytes as the vehicle catalogue and as the finish list. Finish patterns are looked up in a
// folder that is not there (a name cannot leave it), so a fuzzed name finds no picture to read and
// a run leaves nothing behind.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "garage/VehicleContentLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path patterns =
        std::filesystem::temp_directory_path() / "velmora-fuzz-no-patterns";
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static_cast<void>(VehicleContentLoader::ParseAllVehicles(text));
    static_cast<void>(VehicleContentLoader::ParseMaterialsTypes(text, patterns));
    return 0;
}
