// The term finder of content files: the strings a path reaches through arrays and objects, in
// document order; a path that reaches nothing, a value that is not text and a file that is not
// JSON are faults, so a renamed member cannot quietly take a file out of the check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentTerms.h"

namespace {

using velmora::tools::FindContentTerms;

TEST(ContentTermsTest, APathReachesTheTermsThroughArraysAndObjects) {
    const struct {
        const char* json;
        const char* path;
        std::vector<std::string> terms;
    } cases[] = {
        {R"({"materialsTypes": [{"title": "Gloss", "id": 0}, {"title": "Matte", "id": 1}]})",
         "materialsTypes/*/title",
         {"Gloss", "Matte"}},
        {R"([{"code": "en", "name": "English"}, {"code": "ar", "name": "Arabic"}])",
         "*/name",
         {"English", "Arabic"}},
        {R"({"themes": {"studio": {"title": "Studio"}, "loft": {"title": "Sunset Loft"}}})",
         "themes/*/title",
         {"Studio", "Sunset Loft"}},
        {R"({"menu": {"caption": "Play"}})", "menu/caption", {"Play"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto found = FindContentTerms(c.json, c.path);
        EXPECT_TRUE(found.faults.empty()) << found.faults.front();
        EXPECT_EQ(found.terms, c.terms);
    }
}

TEST(ContentTermsTest, WhatNamesNoTermIsAFault) {
    const struct {
        const char* json;
        const char* path;
        const char* fault;
    } cases[] = {
        {R"({"materialTypes": [{"title": "Gloss"}]})", "materialsTypes/*/title",
         "nothing at materialsTypes/*/title"},
        {R"({"materialsTypes": []})", "materialsTypes/*/title",
         "nothing at materialsTypes/*/title"},
        {R"({"materialsTypes": [{"title": 3}]})", "materialsTypes/*/title",
         "/materialsTypes/0/title is not a text"},
        {R"({"materialsTypes": [{"title": "Gl)", "materialsTypes/*/title", "not JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto found = FindContentTerms(c.json, c.path);
        EXPECT_TRUE(found.terms.empty());
        ASSERT_EQ(found.faults.size(), 1U);
        EXPECT_EQ(found.faults.front(), c.fault);
    }
}

}  // namespace
