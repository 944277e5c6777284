// The build settings VELMORA_BUILD_NUMBER and VELMORA_VERSION_URL.
#include "meta/BuildInfo.h"

const std::int32_t BuildInfo::BuildNumber = VELMORA_BUILD_NUMBER;
const std::string_view BuildInfo::VersionURL = VELMORA_VERSION_URL;
