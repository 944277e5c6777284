// A frame drawn again after the GL context was lost and a new one made (a headless host replaced,
// as between test cases; a phone app back from the background) shows the same picture: a
// material's texture, a finish pattern, a sprite and a text are made again from their pixels, a
// camera's target at its size, and no name of the lost context is bound in the new one.
#include <gtest/gtest.h>

#include <algorithm>  // std::max
#include <cstdint>
#include <cstdlib>  // std::abs
#include <memory>
#include <vector>

#include "garage/PatternTexture.h"
#include "platform/host/HeadlessHost.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "unit/platform/ui/ScreenshotProbe.h"

namespace {

using velmora::Color;
using velmora::GameObject;
using velmora::Vector2;
using velmora::Vector3;
using velmora::ui::test::Pixel;

constexpr int WIDTH = 192;
constexpr int HEIGHT = 128;

const Pixel RED{255, 0, 0, 255};
const Pixel GREEN{0, 255, 0, 255};
const Pixel BLUE{0, 0, 255, 255};
const Pixel YELLOW{255, 255, 0, 255};
const Pixel MAGENTA{255, 0, 255, 255};
const Pixel CYAN{0, 255, 255, 255};
const Pixel ORANGE{255, 128, 0, 255};
const Pixel PURPLE{128, 0, 255, 255};
const Pixel WHITE{255, 255, 255, 255};

velmora::Image Picture(int width, int height, const std::vector<Pixel>& texels) {
    velmora::Image image;
    image.width = width;
    image.height = height;
    for (const Pixel& texel : texels) {
        image.pixels.insert(image.pixels.end(), texel.begin(), texel.end());
    }
    return image;
}

int Near(const velmora::Image& image, const Pixel& color) {
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const auto pixel = image.At(x, y);
            int distance = 0;
            for (std::size_t i = 0; i < 3; ++i) {
                distance = std::max(distance, std::abs(int(pixel[i]) - int(color[i])));
            }
            count += distance <= 24 ? 1 : 0;
        }
    }
    return count;
}

class ContextLossTest : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::RenderSettings::Reset();
        velmora::Application::SetQualityLevel(0);
        host = std::make_unique<velmora::HeadlessHost>(runtime, WIDTH, HEIGHT);
    }

    void TearDown() override {
        host.reset();
        velmora::RenderSettings::Reset();
        velmora::Screen::SetSize(1280, 720);
    }

    // An unlit square on the ground at x, seen from above.
    static void Square(float x, std::shared_ptr<const velmora::Texture> texture) {
        auto material = std::make_shared<velmora::Material>(velmora::Material::ShaderKind::Unlit);
        material->SetTexture("_MainTex", std::move(texture));
        GameObject& object = GameObject::Create("Square");
        object.transform().SetLocalPosition({x, 0.0F, 0.0F});
        object.AddComponent<velmora::MeshFilter>().SetSharedMesh(
            std::make_shared<const velmora::Mesh>(velmora::MeshBuilder::Plane({1.4F, 1.4F})));
        object.AddComponent<velmora::MeshRenderer>().SetSharedMaterial(std::move(material));
    }

    static void Place(velmora::ui::RectTransform& rect, Vector2 center, Vector2 size) {
        rect.SetAnchors(Vector2::Zero, Vector2::Zero);
        rect.SetPivot({0.5F, 0.5F});
        rect.SetAnchoredPosition(center);
        rect.SetSizeDelta(size);
    }

    velmora::ui::test::Screenshot Shot(const char* name) {
        return velmora::ui::test::CaptureNextFrame(*host, name);
    }

    velmora::Runtime runtime;
    std::unique_ptr<velmora::HeadlessHost> host;
};

TEST_F(ContextLossTest, TexturesSpritesAndTextsDrawTheSameInTheNextContext) {
    GameObject& eye = GameObject::Create("Camera");
    eye.transform().SetPositionAndRotation({0.0F, 5.0F, 0.0F},
                                           velmora::Quaternion::Euler({90.0F, 0.0F, 0.0F}));
    velmora::Camera& camera = eye.AddComponent<velmora::Camera>();
    camera.clearFlags = velmora::Camera::ClearFlags::SolidColor;
    camera.backgroundColor = {0.0F, 0.0F, 0.0F, 1.0F};
    camera.orthographic = true;
    camera.orthographicSize = 2.0F;

    velmora::SamplerSettings sharp;
    sharp.filter = velmora::SamplerSettings::Filter::Nearest;
    const velmora::Image quarters = Picture(2, 2, {RED, GREEN, BLUE, YELLOW});
    Square(-1.6F, velmora::Texture::FromPixels(2, 2, quarters.pixels, sharp));
    // Blocks of four texels, so that filtering leaves their middles pure.
    std::vector<Pixel> checker;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            checker.push_back((x < 4) == (y < 4) ? MAGENTA : CYAN);
        }
    }
    const PatternTexture pattern(Picture(8, 8, checker));
    Square(1.6F, pattern.Texture());
    // A camera that only clears its target, shown on a square in the middle. A target is made in a
    // context, which the host makes with its first drawn frame.
    const velmora::ui::test::Screenshot first = Shot("context-loss-first.png");
    if (!first.image) {
        GTEST_SKIP() << first.skipReason;
    }
    GameObject& mirror = GameObject::Create("Mirror");
    velmora::Camera& mirrorCamera = mirror.AddComponent<velmora::Camera>();
    mirrorCamera.clearFlags = velmora::Camera::ClearFlags::SolidColor;
    mirrorCamera.backgroundColor = {128.0F / 255.0F, 0.0F, 1.0F, 1.0F};
    mirrorCamera.cullingMask = 0;
    mirrorCamera.targetTexture = velmora::RenderTarget::Create(8, 8);
    ASSERT_NE(mirrorCamera.targetTexture, nullptr);
    Square(0.0F, mirrorCamera.targetTexture->ColorTexture());

    velmora::ui::Canvas& canvas = velmora::ui::UiFactory::CreateCanvas();
    velmora::ui::Image& badge =
        velmora::ui::UiFactory::CreateImage("Badge", canvas.transform(), Color::White);
    badge.SetSprite(velmora::ui::Sprite::Create(
        "Orange", std::make_shared<const velmora::Image>(Picture(1, 1, {ORANGE}))));
    Place(badge.rectTransform(), {960.0F, 900.0F}, {300.0F, 240.0F});
    velmora::ui::Text& label =
        velmora::ui::UiFactory::CreateText("Label", canvas.transform(), "Ag", 220);
    Place(label.rectTransform(), {960.0F, 180.0F}, {600.0F, 300.0F});

    const velmora::ui::test::Screenshot before = Shot("context-loss-before.png");
    ASSERT_TRUE(before.image.has_value()) << before.skipReason;
    for (const Pixel& color : {RED, GREEN, BLUE, YELLOW, MAGENTA, CYAN, ORANGE, PURPLE, WHITE}) {
        EXPECT_GT(Near(*before.image, color), 20)
            << "colour " << int(color[0]) << "," << int(color[1]) << "," << int(color[2])
            << " is missing before the loss";
    }

    // The old host raises the loss and destroys its context; the new one makes another.
    host.reset();
    host = std::make_unique<velmora::HeadlessHost>(runtime, WIDTH, HEIGHT);
    const velmora::ui::test::Screenshot after = Shot("context-loss-after.png");
    ASSERT_TRUE(after.image.has_value()) << after.skipReason;
    ASSERT_EQ(after.image->width, before.image->width);
    ASSERT_EQ(after.image->height, before.image->height);
    int differing = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            differing += before.image->At(x, y) != after.image->At(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
