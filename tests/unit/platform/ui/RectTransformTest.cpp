// Anchor and pivot arithmetic of rect transforms on canvases scaled from the 1920x1080 reference
// to landscape and portrait screens, with the Transform's rotation and scale.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestFixture.h"

namespace velmora::ui::test {
namespace {

struct RectCase {
    const char* name;
    int screenWidth;
    int screenHeight;
    Vector2 anchorMin;
    Vector2 anchorMax;
    Vector2 pivot;
    Vector2 anchoredPosition;
    Vector2 sizeDelta;
    // Expected bounds in screen pixels: left, top, width, height.
    Rect expected;
};

// Scales worked out by hand: 1280x720 is 2/3 of the reference; 1080x2400 follows its width,
// 1080/1920, and gives a canvas of 1920 x 4266.7 units.
const float PORTRAIT = 1080.0F / 1920.0F;

const RectCase CASES[] = {
    {"CentredAtReference",
     1920,
     1080,
     {0.5F, 0.5F},
     {0.5F, 0.5F},
     {0.5F, 0.5F},
     {0, 0},
     {300, 150},
     {810, 465, 300, 150}},
    {"CentredLandscape",
     1280,
     720,
     {0.5F, 0.5F},
     {0.5F, 0.5F},
     {0.5F, 0.5F},
     {0, 0},
     {300, 150},
     {540, 310, 200, 100}},
    {"StretchWithOffsets",
     1280,
     720,
     {0, 0},
     {1, 1},
     {0.5F, 0.5F},
     {-10, -10},
     {-40, -60},
     {10.0F * 2 / 3, 40.0F * 2 / 3, 1880.0F * 2 / 3, 1020.0F * 2 / 3}},
    {"TopRightCornerPivot",
     1280,
     720,
     {1, 1},
     {1, 1},
     {1, 1},
     {-50, -20},
     {200, 100},
     {1670.0F * 2 / 3, 20.0F * 2 / 3, 200.0F * 2 / 3, 100.0F * 2 / 3}},
    {"BottomLeftPortrait",
     1080,
     2400,
     {0, 0},
     {0, 0},
     {0, 0},
     {20, 30},
     {100, 100},
     {20 * PORTRAIT, 2400 - 130 * PORTRAIT, 100 * PORTRAIT, 100 * PORTRAIT}},
    {"TopStretchBarPortrait",
     1080,
     2400,
     {0, 1},
     {1, 1},
     {0.5F, 1},
     {0, 0},
     {0, 200},
     {0, 0, 1080, 200 * PORTRAIT}},
    {"HalfWidthColumnPortrait",
     1080,
     2400,
     {0.5F, 0},
     {1, 1},
     {0, 0},
     {0, 0},
     {0, 0},
     {540, 0, 540, 2400}},
};

class RectTransformCases : public UiTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectTransformCases, ScreenRectFollowsAnchorsPivotAndScale) {
    const RectCase& c = GetParam();
    Screen::SetSize(c.screenWidth, c.screenHeight);
    Canvas& canvas = UiFactory::CreateCanvas();
    RectTransform& rect = UiFactory::CreateRect("Box", canvas.transform());
    rect.SetAnchors(c.anchorMin, c.anchorMax);
    rect.SetPivot(c.pivot);
    rect.SetAnchoredPosition(c.anchoredPosition);
    rect.SetSizeDelta(c.sizeDelta);
    const Rect screen = rect.screenRect();
    EXPECT_NEAR(screen.x, c.expected.x, 0.05F);
    EXPECT_NEAR(screen.y, c.expected.y, 0.05F);
    EXPECT_NEAR(screen.width, c.expected.width, 0.05F);
    EXPECT_NEAR(screen.height, c.expected.height, 0.05F);
}

INSTANTIATE_TEST_SUITE_P(Table, RectTransformCases, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasScalerTest, ScaleIsTheLogAverageOfWidthAndHeightRatios) {
    const struct {
        Vector2 screen;
        float scale;
    } cases[] = {{{1920, 1080}, 1.0F},
                 {{1280, 720}, 2.0F / 3.0F},
                 {{1080, 2400}, std::sqrt(1.25F)},
                 {{3840, 1080}, std::sqrt(2.0F)},
                 {{960, 1080}, std::sqrt(0.5F)}};
    for (const auto& c : cases) {
        EXPECT_NEAR(CanvasScaler::ScaleWithScreenSize(c.screen, {1920, 1080}, 0.5F), c.scale, 1e-4F)
            << c.screen.x << "x" << c.screen.y;
    }
    EXPECT_NEAR(CanvasScaler::ScaleWithScreenSize({1080, 2400}, {1920, 1080}, 0.0F),
                1080.0F / 1920.0F, 1e-5F);
}

// The default rule keeps the whole 1920x1080 design on the screen: 4:3 follows the width, 20:9
// the height, so the canvas is at least the reference in both directions.
TEST_F(UiTest, TheDefaultScalerKeepsTheReferenceOnEveryAspect) {
    const struct {
        int width;
        int height;
        Vector2 canvas;
    } cases[] = {{1024, 768, {1920, 1440}},
                 {1280, 720, {1920, 1080}},
                 {2400, 1080, {2400, 1080}},
                 {1080, 2400, {1920, 4266.67F}},
                 {3840, 2160, {1920, 1080}}};
    Canvas& canvas = UiFactory::CreateCanvas();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        EXPECT_NEAR(canvas.canvasSize().x, c.canvas.x, 0.05F);
        EXPECT_NEAR(canvas.canvasSize().y, c.canvas.y, 0.05F);
        EXPECT_GE(canvas.canvasSize().x, 1920.0F - 0.01F);
        EXPECT_GE(canvas.canvasSize().y, 1080.0F - 0.01F);
    }
    // The blend is still there for a canvas that asks for it.
    auto& scaler = *canvas.GetComponent<CanvasScaler>();
    scaler.screenMatchMode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    Screen::SetSize(1024, 768);
    EXPECT_NEAR(canvas.scaleFactor(), std::sqrt((1024.0F / 1920.0F) * (768.0F / 1080.0F)), 1e-4F);
}

