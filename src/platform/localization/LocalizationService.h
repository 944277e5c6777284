// Translation of the game's terms: the enabled languages (content/localisation/languages.json),
// one gettext catalogue per language (<code>.po), the current language remembered in the
// PreferenceStore, and the right-to-left marking of labels for Arabic and Persian.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>  // std::pair
#include <vector>

#include "platform/runtime/Event.h"

namespace velmora {

class LocalizationService {
public:
    static constexpr std::string_view CURRENT_LANGUAGE_KEY = "LOCALIZATION_CURRENT_LANGUAGE";
    static constexpr std::string_view DEFAULT_LANGUAGE = "English";

    struct Language {
        std::string code;
        // The English name: what GetAllLanguages lists and SetCurrentLanguage takes.
        std::string name;
    };

    // The service the game uses; empty (English, every term its own translation) until
    // Initialize is called.
    static LocalizationService& Instance();

    // Raised with the new language's name after the current language changed.
    static Event<const std::string&> OnLanguageChanged;

    LocalizationService() = default;

    // Reads languages.json and the catalogues from `directory`, then restores the stored language.
    // Every failure is logged; what could be read is used. Returns false when the language list
    // could not be read (the service then offers English only).
    bool Initialize(const std::string& directory);

    // English names in the list's order.
    std::vector<std::string> GetAllLanguages() const;
    const std::vector<Language>& Languages() const { return languages_; }
    const std::string& CurrentLanguage() const { return current_; }
    // Switches to an enabled language, stores it and raises OnLanguageChanged. An unknown name is
    // logged and changes nothing; the current language again changes nothing.
    bool SetCurrentLanguage(std::string_view name);

    // The term in the current language. A term the catalogue lacks (or leaves untranslated) is
    // returned as is, with one warning per term and language.
    std::string GetTranslation(std::string_view term);

    // Makes the label's base direction right to left without touching its characters (the text
    // layer does bidi and shaping): every line is started with a right-to-left mark, so a label
    // that begins with a digit or a Latin word still reads from the right.
    static std::string FixRTL(std::string_view text);
    // Names containing "Arabic" or "Persian", in any letter case.
    static bool IsRightToLeftLanguage(std::string_view name);
    bool IsCurrentLanguageRightToLeft() const { return IsRightToLeftLanguage(current_); }

private:
    bool ReadLanguageList(const std::string& path);
    void ReadCatalogue(const std::string& directory, const Language& language);

    std::vector<Language> languages_{{"en", std::string(DEFAULT_LANGUAGE)}};
    std::string current_{DEFAULT_LANGUAGE};
    // Language name -> term -> translation.
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> catalogues_;
    std::set<std::pair<std::string, std::string>, std::less<>> reportedMissing_;
};

}  // namespace velmora
