// The row width fitter, the two layout refreshers (when they rebuild, and what), and the
// index-based sprite, colour and font switches.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/runtime/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "ui/widgets/LayoutGroupForceUpdater.h"
#include "ui/widgets/UILookModifiers.h"
#include "ui/widgets/UISizeController.h"
#include "unit/platform/ui/UiTestFixture.h"

namespace QUARVEN::UISystem {
namespace {

using velmora::Color;
using velmora::GameObject;
using velmora::ui::Canvas;
using velmora::ui::Image;
using velmora::ui::RectTransform;
using velmora::ui::Text;
using velmora::ui::UiFactory;

// Gives each test a fresh canvas to build its widgets under. Derived fixtures call this SetUp
// before their own steps, because they parent objects to `canvas`, which is null until then.
class ModifiersTest : public velmora::ui::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = &UiFactory::CreateCanvas();
    }
    Canvas* canvas = nullptr;
};

// --- UISizeController ----------------------------------------------------------------------

class UISizeControllerTest : public ModifiersTest {
protected:
    void SetUp() override {
        ModifiersTest::SetUp();
        row = &UiFactory::CreateRect("Row", canvas->transform());
        // The width of 999 matches no sum the tests expect, so a width nobody computed is easy to
        // tell from a fitted one. The height of 80 differs from the children's 40, which shows
        // that fitting leaves the height alone.
        row->SetSizeDelta({999.0F, 80.0F});
        // Three different widths, 220 in total, so each set of active children gives its own sum.
        for (const float width : {100.0F, 50.0F, 70.0F}) {
            AddChild(width);
        }
    }
    RectTransform& AddChild(float width) {
        RectTransform& child = UiFactory::CreateRect("Item", row->transform());
        child.SetSizeDelta({width, 40.0F});
        return child;
    }
    // Added while the row is inactive so that the view's values are set before it is enabled.
    UISizeController& AddController(float spacing) {
        row->gameObject().SetActive(false);
        auto& controller = row->gameObject().AddComponent<UISizeController>();
        controller.spacing = spacing;
        row->gameObject().SetActive(true);
        return controller;
    }
    // Looks up by position among all the row's children. The tests count on a deactivated child
    // keeping its index: Child(2) is still the 70 wide item after the first two are switched off.
    GameObject& Child(int index) { return row->transform().GetChild(index)->gameObject(); }

    RectTransform* row = nullptr;
};

TEST_F(UISizeControllerTest, FitsTheActiveChildrenAndTheGapsBetweenThem) {
    UISizeController& controller = AddController(10.0F);
    // 100 + 50 + 70 and two gaps of 10.
    EXPECT_FLOAT_EQ(row->rect().width, 240.0F) << "computed when enabled";
    EXPECT_FLOAT_EQ(row->rect().height, 80.0F);
    EXPECT_FLOAT_EQ(controller.totalWidth, 240.0F);

    // Hiding the middle child must drop one gap as well as its width: 100 + 70 + 10 = 180.
    // Counting gaps by all children would give 190.
    Child(1).SetActive(false);
    controller.RecalculateSize();
    EXPECT_FLOAT_EQ(row->rect().width, 180.0F);

    Child(0).SetActive(false);
    controller.RecalculateSize();
    EXPECT_FLOAT_EQ(row->rect().width, 70.0F) << "one child: no gap";

    // With no active child the gap count must not go below zero: a plain (count - 1) * spacing
    // would make the width -10.
    Child(2).SetActive(false);
    controller.RecalculateSize();
    EXPECT_FLOAT_EQ(row->rect().width, 0.0F);
    EXPECT_FLOAT_EQ(row->rect().height, 80.0F);
}

TEST_F(UISizeControllerTest, KeepsTheChildrenItFirstFound) {
    UISizeController& controller = AddController(10.0F);
    // Comes after the controller was enabled and had collected its children. If it were picked up,
    // the width would be 100 + 50 + 70 + 500 + 3 * 10 = 750.
    AddChild(500.0F);
    controller.RecalculateSize();
    EXPECT_FLOAT_EQ(row->rect().width, 240.0F);
    EXPECT_EQ(controller.children.size(), 3U);
}

