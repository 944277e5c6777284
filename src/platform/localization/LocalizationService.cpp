// Language list and catalogue loading, the stored current language, and term lookup.
#include "platform/localization/LocalizationService.h"

#include <nlohmann/json.hpp>

#include <algorithm>  // std::any_of
#include <cctype>     // std::tolower
#include <fstream>    // std::ifstream

#include "platform/localization/PoReader.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"

namespace velmora {

namespace {

// U+200F RIGHT-TO-LEFT MARK: a strong right-to-left character that draws nothing.
constexpr std::string_view RLM = "\xE2\x80\x8F";

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // The cast to unsigned char comes first because std::tolower is undefined for negative
        // values, and bytes of UTF-8 text above 0x7F are negative where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// An entry for a log line; invalid UTF-8 in it is replaced rather than thrown about.
std::string Show(const nlohmann::json& item) {
    return item.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

Event<const std::string&> LocalizationService::OnLanguageChanged;

LocalizationService& LocalizationService::Instance() {
    static LocalizationService service;
    return service;
}

// Can be called again: terms and the record of given warnings are dropped here, and
// ReadLanguageList replaces the language list. A failed list does not stop the work, since
// languages_ then holds English and its catalogue is still read. OnLanguageChanged is not raised
// for the restored language.
bool LocalizationService::Initialize(const std::string& directory) {
    catalogues_.clear();
    reportedMissing_.clear();
    const bool listed = ReadLanguageList(directory + "/languages.json");
    for (const Language& language : languages_) {
        ReadCatalogue(directory, language);
    }
    const std::string stored = PreferenceStore::Current()
                                   .GetString(CURRENT_LANGUAGE_KEY, std::string(DEFAULT_LANGUAGE))
                                   .value_or(std::string(DEFAULT_LANGUAGE));
    // The stored name may come from a list that had other languages, so it is checked before use.
    // The fallback changes current_ but leaves the preference as stored, so the player's choice
    // returns once that language is listed again.
    const bool known =
        std::any_of(languages_.begin(), languages_.end(),
                    [&](const Language& language) { return language.name == stored; });
    if (known) {
        current_ = stored;
    } else {
        Log::Warning("LocalizationService | Initialize | stored language \"" + stored +
                     "\" is not enabled, using " + std::string(DEFAULT_LANGUAGE));
        current_ = std::string(DEFAULT_LANGUAGE);
    }
    Log::Info("LocalizationService | Initialize | " + std::to_string(languages_.size()) +
              " languages, current " + current_);
    return listed;
}

bool LocalizationService::ReadLanguageList(const std::string& path) {
    // The English fallback is set before anything can fail, so every early return below leaves a
    // usable list. The entries read go into a separate vector and replace it at the very end.
    languages_ = {{"en", std::string(DEFAULT_LANGUAGE)}};
    std::ifstream file(path);
    if (!file) {
        Log::Error("LocalizationService | Initialize | cannot open " + path);
        return false;
    }
    // With false as the last argument malformed JSON does not throw but yields a discarded value;
    // that is not an array either, so the next check catches both cases.
    const nlohmann::json list = nlohmann::json::parse(file, nullptr, false);
    if (!list.is_array()) {
        Log::Error("LocalizationService | Initialize | " + path + " is not a JSON array");
        return false;
    }
    std::vector<Language> read;
    for (const auto& item : list) {
        // The order matters: the && chain stops before operator[] is used on something that is not
        // an object or lacks the key, which a const json value does not allow.
        const bool valid = item.is_object() && item.contains("code") && item["code"].is_string() &&
                           item.contains("name") && item["name"].is_string();
        if (!valid) {
            Log::Error("LocalizationService | Initialize | " + path +
                       ": an entry without a string code and name: " + Show(item));
            continue;
        }
        Language language{item["code"].get<std::string>(), item["name"].get<std::string>()};
        // The code names a file, so it may not reach outside the folder.
        const bool safeCode =
            !language.code.empty() && language.code.find_first_of("/\\.") == std::string::npos;
        // Names must be unique because they key catalogues_ and are what SetCurrentLanguage
        // searches for. The first entry of a name wins; two names sharing one code are accepted.
        const bool duplicate = std::any_of(read.begin(), read.end(), [&](const Language& other) {
            return other.name == language.name;
        });
        if (!safeCode || language.name.empty() || duplicate) {
            Log::Error("LocalizationService | Initialize | " + path + ": rejected entry " +
                       Show(item));
            continue;
        }
        read.push_back(std::move(language));
    }
    if (read.empty()) {
        Log::Error("LocalizationService | Initialize | " + path + " enables no language");
        return false;
    }
    languages_ = std::move(read);
    return true;
}

// A catalogue that cannot be opened arrives as one error and no entries, so the language stays
// selectable and its terms are returned untranslated.
void LocalizationService::ReadCatalogue(const std::string& directory, const Language& language) {
    const PoCatalogue catalogue = ReadPoFile(directory + "/" + language.code + ".po");
    for (const PoError& error : catalogue.errors) {
        Log::Error("LocalizationService | Initialize | " + error.ToString());
    }
    auto& terms = catalogues_[language.name];
    for (const PoEntry& entry : catalogue.entries) {
        // Terms are looked up without context; fuzzy and empty translations count as missing.
        if (entry.context || entry.fuzzy || entry.strings.empty() ||
            entry.strings.front().empty()) {
            continue;
        }
        // For a plural entry this takes msgstr[0]; the further forms are not kept.
        terms.emplace(entry.id, entry.strings.front());
    }
}

std::vector<std::string> LocalizationService::GetAllLanguages() const {
    std::vector<std::string> names;
    names.reserve(languages_.size());
    for (const Language& language : languages_) {
        names.push_back(language.name);
    }
    return names;
}

bool LocalizationService::SetCurrentLanguage(std::string_view name) {
    // The comparison is exact, including letter case: "english" does not select "English".
    const bool known = std::any_of(languages_.begin(), languages_.end(),
                                   [&](const Language& language) { return language.name == name; });
    if (!known) {
        Log::Warning("LocalizationService | SetCurrentLanguage | unknown language \"" +
                     std::string(name) + "\"");
        return false;
    }
    // Returning here avoids a needless write to the store and spares the listeners a refresh.
    if (current_ == name) {
        return true;
    }
    // current_ is changed before the event is raised, so a listener that calls GetTranslation
    // already gets the new language.
    current_ = std::string(name);
    PreferenceStore::Current().SetString(CURRENT_LANGUAGE_KEY, current_);
    OnLanguageChanged.Raise(current_);
    return true;
}

std::string LocalizationService::GetTranslation(std::string_view term) {
    const auto catalogue = catalogues_.find(current_);
    if (catalogue != catalogues_.end()) {
        // The map's std::less<> lets the string_view be looked up without building a std::string
        // for every call.
        const auto found = catalogue->second.find(term);
        if (found != catalogue->second.end()) {
            return found->second;
        }
    }
    // emplace reports true just for a new pair, which limits the warning to the first miss. The
    // language is part of the pair, so the same term is reported again after a switch to another
    // language that lacks it.
    if (reportedMissing_.emplace(current_, std::string(term)).second) {
        Log::Warning("LocalizationService | GetTranslation | missing term \"" + std::string(term) +
                     "\" in " + current_);
    }
    return std::string(term);
}

std::string LocalizationService::FixRTL(std::string_view text) {
    std::string out;
    out.reserve(text.size() + RLM.size());
    std::size_t start = 0;
    // The comparison is <= so that an empty last line is handled too: "a\n" becomes mark, "a",
    // newline, mark, and an empty text becomes a single mark.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        // Applying the fix twice leaves the label as the first fix made it.
        if (!line.starts_with(RLM)) {
            out += RLM;
        }
        out += line;
        if (end < text.size()) {
            out += '\n';
        }
        // After the last line end equals text.size(), so start becomes size + 1 and the loop ends.
        start = end + 1;
    }
    return out;
}

bool LocalizationService::IsRightToLeftLanguage(std::string_view name) {
    // A substring search also accepts longer names such as "Arabic (Egypt)".
    const std::string lower = Lower(name);
    return lower.find("arabic") != std::string::npos || lower.find("persian") != std::string::npos;
}

}  // namespace velmora
