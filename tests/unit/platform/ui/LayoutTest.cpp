// Layout groups place their children from padding, spacing, alignment and the children's sizes,
// rebuild by themselves when their children change, and a scroll view clamps or springs back.
#include <gtest/gtest.h>

#include <vector>

#include "UiTestFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"

namespace velmora::ui::test {
namespace {

// Sets the screen to the 1920x1080 reference size, so that one canvas unit is one pixel and
// expected values can be written without a scale.
class LayoutTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Screen::SetSize(1920, 1080);
        canvas = &UiFactory::CreateCanvas();
    }
    RectTransform& Child(Transform& parent, float preferredHeight) {
        RectTransform& rect = UiFactory::CreateRect("Item", parent);
        // Only the height gets a preference; the width is left for the group to decide.
        rect.gameObject().AddComponent<LayoutElement>().SetPreferredHeight(preferredHeight);
        return rect;
    }
    // Left and top of a rect measured from its parent's top-left corner, in canvas units.
    static Vector2 TopLeftInParent(const RectTransform& rect) {
        const Rect own = rect.worldRect();
        const Rect parent = rect.parentRect()->worldRect();
        // World y grows upwards, so the distance from the top is the parent's yMax minus the
        // rect's own, while x is a plain difference of left edges.
        return {own.xMin() - parent.xMin(), parent.yMax() - own.yMax()};
    }
    Canvas* canvas = nullptr;
};

TEST_F(LayoutTest, VerticalGroupStacksWithPaddingSpacingAndForcedExpansion) {
    RectTransform& column = UiFactory::CreateRect("Column", canvas->transform());
    column.SetSizeDelta({400, 1000});
    auto& group = column.gameObject().AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom, so children start at (10, 30) and get 400 - 10 - 20 =
    // 370 units of width.
    group.padding = RectOffset{10, 20, 30, 40};
    group.spacing = 5;
    group.childForceExpandHeight = false;
    std::vector<RectTransform*> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(&Child(column.transform(), 100));
    }
    Frame();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(TopLeftInParent(*items[i]).x, 10, 0.01F);
        // Each row advances by its height plus the spacing, 100 + 5, so the third starts at 30 +
        // 210 = 240.
        EXPECT_NEAR(TopLeftInParent(*items[i]).y, 30 + 105.0F * static_cast<float>(i), 0.01F);
        EXPECT_NEAR(items[i]->rect().width, 370, 0.01F);
        EXPECT_NEAR(items[i]->rect().height, 100, 0.01F);
    }
    // That is 380, well below the column's 1000: the preferred height comes from the children, not
    // from the space at hand.
    EXPECT_NEAR(group.preferredHeight(), 30 + 100 * 3 + 5 * 2 + 40, 0.01F);

    // Forced expansion shares the spare height: (1000 - 70 - 10 - 300) / 3 each.
    group.childForceExpandHeight = true;
    Frame();
    // The 620 spare units add about 206.7 to each child, so a row is about 306.7 high and the
    // third starts at about 653.3.
    const float grown = 100 + (1000.0F - 70 - 10 - 300) / 3;
    EXPECT_NEAR(items[1]->rect().height, grown, 0.01F);
    EXPECT_NEAR(TopLeftInParent(*items[2]).y, 30 + 2 * (grown + 5), 0.01F);

    // A child added later, or hidden, is laid out in the next frame without being asked.
    group.childForceExpandHeight = false;
    RectTransform& late = Child(column.transform(), 50);
    Frame();
    EXPECT_NEAR(TopLeftInParent(late).y, 30 + 3 * 105.0F, 0.01F);
    // A hidden child gives up its place and its spacing, so the second item moves up to the top
    // padding.
    items[0]->gameObject().SetActive(false);
    Frame();
    EXPECT_NEAR(TopLeftInParent(*items[1]).y, 30, 0.01F);
}

TEST_F(LayoutTest, GridFillsRowsUpToItsColumnCountAndAFitterTakesItsHeight) {
    RectTransform& grid = UiFactory::CreateRect("Grid", canvas->transform());
    grid.SetSizeDelta({800, 100});
    auto& layout = grid.gameObject().AddComponent<GridLayoutGroup>();
    layout.padding = RectOffset{12, 0, 8, 0};
    layout.cellSize = {100, 50};
    layout.spacing = {10, 5};
    layout.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout.constraintCount = 3;
    grid.gameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(
        ContentSizeFitter::FitMode::PreferredSize);
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i) {
        cells.push_back(&UiFactory::CreateRect("Cell", grid.transform()));
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    const struct {
        int index;
        float left;
        float top;
    } expected[] = {{0, 12, 8}, {2, 232, 8}, {3, 12, 63}, {4, 122, 63}, {6, 12, 118}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.index);
        EXPECT_NEAR(TopLeftInParent(*cells[e.index]).x, e.left, 0.01F);
        EXPECT_NEAR(TopLeftInParent(*cells[e.index]).y, e.top, 0.01F);
        EXPECT_NEAR(cells[e.index]->rect().width, 100, 0.01F);
    }
    // Three rows: 8 + 3 * 50 + 2 * 5.
    EXPECT_NEAR(grid.rect().height, 168, 0.01F);
}