TEST_F(UISizeControllerTest, WithoutAutoCalculationEnablingLeavesTheWidth) {
    // AddController is not used here because the flag has to be cleared while the row is inactive,
    // before enabling can act on it.
    row->gameObject().SetActive(false);
    auto& controller = row->gameObject().AddComponent<UISizeController>();
    controller.autoCalculateOnEnable = false;
    row->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(row->rect().width, 999.0F);
    controller.RecalculateSize();
    EXPECT_FLOAT_EQ(row->rect().width, 220.0F) << "no spacing set";
}

// --- Layout refreshers ---------------------------------------------------------------------

// A layout controller that only counts the rebuilds that reach it.
class RebuildCounter final : public velmora::Component, public velmora::ui::ILayoutController {
public:
    // Counts one of the two passes only, so a rebuild that runs both adds one, not two.
    void SetLayoutHorizontal() override { ++rebuilds; }
    void SetLayoutVertical() override {}
    int rebuilds = 0;
};

class LayoutRefresherTest : public ModifiersTest {
protected:
    void SetUp() override {
        ModifiersTest::SetUp();
        list = &UiFactory::CreateRect("List", canvas->transform());
        // One counter sits on the object that gets the refresher and one on its child, so equal
        // counts show that a rebuild reached down the tree.
        own = &list->gameObject().AddComponent<RebuildCounter>();
        below = &UiFactory::CreateRect("Item", list->transform())
                     .gameObject()
                     .AddComponent<RebuildCounter>();
    }
    RectTransform* list = nullptr;
    RebuildCounter* own = nullptr;
    RebuildCounter* below = nullptr;
};

TEST_F(LayoutRefresherTest, RebuildsTheWholeTreeAShortWaitAfterEnablingOrAsking) {
    // The list is already active, so adding the component also enables it and starts the wait. The
    // checks after two and five frames bracket the end of the wait without fixing the exact frame.
    auto& updater = list->gameObject().AddComponent<LayoutGroupForceUpdater>();
    Frame(2);
    EXPECT_EQ(own->rebuilds, 0) << "not before 0.05 s";
    Frame(3);
    EXPECT_EQ(own->rebuilds, 1);
    EXPECT_EQ(below->rebuilds, 1);

    updater.ForceUpdateLayout();
    Frame(2);
    EXPECT_EQ(own->rebuilds, 1);
    Frame(3);
    EXPECT_EQ(own->rebuilds, 2);

    // No frame runs between this call and the checks, so the rebuild has to happen inside the
    // call.
    updater.ForceRebuildLayoutImmediate();
    EXPECT_EQ(own->rebuilds, 3);
    EXPECT_EQ(below->rebuilds, 3);

    // Switching off and on starts one new wait, which takes the count from 3 to 4.
    list->gameObject().SetActive(false);
    list->gameObject().SetActive(true);
    Frame(5);
    EXPECT_EQ(own->rebuilds, 4) << "again after every enable";
}

TEST_F(LayoutRefresherTest, AnimationFlagRebuildsEveryFrameOnlyWhileSet) {
    auto& updater = list->gameObject().AddComponent<LayoutGroupForceUpdaterOnAnimationUpdate>();
    // Unlike the other refresher, enabling this one triggers no rebuild: the flag starts out
    // unset.
    Frame(3);
    EXPECT_EQ(own->rebuilds, 0);
    updater.SetUpdateLayoutEveryFrame(true);
    Frame(4);
    EXPECT_EQ(own->rebuilds, 4);
    EXPECT_EQ(below->rebuilds, 4);
    updater.SetUpdateLayoutEveryFrame(false);
    Frame(3);
    EXPECT_EQ(own->rebuilds, 4);
    // The direct call works with the flag cleared, taking the count from 4 to 5.
    updater.ForceRebuildLayoutImmediate();
    EXPECT_EQ(own->rebuilds, 5);
}

// --- Look modifiers ------------------------------------------------------------------------

std::shared_ptr<const velmora::ui::Sprite> NamedSprite(const std::string& name) {
    // The name is all the tests need to tell which sprite an image holds.
    auto sprite = std::make_shared<velmora::ui::Sprite>();
    sprite->name = name;
    return sprite;
}

