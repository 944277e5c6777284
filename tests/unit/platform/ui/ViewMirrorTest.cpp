// Screens in a language that reads right to left: a described tree is built as the mirror image of
// its left-to-right self (every rect, a row's order, alignments, fills and sliders), except the
// nodes that opt out; an open screen follows a language switch there and back, and a reload; the
// pictures that show a direction are flipped with it, and no other.
#include <gtest/gtest.h>

#include <cmath>  // std::fabs, std::fmod
#include <map>
#include <string>
#include <string_view>

#include "platform/localization/LocalizationService.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewBuilder.h"
#include "platform/ui/ViewDescription.h"
#include "platform/ui/ViewLibrary.h"
#include "unit/platform/ui/LocalisedUiTest.h"
#include "unit/platform/ui/ScopedContentFolder.h"

namespace velmora::ui {
namespace {

// Corners, stretches, a rotation, a row, a slider, a fill and a logo that keeps its look.
constexpr std::string_view MIRRORED_VIEW = R"({"screen": "Mirrored",
  "bindings": ["Caption", "Volume", "Bar", "Row"], "root":
  {"name": "Root", "kind": "canvas", "children": [
    {"name": "Corner", "kind": "panel", "anchor": [0, 1], "pivot": [0, 1], "offset": [40, -30], "size": [300, 120], "rotation": 10, "children": [
      {"name": "Caption", "kind": "text", "term": "Level", "align": "MiddleLeft", "stretch": 10}
    ]},
    {"name": "Band", "kind": "image", "anchorMin": [0.1, 0], "anchorMax": [0.4, 0.2], "offset": [25, 0]},
    {"name": "Row", "offset": [200, -200], "size": [700, 100], "layout": "horizontal", "spacing": 20, "childAlign": "MiddleLeft", "children": [
      {"name": "First", "kind": "image", "size": [100, 80], "preferredSize": [100, 80]},
      {"name": "Second", "kind": "image", "size": [150, 60], "preferredSize": [150, 60]}
    ]},
    {"name": "Volume", "kind": "slider", "offset": [-300, 200]},
    {"name": "Bar", "kind": "image", "imageType": "filled", "fillMethod": "horizontal", "fillOrigin": "left", "fillAmount": 0.3, "offset": [0, 300], "size": [400, 40]},
    {"name": "Logo", "kind": "image", "mirror": false, "anchor": [0, 0], "pivot": [0, 0], "offset": [20, 20], "size": [200, 100], "children": [
      {"name": "Mark", "kind": "image", "anchor": [0, 0.5], "offset": [30, 0], "size": [40, 40]}
    ]}
  ]}})";

// Icons that point (the theme's back arrow, a play triangle meaning "next"), and pictures that
// keep their look (a video's play triangle, a coin, an arrow told not to, one in a kept subtree).
constexpr std::string_view ICONS_VIEW = R"({"screen": "Icons", "bindings": [], "root":
  {"name": "Root", "kind": "canvas", "children": [
    {"name": "Back", "kind": "image", "sprite": "icon:BackArrow", "anchor": [0, 1], "offset": [60, -60], "size": [48, 48]},
    {"name": "Next", "kind": "image", "sprite": "icon:Play", "directional": true, "offset": [200, 0], "size": [48, 48]},
    {"name": "Video", "kind": "image", "sprite": "icon:Play", "offset": [-200, 0], "size": [48, 48]},
    {"name": "Coin", "kind": "image", "sprite": "icon:Coin", "offset": [0, 200], "size": [48, 48]},
    {"name": "Still", "kind": "image", "sprite": "icon:BackArrow", "directional": false, "offset": [0, -200], "size": [48, 48]},
    {"name": "Badge", "kind": "image", "mirror": false, "anchor": [0, 0], "offset": [100, 100], "size": [120, 120], "children": [
      {"name": "Arrow", "kind": "image", "sprite": "icon:BackArrow", "size": [48, 48]}
    ]}
  ]}})";

constexpr float SCREEN_WIDTH = 1280.0F;

using Rects = std::map<std::string, Rect>;

// Every rect under `object` in screen pixels, by path from it.
void Collect(const GameObject& object, const std::string& path, Rects& rects) {
    for (int index = 0; index < object.transform().childCount(); ++index) {
        const GameObject& child = object.transform().GetChild(index)->gameObject();
        const std::string at = path + "/" + child.name;
        if (const auto* rect = child.GetComponent<RectTransform>()) {
            rects[at] = rect->screenRect();
        }
        Collect(child, at, rects);
    }
}

Rects RectsOf(const GameObject& root) {
    Rects rects;
    Collect(root, root.name, rects);
    return rects;
}

bool Near(const Rect& a, const Rect& b) {
    constexpr float TOLERANCE = 0.01F;
    return std::fabs(a.x - b.x) < TOLERANCE && std::fabs(a.y - b.y) < TOLERANCE &&
           std::fabs(a.width - b.width) < TOLERANCE && std::fabs(a.height - b.height) < TOLERANCE;
}

Rect Mirrored(const Rect& rect) {
    return {SCREEN_WIDTH - rect.x - rect.width, rect.y, rect.width, rect.height};
}

bool OptsOut(const std::string& path) {
    return path.find("/Logo") != std::string::npos;
}

// `rightToLeft` is `leftToRight` seen in a mirror, except where a node opts out.
void ExpectMirrorImage(const Rects& leftToRight, const Rects& rightToLeft) {
    ASSERT_EQ(leftToRight.size(), rightToLeft.size());
    for (const auto& [path, rect] : leftToRight) {
        SCOPED_TRACE(path);
        const auto other = rightToLeft.find(path);
        ASSERT_NE(other, rightToLeft.end());
        const Rect expected = OptsOut(path) ? rect : Mirrored(rect);
        EXPECT_TRUE(Near(other->second, expected))
            << "at " << other->second.x << "," << other->second.y << " " << other->second.width
            << "x" << other->second.height << ", expected " << expected.x << "," << expected.y;
    }
}

