// velmora_termcheck: every term the game's code names (see CodeTerms.h) must be translated in
// every catalogue of the folder given. Prints one line per fault ("file:line: ...") and exits 1
// when there is any, 0 when there is none, 2 on a bad command line.
#include <CLI/CLI.hpp>

#include <algorithm>  // std::sort
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CatalogueFolder.h"
#include "CodeTerms.h"

namespace {

namespace fs = std::filesystem;

// Each catalogue's file name with its terms and their first translation (empty when a catalogue
// has the term but no usable translation of it).
using Catalogues = std::map<std::string, std::map<std::string, std::string>>;

Catalogues ReadCatalogues(const std::string& folder, std::vector<std::string>& faults) {
    Catalogues catalogues;
    for (const auto& [file, catalogue] : velmora::tools::ReadCatalogueFolder(folder, faults)) {
        auto& terms = catalogues[file];
        for (const velmora::PoEntry& entry : catalogue.entries) {
            const bool usable = !entry.fuzzy && !entry.strings.empty();
            terms[entry.id] = usable ? entry.strings.front() : std::string();
        }
    }
    return catalogues;
}

std::vector<fs::path> SourceFiles(const std::vector<std::string>& inputs) {
    std::vector<fs::path> files;
    for (const std::string& input : inputs) {
        std::error_code ec;
        if (!fs::is_directory(input, ec)) {
            files.emplace_back(input);
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(input, ec)) {
            const fs::path extension = entry.path().extension();
            if (extension == ".cpp" || extension == ".h") {
                files.push_back(entry.path());
            }
        }
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    std::string cataloguesFolder;
    std::vector<std::string> inputs;
    CLI::App app{"Checks that every term the code names is translated in every catalogue."};
    app.add_option("--catalogues", cataloguesFolder, "The folder of the .po catalogues")
        ->required();
    app.add_option("sources", inputs, "Source files or folders of them")->required();
    CLI11_PARSE(app, argc, argv);

    std::vector<std::string> faults;
    const Catalogues catalogues = ReadCatalogues(cataloguesFolder, faults);
    std::vector<fs::path> files = SourceFiles(inputs);
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        faults.push_back("no sources in the given paths");
    }
    int named = 0;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in) {
            faults.push_back(file.string() + ": cannot be read");
            continue;
        }
        for (const velmora::tools::CodeTerm& found : velmora::tools::FindCodeTerms(text.str())) {
            ++named;
            for (const auto& [catalogue, terms] : catalogues) {
                const auto entry = terms.find(found.term);
                if (entry == terms.end() || entry->second.empty()) {
                    faults.push_back(file.string() + ":" + std::to_string(found.line) +
                                     ": the term \"" + found.term + "\" is " +
                                     (entry == terms.end() ? "missing in " : "untranslated in ") +
                                     catalogue);
                }
            }
        }
    }
    for (const std::string& fault : faults) {
        std::cout << fault << "\n";
    }
    std::cout << files.size() << " sources, " << named << " terms named, " << faults.size()
              << " faults\n";
    return faults.empty() ? 0 : 1;
}
