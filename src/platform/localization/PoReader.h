// A reader of gettext catalogues (.po): comments, flags, msgctxt, msgid, msgid_plural, msgstr and
// msgstr[n], C escapes, strings continued over several lines, and the header entry. Bad input
// never stops it: each error names the file and line, the broken entry is skipped and reading
// resumes at the next keyword.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct PoEntry {
    std::optional<std::string> context;
    std::string id;
    std::optional<std::string> idPlural;
    // msgstr, or msgstr[0], msgstr[1] ... for plural entries.
    std::vector<std::string> strings;
    // Marked "#, fuzzy": not a translation to use.
    bool fuzzy = false;
    // Line of the entry's msgid.
    int line = 0;
};

struct PoError {
    std::string file;
    int line = 0;
    std::string message;

    // "file:line: message", the form compilers and msgfmt use.
    std::string ToString() const;
};

struct PoCatalogue {
    // The header entry's fields ("Content-Type", "Language", "Plural-Forms", ...).
    std::map<std::string, std::string> header;
    // Every entry but the header, in file order.
    std::vector<PoEntry> entries;
    std::vector<PoError> errors;

    bool Ok() const { return errors.empty(); }
};

PoCatalogue ParsePo(std::string_view text, std::string_view fileName);
// A file that cannot be read, or is over 16 MiB, yields one error at line 0.
PoCatalogue ReadPoFile(const std::string& path);

}  // namespace velmora