void ExpectSame(const Rects& before, const Rects& after) {
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [path, rect] : before) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(Near(after.at(path), rect));
    }
}

class ViewMirrorTest : public test::LocalisedUiTest {
protected:
    static ViewDescription Description() {
        auto parsed = ParseViewDescription(MIRRORED_VIEW, "mirrored");
        EXPECT_TRUE(parsed.description.has_value()) << parsed.error;
        return parsed.description.value_or(ViewDescription{});
    }
};

TEST_F(ViewMirrorTest, ARightToLeftLanguageBuildsTheMirrorImage) {
    const ViewDescription description = Description();
    GameObject& english = ViewBuilder::Build(description, nullptr);
    Frame();
    const Rects leftToRight = RectsOf(english);
    ASSERT_GT(leftToRight.size(), 10U);

    ASSERT_TRUE(LocalizationService::Instance().SetCurrentLanguage("Arabic"));
    GameObject& arabic = ViewBuilder::Build(description, nullptr);
    Frame();
    ExpectMirrorImage(leftToRight, RectsOf(arabic));

    Ref<Text> caption;
    Ref<Slider> volume;
    Ref<Image> bar;
    ViewBinding(arabic, description)
        .Bind("Caption", caption)
        .Bind("Volume", volume)
        .Bind("Bar", bar);
    ASSERT_TRUE(caption && volume && bar);
    EXPECT_EQ(caption->alignment(), TextAnchor::MiddleRight);
    EXPECT_EQ(caption->text(),
              LocalizationService::FixRTL(LocalizationService::Instance().GetTranslation("Level")));
    EXPECT_EQ(volume->direction(), Slider::Direction::RightToLeft);
    EXPECT_EQ(bar->fillOrigin(), Image::FillOrigin::Right);
    const float turned = arabic.transform().Find("Corner")->localEulerAngles().z;
    EXPECT_NEAR(std::fmod(turned + 360.0F, 360.0F), 350.0F, 0.01F);
}

TEST_F(ViewMirrorTest, AnOpenScreenFollowsTheLanguageThereAndBack) {
    const ScopedContentFolder content("mirror");
    content.Write("Mirrored", std::string(MIRRORED_VIEW));
    GameObject* screen = ViewLibrary::Instantiate("Mirrored", nullptr);
    ASSERT_NE(screen, nullptr);
    Frame();
    const Rects leftToRight = RectsOf(*screen);
    Ref<Text> caption;
    ViewBinding(*screen, *ViewLibrary::Load("Mirrored")).Bind("Caption", caption);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), "Level");

    ASSERT_TRUE(LocalizationService::Instance().SetCurrentLanguage("Arabic"));
    Frame();
    ExpectMirrorImage(leftToRight, RectsOf(*screen));
    EXPECT_EQ(caption->alignment(), TextAnchor::MiddleRight);
    EXPECT_TRUE(caption->text().starts_with("\xE2\x80\x8F"));
    // A reload places the nodes as the file says, still read from the right.
    EXPECT_EQ(ViewLibrary::Reload(), 1);
    Frame();
    ExpectMirrorImage(leftToRight, RectsOf(*screen));
    // The same direction again changes nothing.
    EXPECT_EQ(ViewLibrary::Retranslate(), 1);
    Frame();
    ExpectMirrorImage(leftToRight, RectsOf(*screen));

    ASSERT_TRUE(LocalizationService::Instance().SetCurrentLanguage("English"));
    Frame();
    ExpectSame(leftToRight, RectsOf(*screen));
    EXPECT_EQ(caption->alignment(), TextAnchor::MiddleLeft);
    EXPECT_EQ(caption->text(), "Level");
}

TEST_F(ViewMirrorTest, OnlyThePicturesThatShowADirectionAreFlipped) {
    const ScopedContentFolder content("mirror-icons");
    content.Write("Icons", std::string(ICONS_VIEW));
    GameObject* screen = ViewLibrary::Instantiate("Icons", nullptr);
    ASSERT_NE(screen, nullptr);
    const auto flipped = [screen](const char* path) {
        const Transform* found = screen->transform().Find(path);
        const Image* image = found != nullptr ? found->gameObject().GetComponent<Image>() : nullptr;
        EXPECT_NE(image, nullptr) << path;
        return image != nullptr && image->flipHorizontal();
    };
    const auto expectFlips = [&flipped](bool pointing) {
        EXPECT_EQ(flipped("Back"), pointing);
        EXPECT_EQ(flipped("Next"), pointing);
        EXPECT_FALSE(flipped("Video"));
        EXPECT_FALSE(flipped("Coin"));
        EXPECT_FALSE(flipped("Still"));
        EXPECT_FALSE(flipped("Badge/Arrow"));
    };
    expectFlips(false);

    ASSERT_TRUE(LocalizationService::Instance().SetCurrentLanguage("Arabic"));
    Frame();
    expectFlips(true);
    // A reload draws the pictures as the file says, then flips them again; a second switch to a
    // language of the same direction changes nothing.
    EXPECT_EQ(ViewLibrary::Reload(), 1);
    expectFlips(true);
    EXPECT_EQ(ViewLibrary::Retranslate(), 1);
    expectFlips(true);

    ASSERT_TRUE(LocalizationService::Instance().SetCurrentLanguage("English"));
    Frame();
    expectFlips(false);
}

}  // namespace
}  // namespace velmora::ui
