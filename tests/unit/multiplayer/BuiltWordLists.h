// The word lists as the build makes them, the languages of the chat filter, and a sentence in
// each that holds no listed word.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "multiplayer/WordList.h"

inline constexpr std::array<const char*, 12> WORD_LIST_CODES = {"ar", "de", "en", "es", "fa", "fr",
                                                                "it", "ja", "ko", "pt", "ru", "tr"};

// The built list `code`; empty when it is missing (the caller's check then fails).
inline std::vector<std::string> BuiltWordList(const std::string& code) {
    return WordList::Load(VELMORA_BUILT_CONTENT, code).value_or(std::vector<std::string>{});
}

// One clean sentence per language: meeting at the bridge at five.
inline const std::map<std::string, std::string>& Sentences() {
    static const std::map<std::string, std::string> sentences = {
        {"ar", "نلتقي عند الجسر في الساعة الخامسة"},
        {"de", "Wir treffen uns um fünf an der Brücke"},
        {"en", "We meet at the bridge at five"},
        {"es", "Nos vemos en el puente a las cinco"},
        {"fa", "ساعت پنج کنار پل همدیگر را می‌بینیم"},
        {"fr", "On se retrouve au pont à cinq heures"},
        {"it", "Al ponte alle cinque, d'accordo?"},
        {"ja", "五時に橋で会いましょう"},
        {"ko", "다섯 시에 다리에서 만나요"},
        {"pt", "Na ponte às cinco, combinado?"},
        {"ru", "Встретимся у моста в пять часов"},
        {"tr", "Saat beşte köprüde buluşalım"}};
    return sentences;
}
