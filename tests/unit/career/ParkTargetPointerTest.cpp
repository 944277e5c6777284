// Where the way to the active bay is shown: the bay's own arrow while it projects into the free
// part of the screen, else a pointer at the free area's edge turned towards it, for points behind
// the top right buttons, off each edge, and behind the camera; and the pointer the view is built
// with.
#include "career/ParkTargetPointer.h"

#include <gtest/gtest.h>

#include <cmath>  // std::nanf

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

namespace {

using velmora::Vector2;
using velmora::Vector3;

// A 1920x1080 screen without its top 240 and bottom 320 pixels and 200 at each side.
const velmora::ui::Rect FREE{200.0F, 240.0F, 1520.0F, 520.0F};

TEST(ParkTargetPointerTest, APointInTheFreeAreaStaysAndAnyOtherIsClampedToItsEdgeFacingIt) {
    const struct {
        const char* name;
        Vector3 screenPoint;
        bool inside;
        Vector2 position;
        float angle;
    } cases[] = {
        {"on screen", {900.0F, 600.0F, 12.0F}, true, {900.0F, 600.0F}, -90.0F},
        // From the centre (960, 500) up and to the right: the top edge comes first.
        {"behind the top right buttons",
         {1800.0F, 80.0F, 12.0F},
         false,
         {1480.0F, 240.0F},
         26.565F},
        {"off the left edge", {-300.0F, 500.0F, 12.0F}, false, {200.0F, 500.0F}, 180.0F},
        {"off the right edge", {2500.0F, 500.0F, 12.0F}, false, {1720.0F, 500.0F}, 0.0F},
        {"off the top edge", {960.0F, -200.0F, 12.0F}, false, {960.0F, 240.0F}, 90.0F},
        {"off the bottom edge", {960.0F, 1400.0F, 12.0F}, false, {960.0F, 760.0F}, -90.0F},
        {"under the bottom controls", {400.0F, 1000.0F, 3.0F}, false, {668.8F, 760.0F}, -138.2397F},
        // Behind the camera the projection is mirrored through the centre: the way is the other
        // one.
        {"behind the camera, projected right",
         {1160.0F, 500.0F, -5.0F},
         false,
         {200.0F, 500.0F},
         180.0F},
        {"behind the camera, projected inside",
         {960.0F, 600.0F, -5.0F},
         false,
         {960.0F, 240.0F},
         90.0F},
        {"straight behind the camera", {960.0F, 500.0F, -5.0F}, false, {960.0F, 760.0F}, -90.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ParkTargetPointer::Placement placement =
            ParkTargetPointer::Place(c.screenPoint, FREE);
        EXPECT_EQ(placement.inside, c.inside);
        EXPECT_NEAR(placement.position.x, c.position.x, 0.05F);
        EXPECT_NEAR(placement.position.y, c.position.y, 0.05F);
        if (!c.inside) {
            EXPECT_NEAR(placement.angleDegrees, c.angle, 0.01F);
        }
        // Never outside the free area, so never behind the buttons.
        EXPECT_GE(placement.position.x, FREE.xMin() - 0.01F);
        EXPECT_LE(placement.position.x, FREE.xMax() + 0.01F);
        EXPECT_GE(placement.position.y, FREE.yMin() - 0.01F);
        EXPECT_LE(placement.position.y, FREE.yMax() + 0.01F);
    }
}

TEST(ParkTargetPointerTest, APointThatIsNoNumberLeavesThePointerInTheMiddle) {
    const ParkTargetPointer::Placement placement =
        ParkTargetPointer::Place({std::nanf(""), 10.0F, 5.0F}, FREE);
    EXPECT_FALSE(placement.inside);
    EXPECT_NEAR(placement.position.x, 960.0F, 0.01F);
    EXPECT_NEAR(placement.position.y, 500.0F, 0.01F);
}

// A pointer left unbound would never show, and the bay's arrow would stay hidden behind the
// controls.
TEST(ParkTargetPointerTest, TheViewGetsItsDescribedPointerHiddenUntilABayIsOutOfSight) {
    velmora::Runtime runtime;
    velmora::ui::Canvas& view = velmora::ui::UiFactory::CreateCanvas("DrivingView");
    const ParkTargetPointer& built = ParkTargetPointer::Build(view.transform());
    ASSERT_TRUE(built.pointer);
    EXPECT_EQ(built.pointer->gameObject().name, "Bay Pointer");
    EXPECT_EQ(built.pointer->transform().parent(), &view.transform());
    EXPECT_FALSE(built.pointer->gameObject().activeSelf());
}

}  // namespace