TEST_F(LayoutTest, HorizontalGroupSharesSpareWidthByFlexibleWeight) {
    RectTransform& row = UiFactory::CreateRect("Row", canvas->transform());
    row.SetSizeDelta({1000, 100});
    auto& group = row.gameObject().AddComponent<HorizontalLayoutGroup>();
    // With forced expansion on, the fixed item could take a share of the spare width too; off,
    // only the flexible weights count.
    group.childForceExpandWidth = false;
    group.spacing = 20;
    RectTransform& fixed = UiFactory::CreateRect("Fixed", row.transform());
    fixed.gameObject().AddComponent<LayoutElement>().SetPreferredWidth(180);
    RectTransform& one = UiFactory::CreateRect("One", row.transform());
    one.gameObject().AddComponent<LayoutElement>().SetFlexibleWidth(1);
    RectTransform& three = UiFactory::CreateRect("Three", row.transform());
    three.gameObject().AddComponent<LayoutElement>().SetFlexibleWidth(3);
    Frame();
    // 1000 - 180 - 2 * 20 = 780 spare, split 1 : 3.
    EXPECT_NEAR(fixed.rect().width, 180, 0.01F);
    EXPECT_NEAR(one.rect().width, 195, 0.01F);
    EXPECT_NEAR(three.rect().width, 585, 0.01F);
    EXPECT_NEAR(TopLeftInParent(three).x, 180 + 20 + 195 + 20, 0.01F);
}

class ScrollTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        scroll = &UiFactory::CreateScrollView("List", canvas->transform());
        Place(*scroll->GetComponent<RectTransform>(), {960, 540}, {600, 816});
        // Eleven rows of 160 with spacing 16 and padding 16: 11 * 176 + 16 = 1952 tall.
        for (int i = 0; i < 11; ++i) {
            Image& row =
                UiFactory::CreatePanel("Row", scroll->content()->transform(), Color::White);
            row.gameObject().AddComponent<LayoutElement>().SetPreferredHeight(160);
        }
        Frame(2);
    }
    float ContentY() const { return scroll->content()->anchoredPosition().y; }
    void Drag(float dy) {
        const Vector2 start = Center(*scroll->GetComponent<RectTransform>());
        Press(start);
        for (int i = 1; i <= 4; ++i) {
            Move(start + Vector2{0, dy * static_cast<float>(i) / 4.0F});
        }
        Release(start + Vector2{0, dy});
    }
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollTest, ClampedContentNeverLeavesItsRange) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    ASSERT_NEAR(scroll->content()->rect().height, 1952, 0.01F);
    // Dragging the finger up moves the content up, towards its end: 1952 - 800 at most.
    Drag(-3000);
    // The content may still be coasting after the release, so the limit is checked once that
    // motion has had 60 frames to end.
    Frame(60);
    EXPECT_NEAR(ContentY(), 1152, 0.5F);
    // The normalized position runs against ContentY: 0 is the end of the list and 1 its top.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0F, 0.001F);
    Drag(3000);
    Frame(60);
    EXPECT_NEAR(ContentY(), 0, 0.5F);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0F, 0.001F);
}

TEST_F(ScrollTest, ElasticContentStretchesPastTheEdgeAndSpringsBack) {
    const Vector2 start = Center(*scroll->GetComponent<RectTransform>());
    // The movement type is not set here, so this test relies on the scroll view being elastic from
    // the start.
    Press(start);
    Move(start + Vector2{0, 200});
    Move(start + Vector2{0, 400});
    // Pulled down past the top: it follows, but less than the finger.
    const float stretched = ContentY();
    EXPECT_LT(stretched, -10.0F);
    // The factors cancel to -400, the finger's full distance, so this only asks that the content
    // lags behind it.
    EXPECT_GT(stretched, -400.0F * 2.0F / 3.0F * 1.5F);
    Release(start + Vector2{0, 400});
    // The stretch was read with the finger still down; the spring gets its 90 frames only after
    // the release.
    Frame(90);
    EXPECT_NEAR(ContentY(), 0, 1.0F);
    EXPECT_NEAR(scroll->velocity().y, 0, 1.0F);
}

TEST_F(ScrollTest, NormalizedPositionPlacesTheContent) {
    scroll->SetVerticalNormalizedPosition(0.25F);
    // 1152 hidden; 0 is the bottom edge in view, so 0.25 is 864 from the top.
    EXPECT_NEAR(ContentY(), 864, 0.5F);
    // Reading the value back checks the reverse calculation: (1152 - 864) / 1152 = 0.25.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25F, 0.001F);
}

}  // namespace
}  // namespace velmora::ui::test
