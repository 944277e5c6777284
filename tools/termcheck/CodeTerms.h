// The localisation terms the game's code names as literals: the arguments of the translation
// calls (Translate("..."), Upper("..."), GetTranslation("..."), showAlert("...")), both sides of
// a choice among literals in them (Upper(win ? "Next Level" : "Play Again")), the literals of
// the term constants and tables (WIN_PREVIOUS_TERM, WEEK_TERMS, MODE_TITLES, GameModesTitles,
// NO_AD_ALERT) and the term fields of definition tables ({.term = "Studio"}).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::tools {

struct CodeTerm {
    std::string term;
    int line = 0;
};

// The terms of one source file, in order; comments are skipped and adjacent literals joined.
std::vector<CodeTerm> FindCodeTerms(std::string_view source);

}  // namespace velmora::tools
