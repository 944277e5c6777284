// velmora_uicheck: checks screen descriptions against the interface rules and the localisation
// catalogues. Prints one line per fault ("file: fault") and exits 1 when there is any, 0 when
// every file keeps the rules, 2 on a bad command line.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "CatalogueFolder.h"
#include "platform/localization/PoReader.h"
#include "platform/ui/ViewCheck.h"
#include "platform/ui/ViewDescription.h"

namespace {

namespace fs = std::filesystem;
using velmora::ui::TermCatalogues;

TermCatalogues ReadCatalogues(const fs::path& folder, std::vector<std::string>& faults) {
    TermCatalogues catalogues;
    for (const auto& [file, catalogue] :
         velmora::tools::ReadCatalogueFolder(folder.string(), faults)) {
        auto& terms = catalogues[file];
        for (const velmora::PoEntry& poEntry : catalogue.entries) {
            terms.insert(poEntry.id);
        }
    }
    return catalogues;
}

std::vector<fs::path> DescriptionFiles(const std::vector<std::string>& inputs) {
    std::vector<fs::path> files;
    for (const std::string& input : inputs) {
        std::error_code ec;
        if (fs::is_directory(input, ec)) {
            for (const auto& entry : fs::recursive_directory_iterator(input, ec)) {
                if (entry.path().extension() == ".json") {
                    files.push_back(entry.path());
                }
            }
        } else {
            files.emplace_back(input);
        }
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    std::string cataloguesFolder;
    std::vector<std::string> inputs;
    CLI::App app{
        "Checks screen descriptions (content/ui) against the interface rules and the catalogues."};
    app.add_option("--catalogues", cataloguesFolder, "The folder of the .po catalogues")
        ->required();
    app.add_option("views", inputs, "Description files or folders of them")->required();
    CLI11_PARSE(app, argc, argv);

    std::vector<std::string> faults;
    const TermCatalogues catalogues = ReadCatalogues(cataloguesFolder, faults);
    const std::vector<fs::path> files = DescriptionFiles(inputs);
    if (files.empty()) {
        faults.push_back("no descriptions in the given paths");
    }
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const auto parsed = velmora::ui::ParseViewDescription(text.str(), file.string());
        if (!in || !parsed.description) {
            faults.push_back(in ? parsed.error : file.string() + ": cannot be read");
            continue;
        }
        for (const std::string& fault : velmora::ui::CheckView(*parsed.description, catalogues)) {
            faults.push_back(file.string() + ": " + fault);
        }
    }
    for (const std::string& fault : faults) {
        std::cout << fault << "\n";
    }
    std::cout << files.size() << " descriptions, " << faults.size() << " faults\n";
    return faults.empty() ? 0 : 1;
}
