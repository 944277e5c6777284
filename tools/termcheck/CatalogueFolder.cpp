// Reading a folder of catalogues for the checkers.
#include "CatalogueFolder.h"

#include <filesystem>

namespace velmora::tools {

std::map<std::string, PoCatalogue> ReadCatalogueFolder(const std::string& folder,
                                                       std::vector<std::string>& faults) {
    std::map<std::string, PoCatalogue> catalogues;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".po") {
            continue;
        }
        PoCatalogue catalogue = ReadPoFile(entry.path().string());
        for (const PoError& error : catalogue.errors) {
            faults.push_back(error.ToString());
        }
        catalogues[entry.path().filename().string()] = std::move(catalogue);
    }
    if (ec || catalogues.empty()) {
        faults.push_back(folder + ": no catalogues");
    }
    return catalogues;
}

}  // namespace velmora::tools
