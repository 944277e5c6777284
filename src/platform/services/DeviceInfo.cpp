// The device's own description, asked of the kernel.
#include "platform/services/DeviceInfo.h"

#include <sys/utsname.h>  // uname

namespace velmora {

DeviceInfo DeviceInfo::Current() {
    DeviceInfo info{"Desktop", "unknown", "unknown", "Linux", "unknown"};
    utsname system{};
    if (uname(&system) == 0) {
        info.deviceName = system.nodename;
        info.deviceModel = system.machine;
        info.operatingSystemFamily = system.sysname;
        info.operatingSystem =
            std::string(system.sysname) + " " + system.release + " " + system.version;
    }
    return info;
}

}  // namespace velmora