TEST_F(ModifiersTest, SpriteSwitchPicksByIndexOnItsOwnImage) {
    Image& image = UiFactory::CreateImage("Badge", canvas->transform(), Color::White);
    auto& modifier = image.gameObject().AddComponent<UIImageSpriteModifier>();
    modifier.sprites = {NamedSprite("bronze"), NamedSprite("silver"), NamedSprite("gold")};
    modifier.SetSprite(2);
    ASSERT_NE(image.sprite(), nullptr);
    EXPECT_EQ(image.sprite()->name, "gold");
    modifier.SetSprite(0);
    EXPECT_EQ(image.sprite()->name, "bronze");

    // Starts capturing after the valid switches, so the count covers just the two bad indices.
    velmora::LogCapture log;
    // 3 is one past the last entry and -1 lies below the first. Each must log its own warning and
    // leave the sprite from the last valid call.
    modifier.SetSprite(3);
    modifier.SetSprite(-1);
    EXPECT_EQ(image.sprite()->name, "bronze");
    EXPECT_EQ(log.Count(velmora::LogLevel::Warning, "[UIImageSpriteModifier]"), 2U);
}

TEST_F(ModifiersTest, ColorSwitchColoursBothAnImageAndAText) {
    Image& image = UiFactory::CreateImage("Tab", canvas->transform(), Color::White);
    Text& label = UiFactory::CreateText("Label", image.transform(), "GARAGE", 40);
    auto& modifier = image.gameObject().AddComponent<UIObjectColorModifier>();
    modifier.colors = {Color{1.0F, 0.0F, 0.0F, 1.0F}, Color{0.0F, 0.5F, 1.0F, 0.8F}};
    modifier.image = &image;
    modifier.text = &label;
    // Entry 1 differs from the image's initial white in green and alpha, and from entry 0 in
    // green, so the checks catch both a skipped switch and a wrong index.
    modifier.SetColor(1);
    for (const Color& color : {image.color(), label.color()}) {
        EXPECT_FLOAT_EQ(color.g, 0.5F);
        EXPECT_FLOAT_EQ(color.b, 1.0F);
        EXPECT_FLOAT_EQ(color.a, 0.8F);
    }
}

TEST_F(ModifiersTest, ColorSwitchTakesItsOwnGraphicWhenNoneIsSet) {
    Text& label = UiFactory::CreateText("Label", canvas->transform(), "GO", 40);
    auto& modifier = label.gameObject().AddComponent<UIObjectColorModifier>();
    modifier.colors = {Color{0.1F, 0.2F, 0.3F, 1.0F}};
    // Neither reference was assigned, so the modifier has to find the text on its own object and
    // store it. `image` stays null as there is none to find.
    modifier.SetColor(0);
    EXPECT_FLOAT_EQ(label.color().r, 0.1F);
    EXPECT_EQ(modifier.text.get(), &label);
    EXPECT_EQ(modifier.image.get(), nullptr);

    velmora::LogCapture log;
    // With a single colour, index 1 is already out of range: the text keeps its colour and the
    // call is logged.
    modifier.SetColor(1);
    EXPECT_FLOAT_EQ(label.color().r, 0.1F);
    EXPECT_TRUE(log.Contains("[UIObjectColorModifier]"));
}

TEST_F(ModifiersTest, FontSwitchSetsTheFamilyOnItsOwnText) {
    Text& label = UiFactory::CreateText("Label", canvas->transform(), "SPEED", 40);
    auto& modifier = label.gameObject().AddComponent<UITextFontModifier>();
    modifier.fonts = {"Noto Sans", "Noto Sans Mono"};
    modifier.SetFont(1);
    EXPECT_EQ(label.font(), "Noto Sans Mono");
    modifier.SetFont(0);
    EXPECT_EQ(label.font(), "Noto Sans");
    // Index 2 is past the two families, so the text keeps the one set by the call before.
    modifier.SetFont(2);
    EXPECT_EQ(label.font(), "Noto Sans");
}

}  // namespace
}  // namespace QUARVEN::UISystem
