// The HSV colour picker: the colour at each point of the square and bar and the way back from a
// colour to its point, and real fingers on a picker laid out on a 1280x720 screen: a press on the
// square, a drag past its corner, a press on the hue bar, and a grey that keeps the hue shown.
#include "platform/ui/ColorPicker.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "unit/platform/ui/UiTestFixture.h"

namespace velmora::ui {
namespace {

constexpr float EPSILON = 1e-4F;

void ExpectColour(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, EPSILON);
    EXPECT_NEAR(actual.g, expected.g, EPSILON);
    EXPECT_NEAR(actual.b, expected.b, EPSILON);
    EXPECT_NEAR(actual.a, expected.a, EPSILON);
}

TEST(ColorPickerMapping, EachPointOfTheSquareAndBarIsOneColourAndBack) {
    struct Case {
        float hue;
        Vector2 point;
        Color colour;
        // Greys and black have no hue, black no saturation either: only the colour is checked.
        bool reversible;
    };
    const Case cases[] = {
        {0.0F, {1.0F, 1.0F}, {1.0F, 0.0F, 0.0F}, true},
        {1.0F / 6.0F, {1.0F, 1.0F}, {1.0F, 1.0F, 0.0F}, true},
        {1.0F / 3.0F, {1.0F, 1.0F}, {0.0F, 1.0F, 0.0F}, true},
        {0.5F, {0.5F, 1.0F}, {0.5F, 1.0F, 1.0F}, true},
        {2.0F / 3.0F, {1.0F, 0.5F}, {0.0F, 0.0F, 0.5F}, true},
        {0.9F, {0.25F, 0.8F}, Color::HSVToRGB(0.9F, 0.25F, 0.8F), true},
        {0.3F, {0.0F, 1.0F}, {1.0F, 1.0F, 1.0F}, false},
        {0.3F, {0.0F, 0.4F}, {0.4F, 0.4F, 0.4F}, false},
        {0.7F, {0.6F, 0.0F}, {0.0F, 0.0F, 0.0F}, false},
        // Outside the square is its edge.
        {0.0F, {1.5F, -0.2F}, {0.0F, 0.0F, 0.0F}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "hue " << c.hue << " at " << c.point.x << ", " << c.point.y);
        ExpectColour(ColorPicker::ColorAt(c.hue, c.point), c.colour);
        if (!c.reversible) {
            continue;
        }
        EXPECT_NEAR(ColorPicker::HueOf(c.colour), c.hue, EPSILON);
        const Vector2 back = ColorPicker::SquarePointOf(c.colour);
        EXPECT_NEAR(back.x, c.point.x, EPSILON);
        EXPECT_NEAR(back.y, c.point.y, EPSILON);
    }
    EXPECT_FLOAT_EQ(ColorPicker::ColorAt(0.2F, {0.5F, 0.5F}, 0.3F).a, 0.3F);
}

class ColorPickerTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas& canvas = UiFactory::CreateCanvas();
        picker = &ColorPicker::Create("Color Picker", canvas.transform());
        Place(*picker->GetComponent<RectTransform>(), {960.0F, 540.0F}, {600.0F, 500.0F});
        picker->onValueChanged.Add([this](const Color& colour) { raised.push_back(colour); });
        Frame();
    }

    // A point of a part, 0..1 each way from its bottom left, in screen pixels (y down).
    static Vector2 PointOf(const RectTransform& part, Vector2 fraction) {
        const Rect r = part.screenRect();
        return {r.x + r.width * fraction.x, r.y + r.height * (1.0F - fraction.y)};
    }

    ColorPicker* picker = nullptr;
    std::vector<Color> raised;
};

TEST_F(ColorPickerTest, AFingerOnTheSquarePicksSaturationAndValueInTheShownHue) {
    picker->SetCurrentColorWithoutNotify(Color::HSVToRGB(0.5F, 1.0F, 1.0F));
    EXPECT_TRUE(raised.empty());
    Press(PointOf(*picker->square(), {0.25F, 0.75F}));
    ASSERT_EQ(raised.size(), 1U);
    ExpectColour(raised.back(), ColorPicker::ColorAt(0.5F, {0.25F, 0.75F}));
    EXPECT_NEAR(picker->saturation(), 0.25F, 0.01F);
    EXPECT_NEAR(picker->value(), 0.75F, 0.01F);

    // Dragged past the top right corner: full saturation and value, and the drag stays with the
    // square even over the hue bar.
    Move(PointOf(*picker->hueBar(), {0.5F, 1.4F}));
    Release(PointOf(*picker->hueBar(), {0.5F, 1.4F}));
    EXPECT_NEAR(picker->hue(), 0.5F, EPSILON);
    ExpectColour(picker->CurrentColor(), {0.0F, 1.0F, 1.0F, 1.0F});
    ExpectColour(picker->preview()->color(), {0.0F, 1.0F, 1.0F, 1.0F});
}

TEST_F(ColorPickerTest, AFingerOnTheBarChangesOnlyTheHue) {
    picker->SetCurrentColorWithoutNotify({0.5F, 0.25F, 0.25F, 0.8F});
    Tap(PointOf(*picker->hueBar(), {0.5F, 1.0F / 3.0F}));
    ASSERT_FALSE(raised.empty());
    EXPECT_NEAR(picker->hue(), 1.0F / 3.0F, 0.01F);
    EXPECT_NEAR(picker->saturation(), 0.5F, EPSILON);
    EXPECT_NEAR(picker->value(), 0.5F, EPSILON);
    EXPECT_NEAR(raised.back().a, 0.8F, EPSILON);
    EXPECT_GT(raised.back().g, raised.back().r);
}

TEST_F(ColorPickerTest, AGreyKeepsTheHueTheBarShows) {
    picker->SetCurrentColor(Color::HSVToRGB(0.6F, 1.0F, 1.0F));
    picker->SetCurrentColor({0.3F, 0.3F, 0.3F, 1.0F});
    EXPECT_NEAR(picker->hue(), 0.6F, EPSILON);
    EXPECT_EQ(raised.size(), 2U);
    ExpectColour(picker->CurrentColor(), {0.3F, 0.3F, 0.3F, 1.0F});
    // Saturation brought back on the square shows that hue again.
    Tap(PointOf(*picker->square(), {1.0F, 1.0F}));
    ExpectColour(picker->CurrentColor(), Color::HSVToRGB(0.6F, 1.0F, 1.0F));
}

}  // namespace
}  // namespace velmora::ui
