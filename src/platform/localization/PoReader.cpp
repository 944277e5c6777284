// A line-by-line reader of .po files. Each line is a comment, a keyword with its first string, a
// continuation string, or blank; the entry being read is finished by a blank line, a comment after
// its msgstr, or the keyword of the next entry.
#include "platform/localization/PoReader.h"

#include <cstddef>     // std::size_t
#include <cstdint>     // std::uintmax_t
#include <filesystem>  // std::filesystem::file_size
#include <fstream>     // std::ifstream
#include <iterator>    // std::istreambuf_iterator
#include <set>
#include <system_error>  // std::error_code
#include <utility>       // std::pair

namespace velmora {

namespace {

// A catalogue is read whole into memory; the game's are a few hundred kilobytes.
constexpr std::uintmax_t MAX_FILE_BYTES = std::uintmax_t{16} << 20;

std::string_view TrimLeft(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // The npos check is needed because substr throws when its start lies past the end; a blank
    // text gives an empty view instead.
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// A carriage return is not trimmed here; ParsePo removes it from the line end beforehand.
std::string_view Trim(std::string_view text) {
    text = TrimLeft(text);
    const std::size_t last = text.find_last_not_of(" \t");
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

// Returns -1 for anything that is not a hexadecimal digit, which ReadQuoted uses to find the end
// of a \x escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads one quoted string that must make up the rest of the line. Returns an error message or
// nothing on success.
std::optional<std::string> ReadQuoted(std::string_view text, std::string& out) {
    // Characters are appended to `out`, which is not cleared, so continuation strings join onto
    // the earlier ones. After an error `out` may hold part of the string; the Parser then drops
    // the whole entry.
    text = Trim(text);
    if (text.empty() || text.front() != '"') {
        return "expected a string in double quotes";
    }
    std::size_t i = 1;
    // An escape consumes two characters or more at once, so a quote written as \" does not end the
    // loop.
    while (i < text.size() && text[i] != '"') {
        const char c = text[i];
        if (c != '\\') {
            out.push_back(c);
            ++i;
            continue;
        }
        // A backslash as the last character has nothing to escape, and reading text[i + 1] would
        // go past the view.
        if (i + 1 >= text.size()) {
            return "unterminated string";
        }
        const char escape = text[i + 1];
        i += 2;
        switch (escape) {
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 'a':
                out.push_back('\a');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'v':
                out.push_back('\v');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case '"':
                out.push_back('"');
                break;
            case '\'':
                out.push_back('\'');
                break;
            case '?':
                out.push_back('?');
                break;
            case 'x': {
                int value = 0;
                int digits = 0;
                // Takes at most two digits: \x41 gives 4, then 4 * 16 + 1 = 65, the letter A. In
                // \x414 the last 4 stays an ordinary character.
                while (i < text.size() && digits < 2 && HexValue(text[i]) >= 0) {
                    value = value * 16 + HexValue(text[i]);
                    ++i;
                    ++digits;
                }
                if (digits == 0) {
                    return "\\x without hexadecimal digits";
                }
                out.push_back(static_cast<char>(value));
                break;
            }
            default:
                // One to three octal digits, the first already read as `escape`: \101 gives 1,
                // then 8, then 65, the letter A. Three digits can exceed a byte (\777 is 511), so
                // the low eight bits are kept, here 255.
                if (IsOctal(escape)) {
                    int value = escape - '0';
                    for (int digits = 1; digits < 3 && i < text.size() && IsOctal(text[i]);
                         ++digits) {
                        value = value * 8 + (text[i] - '0');
                        ++i;
                    }
                    out.push_back(static_cast<char>(value & 0xFF));
                    break;
                }
                return std::string("invalid escape sequence \\") + escape;
        }
    }
    // The loop ends either at the closing quote or at the end of the text; the second means the
    // quote is absent.
    if (i >= text.size()) {
        return "unterminated string";
    }
    if (!Trim(text.substr(i + 1)).empty()) {
        return "unexpected text after the closing quote";
    }
    return std::nullopt;
}

// Builds one entry at a time in pending_ while field_ remembers which of its strings a
// continuation line extends. Line must be called for the lines in order and End once after them.
// The file name is held as a view and the catalogue by reference, so both must outlive the parser.
class Parser {
public:
    Parser(std::string_view fileName, PoCatalogue& catalogue)
        : fileName_(fileName), catalogue_(catalogue) {}

    void Line(std::string_view line, int number) {
        // Stored before the line is handled, because Error and Keyword take their line number from
        // here.
        line_ = number;
        line = TrimLeft(line);
        if (line.empty()) {
            Finish();
            return;
        }
        if (line.front() == '#') {
            Comment(line);
            return;
        }
        if (line.front() == '"') {
            Continuation(line);
            return;
        }
        Keyword(line);
    }

    // The last entry may have no blank line after it and would be lost without this call.
    void End() { Finish(); }

private:
    enum class Field { None, Context, Id, IdPlural, String };

    // The flags record which keywords were seen, since the strings cannot tell: msgid "" and
    // msgstr "" are valid and look like fields not yet read. The fuzzy flag usually arrives in a
    // comment before the msgid.
    struct Pending {
        PoEntry entry;
        bool hasId = false;
        bool hasContext = false;
        bool hasString = false;
        bool broken = false;
        bool fuzzy = false;
    };

    void Error(std::string message) {
        catalogue_.errors.push_back(PoError{std::string(fileName_), line_, std::move(message)});
    }

    // Marks the entry as broken: it is dropped and its continuation lines are ignored.
    void Break(std::string message) {
        // One mistake gives one error: once broken is set, further keywords and strings of the
        // entry are skipped until Finish discards it.
        Error(std::move(message));
        pending_.broken = true;
        field_ = Field::None;
    }

    bool Started() const { return pending_.hasId || pending_.hasContext || pending_.broken; }

    void Comment(std::string_view line) {
        // A comment after the msgstr belongs to the next entry. Finishing first keeps its fuzzy
        // flag from landing on the entry just read. Before the msgstr a comment leaves the entry
        // open.
        if (pending_.hasString) {
            Finish();
        }
        if (line.starts_with("#,") && line.find("fuzzy") != std::string_view::npos) {
            pending_.fuzzy = true;
        }
        // A string directly after a comment therefore continues nothing and breaks the entry.
        field_ = Field::None;
    }

    void Continuation(std::string_view line) {
        if (pending_.broken) {
            return;
        }
        std::string* target = Target();
        if (target == nullptr) {
            Break("a string continues no keyword");
            return;
        }
        if (auto error = ReadQuoted(line, *target)) {
            Break(*error);
        }
    }

    // The pointer leads into pending_ and is meant for immediate use, as Finish replaces that
    // object. Dereferencing the optionals and calling back() is valid because Keyword creates the
    // field before Read sets field_.
    std::string* Target() {
        switch (field_) {
            case Field::Context:
                return &*pending_.entry.context;
            case Field::Id:
                return &pending_.entry.id;
            case Field::IdPlural:
                return &*pending_.entry.idPlural;
            case Field::String:
                return &pending_.entry.strings.back();
            case Field::None:
                return nullptr;
        }
        return nullptr;
    }

    void Keyword(std::string_view line) {
        // A quote also ends the keyword, so msgid"text" without a space is read as well.
        const std::size_t end = line.find_first_of(" \t\"");
        const std::string_view keyword = line.substr(0, end);
        const std::string_view rest =
            end == std::string_view::npos ? std::string_view{} : line.substr(end);
        if (keyword == "msgctxt" || keyword == "msgid") {
            // Decides whether the keyword opens a new entry. A msgid right after its msgctxt stays
            // in the same entry, while a msgctxt after a msgid starts another. A second msgid
            // without a msgstr between is not finished here, so it reaches the error below.
            if (pending_.hasString || pending_.broken || (keyword == "msgctxt" && pending_.hasId)) {
                Finish();
            }
        }
        if (pending_.broken) {
            return;
        }
        if (keyword == "msgctxt") {
            if (pending_.hasContext) {
                Break("duplicate msgctxt");
                return;
            }
            pending_.hasContext = true;
            // Makes the context present though still empty, which keeps msgctxt "" distinct from
            // an entry without a context.
            pending_.entry.context.emplace();
            Read(Field::Context, rest);
        } else if (keyword == "msgid") {
            if (pending_.hasId) {
                Break("msgid follows a msgid without msgstr");
                return;
            }
            pending_.hasId = true;
            // Errors found later in Finish and Header point to this msgid line, not to the line
            // that ended the entry.
            pending_.entry.line = line_;
            Read(Field::Id, rest);
        } else if (keyword == "msgid_plural") {
            if (!pending_.hasId || pending_.hasString || pending_.entry.idPlural) {
                Break("msgid_plural out of place");
                return;
            }
            pending_.entry.idPlural.emplace();
            Read(Field::IdPlural, rest);
        } else if (keyword == "msgstr") {
            if (!pending_.hasId || pending_.hasString) {
                Break(pending_.hasId ? "duplicate msgstr" : "msgstr without msgid");
                return;
            }
            if (pending_.entry.idPlural) {
                Break("a plural entry needs msgstr[n]");
                return;
            }
            pending_.hasString = true;
            pending_.entry.strings.emplace_back();
            Read(Field::String, rest);
        } else if (keyword.starts_with("msgstr[") && keyword.ends_with("]")) {
            // "msgstr[" has 7 characters and the bracket adds one: msgstr[12] has 10, so 2
            // characters from position 7 give "12". For msgstr[] the digits are empty and fail the
            // numeric check.
            const std::string_view digits = keyword.substr(7, keyword.size() - 8);
            const bool numeric = !digits.empty() && digits.size() < 4 &&
                                 digits.find_first_not_of("0123456789") == std::string_view::npos;
            if (!pending_.hasId || !pending_.entry.idPlural) {
                Break("msgstr[n] outside a plural entry");
                return;
            }
            // Forms must count up from 0 without gaps, so the index has to equal the number of
            // strings so far. `numeric` is tested first because std::stoul throws on text without
            // digits.
            if (!numeric || std::stoul(std::string(digits)) != pending_.entry.strings.size()) {
                Break("plural form index out of order");
                return;
            }
            pending_.hasString = true;
            pending_.entry.strings.emplace_back();
            Read(Field::String, rest);
        } else {
            Break("unknown keyword \"" + std::string(keyword) + "\"");
        }
    }

    void Read(Field field, std::string_view rest) {
        // field_ must be set before Target() is called, and it stays set so that the following
        // continuation lines extend the same string.
        field_ = field;
        if (auto error = ReadQuoted(rest, *Target())) {
            Break(*error);
        }
    }

    void Finish() {
        // The entry is moved out and the state reset before any check, so every return below
        // leaves the parser ready for the next entry. With nothing pending, as at repeated blank
        // lines, the call has no effect.
        Pending done = std::move(pending_);
        pending_ = Pending{};
        field_ = Field::None;
        if (done.broken || !done.hasId) {
            if (done.hasContext && !done.broken) {
                Error("msgctxt without msgid");
            }
            return;
        }
        if (!done.hasString) {
            catalogue_.errors.push_back(
                PoError{std::string(fileName_), done.entry.line, "msgid without msgstr"});
            return;
        }
        done.entry.fuzzy = done.fuzzy;
        // An empty id without a context marks the catalogue's header, which goes into
        // catalogue_.header and not among the entries. With a context it is an ordinary message.
        if (done.entry.id.empty() && !done.entry.context) {
            Header(done.entry);
            return;
        }
        // The same id may occur under different contexts. For a repeated pair the first entry is
        // kept and the later one reported.
        if (!seen_.emplace(done.entry.context, done.entry.id).second) {
            catalogue_.errors.push_back(PoError{std::string(fileName_), done.entry.line,
                                                "duplicate message \"" + done.entry.id + "\""});
            return;
        }
        catalogue_.entries.push_back(std::move(done.entry));
    }

    void Header(const PoEntry& entry) {
        if (headerSeen_) {
            catalogue_.errors.push_back(
                PoError{std::string(fileName_), entry.line, "duplicate header entry"});
            return;
        }
        headerSeen_ = true;
        std::string_view fields = entry.strings.front();
        while (!fields.empty()) {
            const std::size_t newline = fields.find('\n');
            const std::string_view field = fields.substr(0, newline);
            fields =
                newline == std::string_view::npos ? std::string_view{} : fields.substr(newline + 1);
            // Splits at the first colon, so a value may contain more of them, such as a time of
            // 10:30. Lines without a colon are skipped, and a repeated name overwrites the earlier
            // value.
            const std::size_t colon = field.find(':');
            if (colon != std::string_view::npos) {
                catalogue_.header[std::string(Trim(field.substr(0, colon)))] =
                    std::string(Trim(field.substr(colon + 1)));
            }
        }
        const auto type = catalogue_.header.find("Content-Type");
        if (type != catalogue_.header.end()) {
            const std::size_t charset = type->second.find("charset=");
            if (charset != std::string::npos) {
                // "charset=" is 8 characters long; all that follows it counts as the name. Another
                // charset is reported, but the text is not converted and the entries are still
                // read.
                const std::string name = type->second.substr(charset + 8);
                if (name != "UTF-8" && name != "utf-8") {
                    catalogue_.errors.push_back(PoError{std::string(fileName_), entry.line,
                                                        "charset " + name + " is not UTF-8"});
                }
            }
        }
    }

    std::string_view fileName_;
    PoCatalogue& catalogue_;
    Pending pending_;
    Field field_ = Field::None;
    int line_ = 0;
    bool headerSeen_ = false;
    std::set<std::pair<std::optional<std::string>, std::string>> seen_;
};

}  // namespace

std::string PoError::ToString() const {
    return file + ":" + std::to_string(line) + ": " + message;
}

PoCatalogue ParsePo(std::string_view text, std::string_view fileName) {
    PoCatalogue catalogue;
    Parser parser(fileName, catalogue);
    // Without this the byte order mark would stick to the first line and turn its keyword or
    // comment sign into an unknown keyword.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    int number = 0;
    // A last line without a newline is still read, and a newline at the very end produces no extra
    // line. Numbers start at 1.
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        // In files with CRLF line ends the leftover \r would make blank lines look like unknown
        // keywords and follow closing quotes as stray text.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        parser.Line(line, ++number);
    }
    parser.End();
    return catalogue;
}

PoCatalogue ReadPoFile(const std::string& path) {
    std::error_code code;
    if (const std::uintmax_t bytes = std::filesystem::file_size(path, code);
        !code && bytes > MAX_FILE_BYTES) {
        PoCatalogue catalogue;
        catalogue.errors.push_back(PoError{path, 0,
                                           std::to_string(bytes) +
                                               " bytes is beyond the limit of " +
                                               std::to_string(MAX_FILE_BYTES) + " bytes"});
        return catalogue;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        PoCatalogue catalogue;
        catalogue.errors.push_back(PoError{path, 0, "cannot open the file"});
        return catalogue;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return ParsePo(text, path);
}

}  // namespace velmora
