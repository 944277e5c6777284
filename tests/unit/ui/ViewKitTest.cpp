// The shared view helpers: where a view canvas goes, and how a placeholder is filled.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiFactory.h"
#include "ui/ViewKit.h"
#include "unit/platform/ui/UiTestFixture.h"

namespace QUARVEN::UISystem {
namespace {

using velmora::Transform;
using velmora::ui::UiFactory;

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

TEST_F(ViewKitTest, APlaceholderIsFilledOnceAndATextWithoutOneIsKept) {
    struct Case {
        std::string text;
        const char* expected;
    };
    for (Case c : {Case{"Level {level} of 24", "Level 7 of 24"},
                   Case{"{level}/{level}", "7/{level}"}, Case{"No number", "No number"}}) {
        FillPlaceholder(c.text, "{level}", "7");
        EXPECT_EQ(c.text, c.expected);
    }
}

}  // namespace
}  // namespace QUARVEN::UISystem
