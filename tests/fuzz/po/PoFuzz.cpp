// Any bytes as a translation catalogue: the reader reports errors and never fails otherwise.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/localization/PoReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const velmora::PoCatalogue catalogue =
        velmora::ParsePo(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.po");
    for (const velmora::PoError& error : catalogue.errors) {
        static_cast<void>(error.ToString());
    }
    return 0;
}
