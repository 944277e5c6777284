// The .po reader on well-formed catalogues and on broken ones: every error names its line, and the
// entries around a broken one are still read.
#include "platform/localization/PoReader.h"

#include <gtest/gtest.h>

#include <unistd.h>  // getpid

#include <cstdint>  // std::uintmax_t
#include <filesystem>
#include <fstream>
#include <iterator>  // std::size
#include <random>    // std::mt19937
#include <string>

namespace velmora {
namespace {

// The sample packs the accepted forms into one text: comments, a header, a context, strings
// continued over lines, escapes, a Windows line end, plurals, and entries with no blank line
// between them.
TEST(PoReaderTest, ReadsEntriesHeaderEscapesAndContinuations) {
    const std::string text =
        "# translator comment\n"
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Language: de\\n\"\n"
        "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\n"
        "#. extracted comment\n"
        "#: source.cpp:12\n"
        "msgid \"Play Again\"\n"
        "msgstr \"Nochmal spielen\"\n"
        "\n"
        "msgctxt \"menu\"\n"
        "msgid \"Level\"\n"
        "msgstr \"Stufe\"\n"
        "msgid \"multi\"\n"
        "\"line\"\n"
        "msgstr \"\"\n"
        "\"first\\n\"\n"
        "  \"second \\\"quoted\\\" \\\\ \\t \\101\\x42\"\n"
        "\n"
        "#, fuzzy\n"
        "msgid \"Loading\"\n"
        "msgstr \"Lädt\"\r\n"
        "\r\n"
        "msgid \"car\"\n"
        "msgid_plural \"cars\"\n"
        "msgstr[0] \"Auto\"\n"
        "msgstr[1] \"Autos\"\n"
        "#~ msgid \"old\"\n"
        "#~ msgstr \"alt\"\n";
    const PoCatalogue catalogue = ParsePo(text, "de.po");
    EXPECT_TRUE(catalogue.Ok()) << catalogue.errors.front().ToString();
    // The header's lines are split at the colon into names and values, and the header does not
    // appear among the entries.
    EXPECT_EQ(catalogue.header.at("Language"), "de");
    EXPECT_EQ(catalogue.header.at("Content-Type"), "text/plain; charset=UTF-8");
    // The five are Play Again, Level, multiline, Loading and car. The old entry behind the #~
    // marks is skipped like a comment.
    ASSERT_EQ(catalogue.entries.size(), 5U);
    EXPECT_EQ(catalogue.entries[0].id, "Play Again");
    EXPECT_EQ(catalogue.entries[0].strings, std::vector<std::string>{"Nochmal spielen"});
    // An entry's line is that of its msgid, counted from 1, with comments and blank lines
    // included.
    EXPECT_EQ(catalogue.entries[0].line, 9);
    EXPECT_FALSE(catalogue.entries[0].context.has_value());
    EXPECT_EQ(catalogue.entries[1].context, "menu");
    // Continued strings are joined with nothing between them: "multi" and "line" give "multiline".
    EXPECT_EQ(catalogue.entries[2].id, "multiline");
    // The octal escape \101 is A and the hexadecimal \x42 is B. The spaces before the second
    // continuation line do not matter.
    EXPECT_EQ(catalogue.entries[2].strings.front(), "first\nsecond \"quoted\" \\ \t AB");
    // The fuzzy flag belongs to the entry that follows it, so Level, further up, stays without
    // one.
    EXPECT_TRUE(catalogue.entries[3].fuzzy);
    // The carriage return before the line feed is neither part of the string nor text after its
    // closing quote.
    EXPECT_EQ(catalogue.entries[3].strings.front(), "Lädt");
    EXPECT_FALSE(catalogue.entries[1].fuzzy);
    EXPECT_EQ(catalogue.entries[4].idPlural, "cars");
    EXPECT_EQ(catalogue.entries[4].strings, (std::vector<std::string>{"Auto", "Autos"}));
}

TEST(PoReaderTest, ReportsErrorsWithLineAndRecovers) {
    struct Case {
        const char* name;
        std::string broken;
        // Counted from 1 within the broken piece, not within the whole text.
        int line;
        const char* message;
    };
    // In "backslash at end" the backslash escapes the last quote, so the string has no end. In "no
    // msgstr" the fault is noticed later but is reported at the msgid that lacks its partner.
    const Case cases[] = {
        {"unterminated", "msgid \"a\nmsgstr \"b\"\n", 1, "unterminated string"},
        {"unquoted", "msgid a\nmsgstr \"b\"\n", 1, "expected a string in double quotes"},
        {"backslash at end", "msgid \"a\\\"\nmsgstr \"b\"\n", 1, "unterminated string"},
        {"text after quote", "msgid \"a\" x\nmsgstr \"b\"\n", 1, "after the closing quote"},
        {"bad escape", "msgid \"a\"\nmsgstr \"\\q\"\n", 2, "invalid escape sequence \\q"},
        {"bad hex", "msgid \"a\"\nmsgstr \"\\xg\"\n", 2, "\\x without hexadecimal digits"},
        {"unknown keyword", "msgid \"a\"\nmsgstring \"b\"\n", 2, "unknown keyword \"msgstring\""},
        {"msgstr alone", "msgstr \"b\"\n", 1, "msgstr without msgid"},
        {"no msgstr", "msgid \"a\"\n", 1, "msgid without msgstr"},
        {"two msgids", "msgid \"a\"\nmsgid \"b\"\nmsgstr \"c\"\n", 2, "msgid follows a msgid"},
        {"two msgstrs", "msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n", 3, "duplicate msgstr"},
        {"stray string", "\"orphan\"\n", 1, "continues no keyword"},
        {"plural order", "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[1] \"b\"\n", 3,
         "plural form index out of order"},
        {"plural without index", "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr \"b\"\n", 3,
         "needs msgstr[n]"},
        {"duplicate", "msgid \"good\"\nmsgstr \"again\"\n", 1, "duplicate message \"good\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good entry before and after the broken one; the broken one starts on line 4.
        const std::string text = "msgid \"good\"\nmsgstr \"gut\"\n\n" + c.broken +
                                 "\nmsgid \"after\"\nmsgstr \"danach\"\n";
        const PoCatalogue catalogue = ParsePo(text, "bad.po");
        // One mistake must give one error. After an unterminated msgid, for example, the msgstr
        // below it must not be reported as standing alone as well.
        ASSERT_EQ(catalogue.errors.size(), 1U);
        EXPECT_EQ(catalogue.errors[0].file, "bad.po");
        EXPECT_EQ(catalogue.errors[0].line, c.line + 3);
        EXPECT_NE(catalogue.errors[0].message.find(c.message), std::string::npos)
            << catalogue.errors[0].ToString();
        // A lower bound is used because some broken pieces may still leave a usable entry between
        // the two good ones.
        ASSERT_GE(catalogue.entries.size(), 2U);
        // This also covers the duplicate case: the first "good" keeps its text and the later one
        // does not replace it.
        EXPECT_EQ(catalogue.entries.front().strings.front(), "gut");
        EXPECT_EQ(catalogue.entries.back().id, "after");
    }
}

TEST(PoReaderTest, SurvivesGarbageAndMissingFiles) {
    const char raw[] = "\0\xFF msgid \"\n\"\"\"\nmsgstr[99999999999] \"\n#,\n\\";
    const std::string garbage(raw, sizeof(raw) - 1);
    const PoCatalogue catalogue = ParsePo(garbage, "garbage.po");
    EXPECT_FALSE(catalogue.Ok());
    EXPECT_TRUE(catalogue.entries.empty());

    // Shuffled pieces of catalogue syntax: whatever comes out, errors carry real line numbers.
    const char* pieces[] = {"msgid ",     "msgstr ", "msgctxt ", "msgid_plural ",
                            "msgstr[0] ", "\"",      "\\",       "\n",
                            "#, fuzzy\n", "x",       "\r\n",     "\xC3"};
    std::mt19937 random(99);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        int lines = 1;
        for (int i = 0; i < 30; ++i) {
            text += pieces[random() % std::size(pieces)];
        }
        for (const char c : text) {
            lines += c == '\n' ? 1 : 0;
        }
        for (const PoError& error : ParsePo(text, "random.po").errors) {
            EXPECT_GE(error.line, 1);
            EXPECT_LE(error.line, lines);
        }
    }

    const PoCatalogue missing = ReadPoFile("/nonexistent/xx.po");
    ASSERT_EQ(missing.errors.size(), 1U);
    EXPECT_EQ(missing.errors[0].ToString(), "/nonexistent/xx.po:0: cannot open the file");

    // A catalogue is read whole: one beyond the limit is refused by its size, unread.
    const std::string huge = (std::filesystem::temp_directory_path() /
                              ("velmora-huge-" + std::to_string(::getpid()) + ".po"))
                                 .string();
    std::ofstream(huge) << "msgid \"\"\n";
    std::filesystem::resize_file(huge, (std::uintmax_t{16} << 20) + 1);
    const PoCatalogue oversized = ReadPoFile(huge);
    std::filesystem::remove(huge);
    ASSERT_EQ(oversized.errors.size(), 1U);
    EXPECT_EQ(oversized.errors[0].ToString(),
              huge + ":0: 16777217 bytes is beyond the limit of 16777216 bytes");
    EXPECT_TRUE(oversized.entries.empty());

    const PoCatalogue latin1 =
        ParsePo("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n", "l.po");
    ASSERT_EQ(latin1.errors.size(), 1U);
    EXPECT_NE(latin1.errors[0].message.find("not UTF-8"), std::string::npos);
}

}  // namespace
}  // namespace velmora