TEST_F(UiTest, RectFollowsItsParentAndTheTransformsRotationAndScale) {
    Screen::SetSize(1920, 1080);
    Canvas& canvas = UiFactory::CreateCanvas();
    RectTransform& parent = UiFactory::CreateRect("Parent", canvas.transform());
    parent.SetSizeDelta({400, 200});
    RectTransform& child = UiFactory::CreateRect("Child", parent.transform());
    child.SetAnchors({1, 1}, {1, 1});
    child.SetSizeDelta({40, 20});
    // The child's centre sits on the parent's top-right corner: canvas (1160, 640).
    EXPECT_NEAR(child.worldRect().center().x, 1160, 0.01F);
    EXPECT_NEAR(child.worldRect().center().y, 640, 0.01F);

    // A quarter turn of the parent carries the corner to (860, 740) and turns the child upright.
    parent.transform().SetLocalEulerAngles({0, 0, 90});
    const Rect turned = child.worldRect();
    EXPECT_NEAR(turned.center().x, 860, 0.01F);
    EXPECT_NEAR(turned.center().y, 740, 0.01F);
    EXPECT_NEAR(turned.width, 20, 0.01F);
    EXPECT_NEAR(turned.height, 40, 0.01F);

    // Scale grows the rect about its own pivot; the rect in local units stays the same.
    parent.transform().SetLocalEulerAngles({0, 0, 0});
    child.transform().SetLocalScale({2, 2, 1});
    EXPECT_NEAR(child.worldRect().width, 80, 0.01F);
    EXPECT_NEAR(child.rect().width, 40, 0.01F);

    // Moving the parent moves the child with it, through the cache.
    parent.SetAnchoredPosition({100, 0});
    EXPECT_NEAR(child.worldRect().center().x, 1260, 0.01F);
    Vector2 local;
    ASSERT_TRUE(child.ScreenPointToLocalPoint(child.LocalToScreen({5, -3}), local));
    EXPECT_NEAR(local.x, 5, 0.01F);
    EXPECT_NEAR(local.y, -3, 0.01F);
}

TEST_F(UiTest, ScreenSizeChangeRescalesEveryRect) {
    Canvas& canvas = UiFactory::CreateCanvas();
    RectTransform& rect = UiFactory::CreateRect("Box", canvas.transform());
    rect.SetSizeDelta({300, 150});
    EXPECT_NEAR(rect.screenRect().width, 200, 0.01F);
    Screen::SetSize(1920, 1080);
    EXPECT_NEAR(rect.screenRect().width, 300, 0.01F);
    EXPECT_NEAR(canvas.canvasSize().x, 1920, 0.01F);
}

}  // namespace
}  // namespace velmora::ui::test
