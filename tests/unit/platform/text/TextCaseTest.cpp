// Upper-casing of labels in the scripts the game ships, and safety on malformed UTF-8.
#include "platform/text/TextCase.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(TextCaseTest, UpperCasesLatinGreekAndCyrillic) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"next level!", "NEXT LEVEL!"},
        {"straße", "STRASSE"},
        {"àéîõüÿ ñ ç", "ÀÉÎÕÜŸ Ñ Ç"},
        {"łódź ŝ ǆ ǎ ạ", "ŁÓDŹ Ŝ Ǆ Ǎ Ạ"},
        {"привет, ёж! ґ ў", "ПРИВЕТ, ЁЖ! Ґ Ў"},
        {"αβγ ωμέγας ς ά ώ", "ΑΒΓ ΩΜΈΓΑΣ Σ Ά Ώ"},
        {"ΑΛΡΕΑΔΥ UPPER", "ΑΛΡΕΑΔΥ UPPER"},
        // Scripts without case are left alone.
        {"مرحبا 123", "مرحبا 123"},
        {"日本", "日本"},
        // Malformed bytes become U+FFFD instead of passing through.
        {"a\xFFz", "A\xEF\xBF\xBDZ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToUpper(c.input), c.expected) << c.input;
    }
}

}  // namespace
}  // namespace velmora
