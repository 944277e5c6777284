// The shared view helpers: where a view canvas goes, where Place, PlaceAt, Centre and Stretch put a
// rect, and what the labels and icons they add are set up with (no taps, overflow or wrapping,
// weight, aspect).
#include <gtest/gtest.h>

#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "ui/ViewKit.h"
#include "unit/platform/ui/UiTestFixture.h"

namespace QUARVEN::UISystem {
namespace {

using velmora::Color;
using velmora::Transform;
using velmora::Vector2;
using velmora::ui::RectTransform;
using velmora::ui::Text;
using velmora::ui::TextAnchor;
using velmora::ui::UiFactory;
using velmora::ui::UiTheme;

// Calls each view helper on a rect under a fresh canvas and reads the resulting layout or display
// properties straight back. No frames are run, so the helpers must apply their settings at once.
// The placement cases differ in what the caller chooses: Place takes anchor and pivot, PlaceAt
// only the anchor, Centre neither, and Stretch just an inset.
class ViewKitTest : public velmora::ui::test::UiTest {
protected:
    // Every call creates another canvas, so a test calls it once and keeps the reference.
    Transform& Root() { return UiFactory::CreateCanvas("Kit").transform(); }
};

TEST_F(ViewKitTest, AViewCanvasGoesUnderTheParentGivenAndStandsAloneWithout) {
    Transform& root = Root();
    // The sorting order is passed through unchanged in both cases; only the parent differs.
    velmora::ui::Canvas& inside = CreateViewCanvas("Inside", 40, &root);
    EXPECT_EQ(inside.transform().parent(), &root);
    EXPECT_EQ(inside.sortingOrder(), 40);
    velmora::ui::Canvas& alone = CreateViewCanvas("Alone", 70, nullptr);
    EXPECT_EQ(alone.transform().parent(), nullptr);
    EXPECT_EQ(alone.sortingOrder(), 70);
}

TEST_F(ViewKitTest, PlacementSetsAnchorsPivotOffsetAndSize) {
    Transform& root = Root();
    RectTransform& placed = UiFactory::CreateRect("Placed", root);
    // Qualified: the fixture has a Place of its own.
    UISystem::Place(placed, {0.0F, 1.0F}, {0.0F, 1.0F}, {72.0F, -48.0F}, {900.0F, 120.0F});
    // Both anchors get the same point, so the rect does not stretch with its parent and sizeDelta
    // is its real size. With the pivot at the top left, the offset puts the left edge 72 in and
    // the top edge 48 down, and the rect spans 72 to 972 across.
    EXPECT_EQ(placed.anchorMin(), (Vector2{0.0F, 1.0F}));
    EXPECT_EQ(placed.anchorMax(), (Vector2{0.0F, 1.0F}));
    EXPECT_EQ(placed.pivot(), (Vector2{0.0F, 1.0F}));
    EXPECT_EQ(placed.anchoredPosition(), (Vector2{72.0F, -48.0F}));
    EXPECT_EQ(placed.sizeDelta(), (Vector2{900.0F, 120.0F}));

    RectTransform& atCorner = UiFactory::CreateRect("At", root);
    PlaceAt(atCorner, {1.0F, 0.0F}, {-40.0F, 30.0F}, {80.0F, 50.0F});
    EXPECT_EQ(atCorner.anchorMin(), (Vector2{1.0F, 0.0F}));
    // The pivot stays in the middle whatever the anchor, so the offset places the rect's centre.
    // Here the centre is 40 left of the bottom right corner and the rect is 80 wide, so its right
    // edge just meets the parent's.
    EXPECT_EQ(atCorner.pivot(), (Vector2{0.5F, 0.5F}));
    EXPECT_EQ(atCorner.anchoredPosition(), (Vector2{-40.0F, 30.0F}));

    RectTransform& centred = UiFactory::CreateRect("Centred", root);
    // The offset counts from the parent's centre, upwards for positive y: a height of 70 at 160
    // covers 125 to 195 above it.
    Centre(centred, {0.0F, 160.0F}, {820.0F, 70.0F});
    EXPECT_EQ(centred.anchorMax(), (Vector2{0.5F, 0.5F}));
    EXPECT_EQ(centred.pivot(), (Vector2{0.5F, 0.5F}));
    EXPECT_EQ(centred.sizeDelta(), (Vector2{820.0F, 70.0F}));
}

TEST_F(ViewKitTest, StretchFillsTheParentInsideTheInset) {
    Transform& root = Root();
    for (const float inset : {0.0F, 12.0F}) {
        RectTransform& rect = UiFactory::CreateRect("Filled", root);
        Stretch(rect, inset);
        EXPECT_EQ(rect.anchorMin(), (Vector2{0.0F, 0.0F}));
        EXPECT_EQ(rect.anchorMax(), (Vector2{1.0F, 1.0F}));
        // Offsets are measured from the parent's corners, so the upper one has to be negative to
        // point inwards. An inset of 12 in a parent 1000 wide leaves 976; an inset of 0 fills it
        // completely.
        EXPECT_EQ(rect.offsetMin(), (Vector2{inset, inset})) << inset;
        EXPECT_EQ(rect.offsetMax(), (Vector2{-inset, -inset})) << inset;
    }
}

TEST_F(ViewKitTest, LabelsTakeNoTapsAndEitherRunOnOrWrap) {
    Transform& root = Root();
    const Color amber{1.0F, 0.7F, 0.1F, 1.0F};
    Text& line = AddText("Line", root, "REWARD", 40, amber, TextAnchor::MiddleRight, true);
    // A label that accepted raycasts could take the tap meant for a button it lies on.
    EXPECT_FALSE(line.raycastTarget);
    EXPECT_EQ(line.color(), amber);
    EXPECT_EQ(line.alignment(), TextAnchor::MiddleRight);
    EXPECT_EQ(line.fontStyle(), Text::FontStyle::Bold);
    // A single-line label runs past its rect instead of breaking, so a narrow rect does not split
    // the words.
    EXPECT_EQ(line.horizontalOverflow(), Text::HorizontalWrapMode::Overflow);

    Text& wrapped = AddWrappedText("Wrapped", root, "A longer hint", 32, TextAnchor::UpperLeft);
    EXPECT_FALSE(wrapped.raycastTarget);
    // The wrapped helper takes no colour or weight: it uses the theme's text colour and the normal
    // style.
    EXPECT_EQ(wrapped.color(), UiTheme::palette().text);
    EXPECT_EQ(wrapped.alignment(), TextAnchor::UpperLeft);
    EXPECT_EQ(wrapped.fontStyle(), Text::FontStyle::Normal);
    EXPECT_EQ(wrapped.horizontalOverflow(), Text::HorizontalWrapMode::Wrap);
}

TEST_F(ViewKitTest, IconsKeepTheirAspectAndTakeNoTaps) {
    Transform& root = Root();
    const Color ink{0.2F, 0.3F, 0.4F, 1.0F};
    velmora::ui::Image& icon = AddIcon("Lock", root, UiTheme::Icon::Lock, ink);
    EXPECT_EQ(icon.sprite(), UiTheme::IconSprite(UiTheme::Icon::Lock));
    // The sprite keeps its proportions when the rect has another shape, so an icon is not squashed
    // to fit.
    EXPECT_TRUE(icon.preserveAspect());
    EXPECT_FALSE(icon.raycastTarget);
    EXPECT_EQ(icon.color(), ink);
}

}  // namespace
}  // namespace QUARVEN::UISystem
