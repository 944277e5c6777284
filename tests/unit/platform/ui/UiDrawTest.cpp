// Drawing offscreen: a canvas with a coloured image and a label renders where its rects are, a
// radial fill covers only its share of the circle, and sprites drawn from the shared atlas show
// nothing of their neighbours there.
#include <gtest/gtest.h>

#include <epoxy/gl.h>  // glClear for a known background

#include "UiTestFixture.h"
#include "platform/render/Capture.h"
#include "platform/render/GpuContext.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ScreenSurface.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace velmora::ui::test {
namespace {

constexpr int WIDTH = 480;
constexpr int HEIGHT = 270;

GpuContextResult& SharedContext() {
    static GpuContextResult result = GpuContext::CreateOffscreen();
    return result;
}

class UiDrawTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GpuContextResult& context = SharedContext();
        if (!context) {
            GTEST_SKIP() << "no offscreen OpenGL ES 3 context: " << context.error;
        }
        context.context->MakeCurrent();
        Screen::SetSize(WIDTH, HEIGHT);
        target = RenderTarget::Create(WIDTH, HEIGHT);
        ASSERT_NE(target, nullptr);
        canvas = &UiFactory::CreateCanvas();
    }
    velmora::Image Render() {
        target->Bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The frame's Render phase draws into the surface the frame is presented on.
        {
            const PresentedFrame presented(ScreenSurface::Offscreen(*target));
            Frame();
        }
        target->Bind();
        return Capture();
    }
    // Pixels inside a screen rect brighter than the background.
    static int LitPixels(const velmora::Image& image, const Rect& area) {
        int lit = 0;
        for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y) {
            for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x) {
                const auto pixel = image.At(x, y);
                lit += pixel[0] + pixel[1] + pixel[2] > 200 ? 1 : 0;
            }
        }
        return lit;
    }

    std::unique_ptr<RenderTarget> target;
    Canvas* canvas = nullptr;
};

TEST_F(UiDrawTest, AnImageAndALabelRenderInsideTheirRects) {
    Image& swatch = UiFactory::CreateImage("Swatch", canvas->transform(), Color{1, 0, 0, 1});
    Place(swatch.rectTransform(), {480, 540}, {600, 600});
    Text& label = UiFactory::CreateText("Label", canvas->transform(), "HELLO", 96);
    Place(label.rectTransform(), {1400, 540}, {800, 200});
    const velmora::Image image = Render();

    const Rect swatchRect = swatch.rectTransform().screenRect();
    const auto center =
        image.At(static_cast<int>(swatchRect.center().x), static_cast<int>(swatchRect.center().y));
    EXPECT_GE(center[0], 250);
    EXPECT_LE(center[1], 5);
    EXPECT_LE(center[2], 5);
    const Rect labelRect = label.rectTransform().screenRect();
    const int inLabel = LitPixels(image, labelRect);
    EXPECT_GT(inLabel, 100);
    // Nothing is drawn between the two.
    EXPECT_EQ(LitPixels(image, Rect{swatchRect.xMax() + 2, 0,
                                    labelRect.xMin() - swatchRect.xMax() - 4, HEIGHT}),
              0);
    EXPECT_GE(UiSystem::lastDrawStats().graphics, 2);

    // Changing the text redraws it: an empty label leaves its rect dark.
    label.SetText("");
    EXPECT_EQ(LitPixels(Render(), labelRect), 0);
}

TEST_F(UiDrawTest, ARadialFillCoversItsShareClockwiseFromTheTop) {
    Image& dial = UiFactory::CreateImage("Dial", canvas->transform(), Color::White);
    Place(dial.rectTransform(), {960, 540}, {800, 800});
    dial.SetType(Image::Type::Filled);
    dial.SetFillMethod(Image::FillMethod::Radial360);
    dial.SetFillOrigin(Image::FillOrigin::Top);
    dial.SetFillAmount(0.375F);
    const velmora::Image image = Render();
    const Rect rect = dial.rectTransform().screenRect();
    const auto lit = [&](float fx, float fy) {
        const auto pixel = image.At(static_cast<int>(rect.x + fx * rect.width),
                                    static_cast<int>(rect.y + fy * rect.height));
        return pixel[0] > 128;
    };
    // A full quarter (top right), half of the next (the upper half of the bottom right), no more.
    EXPECT_TRUE(lit(0.75F, 0.25F));
    EXPECT_TRUE(lit(0.9F, 0.6F));
    EXPECT_FALSE(lit(0.6F, 0.9F));
    EXPECT_FALSE(lit(0.25F, 0.75F));
    EXPECT_FALSE(lit(0.25F, 0.25F));
}

std::shared_ptr<Sprite> Solid(const std::string& name, std::uint8_t r, std::uint8_t g, int side) {
    auto pixels = std::make_shared<velmora::Image>();
    pixels->width = side;
    pixels->height = side;
    for (int i = 0; i < side * side; ++i) {
        pixels->pixels.insert(pixels->pixels.end(), {r, g, 0, 255});
    }
    return Sprite::Create(name, pixels);
}

TEST_F(UiDrawTest, AtlasSpritesAndTextDrawInOneCallWithoutBleedingIntoEachOther) {
    // Packed side by side; stretched far, so filtering at their edges reads the atlas around them.
    Image& red = UiFactory::CreateImage("Red", canvas->transform(), Color::White);
    red.SetSprite(Solid("red", 255, 0, 4));
    Place(red.rectTransform(), {400, 540}, {500, 500});
    Image& green = UiFactory::CreateImage("Green", canvas->transform(), Color::White);
    green.SetSprite(Solid("green", 0, 255, 4));
    Place(green.rectTransform(), {1000, 540}, {500, 500});
    Text& label = UiFactory::CreateText("Label", canvas->transform(), "HELLO", 96);
    Place(label.rectTransform(), {1600, 540}, {500, 200});
    const velmora::Image image = Render();

    EXPECT_EQ(UiSystem::lastDrawStats().drawCalls, 1);
    EXPECT_GT(LitPixels(image, label.rectTransform().screenRect()), 0);
    for (const auto& [graphic, channel] : {std::pair{&red, 1}, std::pair{&green, 0}}) {
        const Rect area = graphic->rectTransform().screenRect();
        int bled = 0;
        for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y) {
            for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x) {
                bled += image.At(x, y)[static_cast<std::size_t>(channel)] > 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(bled, 0) << graphic->gameObject().name;
    }
}

}  // namespace
}  // namespace velmora::ui::test
