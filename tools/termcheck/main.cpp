// velmora_termcheck: every term the game's code names (see CodeTerms.h), and every term a content
// file names at a given path (see ContentTerms.h), must be translated in every catalogue of the
// folder given. Prints one line per fault ("file:line: ..." or "file: ...") and exits 1 when there
// is any, 0 when there is none, 2 on a bad command line.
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
#include "ContentTerms.h"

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

bool ReadText(const fs::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    text = read.str();
    return static_cast<bool>(in);
}

}  // namespace

int main(int argc, char** argv) {
    std::string cataloguesFolder;
    std::vector<std::string> inputs;
    std::vector<std::string> contents;
    CLI::App app{
        "Checks that every term the code and the content name is translated in every catalogue."};
    app.add_option("--catalogues", cataloguesFolder, "The folder of the .po catalogues")
        ->required();
    app.add_option("--content", contents,
                   "A content file and the path of its terms, FILE=PATH (materialsTypes/*/title)");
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
    const auto check = [&](const std::string& where, const std::string& term) {
        ++named;
        for (const auto& [catalogue, terms] : catalogues) {
            const auto entry = terms.find(term);
            if (entry == terms.end() || entry->second.empty()) {
                faults.push_back(where + ": the term \"" + term + "\" is " +
                                 (entry == terms.end() ? "missing in " : "untranslated in ") +
                                 catalogue);
            }
        }
    };
    for (const fs::path& file : files) {
        std::string text;
        if (!ReadText(file, text)) {
            faults.push_back(file.string() + ": cannot be read");
            continue;
        }
        for (const velmora::tools::CodeTerm& found : velmora::tools::FindCodeTerms(text)) {
            check(file.string() + ":" + std::to_string(found.line), found.term);
        }
    }
    for (const std::string& content : contents) {
        const std::size_t split = content.rfind('=');
        const fs::path file = content.substr(0, split);
        std::string text;
        if (split == std::string::npos || split + 1 == content.size()) {
            faults.push_back(content + ": wants FILE=PATH");
        } else if (!ReadText(file, text)) {
            faults.push_back(file.string() + ": cannot be read");
        } else {
            const auto found = velmora::tools::FindContentTerms(text, content.substr(split + 1));
            for (const std::string& fault : found.faults) {
                faults.push_back(file.string() + ": " + fault);
            }
            for (const std::string& term : found.terms) {
                check(file.string(), term);
            }
        }
    }
    for (const std::string& fault : faults) {
        std::cout << fault << "\n";
    }
    std::cout << files.size() << " sources, " << contents.size() << " content files, " << named
              << " terms named, " << faults.size() << " faults\n";
    return faults.empty() ? 0 : 1;
}
