// The .po catalogues of a folder, by file name, as the content checkers read them: the errors of
// every file are collected as faults, and a folder without catalogues is one.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/localization/PoReader.h"

namespace velmora::tools {

std::map<std::string, PoCatalogue> ReadCatalogueFolder(const std::string& folder,
                                                       std::vector<std::string>& faults);

}  // namespace velmora::tools
