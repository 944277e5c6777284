// The term finder of the catalogue check: each way the game's code names a term is found, with
// its line; literals that are not terms (compared values, log texts, addresses, descriptions in
// raw literals, comments) are not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodeTerms.h"

namespace {

using velmora::tools::FindCodeTerms;

std::vector<std::string> Terms(const std::string& source) {
    std::vector<std::string> terms;
    for (const auto& found : FindCodeTerms(source)) {
        terms.push_back(found.term);
    }
    return terms;
}

TEST(CodeTermsTest, EachPatternOfTheCodeIsFound) {
    const struct {
        const char* source;
        std::vector<std::string> terms;
    } cases[] = {
        {R"(title->SetText(Upper("Change your Nickname"));)", {"Change your Nickname"}},
        {R"(x = QUARVEN::UISystem::Translate("Enter your nickname");)", {"Enter your nickname"}},
        {R"(s.GetTranslation("Privacy options"))", {"Privacy options"}},
        {R"(alerts->showAlert("Saved to the cloud");)", {"Saved to the cloud"}},
        {R"(Upper(win ? "Next Level" : "Play Again") + "!")", {"Next Level", "Play Again"}},
        {R"(Upper(type == Kind::BUY ? "Buy" : "Select"))", {"Buy", "Select"}},
        {R"(Translate(
               "A long term "
               "in two pieces"))",
         {"A long term in two pieces"}},
        {R"(static constexpr std::string_view WIN_PREVIOUS_TERM = "Win level {level} first";)",
         {"Win level {level} first"}},
        {R"(constexpr std::string_view WEEK_TERMS[4] = {"Week 1", "Week 2"};)",
         {"Week 1", "Week 2"}},
        {R"(std::array<std::string, 2> GameModesTitles{"Career", "Open World"};)",
         {"Career", "Open World"}},
        {R"(static constexpr std::string_view NO_AD_ALERT = "No video is ready";)",
         {"No video is ready"}},
        {R"(const Theme THEMES[] = {{.term = "Studio", .sky = "#102030"}};)", {"Studio"}},
        {R"(LOCKED_WARNINGS = {"", "Complete starter mode to unlock"};)",
         {"Complete starter mode to unlock"}},
        {R"(Show(a, Line("Cars unlocked", std::to_string(count)));)", {"Cars unlocked"}},
        {R"(std::string_view Menu::CategoryTerm(Category c) {
                switch (c) { case Category::Suv: return "Suv"; default: return "Vehicle"; }
            })",
         {"Suv"}},
        {R"(struct Promotion {
                bool Shown() const { return id > 0; }
                std::int32_t id;
                Color accent{1.0F, 0.0F};
                std::string_view tagLine;
            };
            constexpr Promotion PROMOTIONS[] = {
                {30, {0.1F, 0.6F}, "A classic, and yours"},
                {16, {0.9F, 0.2F}, "Pure super sport"},
            };)",
         {"A classic, and yours", "Pure super sport"}},
        // Not terms.
        {R"(if (term == "Vehicle") Log::Info("GameUpdateChecker | Retrying");)", {}},
        {R"(Upper(Translate(name) + "x"); weekTitles[week] = Translate(WEEK_TERMS[week]);)", {}},
        {R"(constexpr std::string_view TERMS_PAGE_URL = "https://velmora.example/terms";)", {}},
        {R"(// Upper("In a comment")
            /* Translate("In a block") */ Build(R"json({"term": "Described"})json");)",
         {}},
        {R"(char quote = '"'; Upper("After a quote");)", {"After a quote"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(Terms(c.source), c.terms);
    }
}

TEST(CodeTermsTest, ATermCarriesItsLineAndItsEscapes) {
    const auto found =
        FindCodeTerms("int a;\n/* two\nlines */\nUpper(\"Caf\\xC3\\xA9 \\\"open\\\"\");\n");
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].term, "Caf\xC3\xA9 \"open\"");
    EXPECT_EQ(found[0].line, 4);
}

}  // namespace
