// What the running device says about itself, for support mails: its kind, name and model, and
// its operating system's family and full description.
#pragma once

#include <string>

namespace velmora {

struct DeviceInfo {
    std::string deviceType;
    std::string deviceName;
    std::string deviceModel;
    std::string operatingSystemFamily;
    std::string operatingSystem;

    // This machine's answers; a value the system does not give reads "unknown".
    static DeviceInfo Current();
};

}  // namespace velmora
