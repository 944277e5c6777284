// The forward renderer, checked on read-back pixels: coverage and clear colour, render targets
// and render-to-texture, metal against rough highlights, shadows by quality level, fog, point
// and spot lights, sky swapping, transparency order and state-ordered drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "RenderTestContext.h"
#include "platform/render/AllocationCounter.h"
#include "platform/render/Capture.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Log.h"

namespace velmora {
namespace {

using testing::ColorDistance;
using testing::Luminance;
using testing::Rgba;

// Draws small scenes into a 64 x 64 offscreen target and judges the renderer by the pixels read
// back and by its draw statistics. A test fills a RenderFrame from one of two fixed cameras or its
// own, Draw renders and captures it, and colours or luminances at chosen pixels are compared with
// values worked out from the scene. Frames refer to meshes, materials and targets by plain
// pointer, so these must outlive the render call. The renderer is kept for a whole test, so a
// quality level set once applies to the frames after it.
constexpr int SIZE = 64;

class RendererTest : public testing::RenderTest {
protected:
    void SetUp() override {
        testing::RenderTest::SetUp();
        // A skip in the base SetUp returns from that function only. Without this check the code
        // below would create GPU objects with no context.
        if (IsSkipped()) {
            return;
        }
        renderer = Renderer::Create();
        ASSERT_NE(renderer, nullptr);
        target = RenderTarget::Create(SIZE, SIZE);
        ASSERT_NE(target, nullptr);
        // Unit sizes let an item's scale be read directly as its size in metres: Scale({4, 2, 1})
        // is a box 4 m wide and 2 m high.
        box = GpuMesh::Upload(MeshBuilder::Box({1, 1, 1}));
        ground = GpuMesh::Upload(MeshBuilder::Plane({40, 40}));
        ASSERT_TRUE(box && ground);
    }

    // Orthographic, looking down -Z from z = 10 at an 8 x 8 m window: a world unit is 8 pixels
    // and the origin is the image centre.
    RenderFrame FrontFrame() const {
        RenderFrame frame;
        frame.camera.view = Matrix4x4::LookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
        frame.camera.projection = Matrix4x4::Ortho(-4, 4, -4, 4, 0.1f, 100);
        frame.camera.clearColor = {0.1f, 0.2f, 0.3f, 1};
        frame.camera.target = target.get();
        return frame;
    }

    // Orthographic, looking straight down at the ground around the origin.
    RenderFrame TopFrame() const {
        RenderFrame frame = FrontFrame();
        frame.camera.view = Matrix4x4::LookAt({0, 20, 0}, {0, 0, 0}, {0, 0, -1});
        return frame;
    }

    // Capture is given no target here, so it has to follow the render directly. The test that
    // draws into a target of its own names that target when capturing.
    Image Draw(const RenderFrame& frame) {
        renderer->Render(frame);
        return Capture();
    }

    // Members are destroyed in reverse order, so the meshes and the target go before the renderer.
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<RenderTarget> target;
    std::unique_ptr<GpuMesh> box;
    std::unique_ptr<GpuMesh> ground;
};

Rgba Bytes(const Color& c) {
    return {std::uint8_t(c.r * 255 + 0.5f), std::uint8_t(c.g * 255 + 0.5f),
            std::uint8_t(c.b * 255 + 0.5f), std::uint8_t(c.a * 255 + 0.5f)};
}

TEST_F(RendererTest, UnlitBoxCoversItsPixelsAtEveryQualityLevel) {
    Material red(Material::ShaderKind::Unlit);
    red.SetColor("_Color", {1, 0, 0, 1});
    RenderFrame frame = FrontFrame();
    // 4 x 2 m: pixels 16..47 across, 24..39 down.
    frame.items.push_back({box.get(), &red, Matrix4x4::Scale({4, 2, 1})});
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE("quality " + std::to_string(level));
        renderer->SetQualityLevel(level);
        const Image image = Draw(frame);
        ASSERT_EQ(image.width, SIZE);
        ASSERT_EQ(image.height, SIZE);
        int covered = 0;
        for (int y = 0; y < SIZE; ++y) {
            for (int x = 0; x < SIZE; ++x) {
                const bool inside = x >= 16 && x < 48 && y >= 24 && y < 40;
                const bool edge = (x >= 14 && x < 18) || (x >= 46 && x < 50) ||
                                  (y >= 22 && y < 26) || (y >= 38 && y < 42);
                if (edge) {
                    continue;
                }
                const Rgba expected =
                    inside ? Rgba{255, 0, 0, 255} : Bytes(frame.camera.clearColor);
                ASSERT_LE(ColorDistance(image.At(x, y), expected), 1) << x << "," << y;
                covered += inside;
            }
        }
        EXPECT_GT(covered, 300);
    }
}

TEST_F(RendererTest, RenderTargetOfAnySizeRendersAndFeedsAnotherPass) {
    const auto minimap = RenderTarget::Create(37, 23);
    ASSERT_NE(minimap, nullptr);
    Material green(Material::ShaderKind::Unlit);
    green.SetColor("_Color", {0, 1, 0, 1});
    RenderFrame first = FrontFrame();
    first.camera.target = minimap.get();
    first.camera.clearColor = {0, 0, 1, 1};
    // The box covers the left half of the 8 m window.
    first.items.push_back(
        {box.get(), &green, Matrix4x4::Translate({-2, 0, 0}) * Matrix4x4::Scale({4, 10, 1})});
    renderer->Render(first);
    const Image small = Capture(*minimap);
    ASSERT_EQ(small.width, 37);
    ASSERT_EQ(small.height, 23);
    EXPECT_LE(ColorDistance(small.At(5, 11), {0, 255, 0, 255}), 1);
    EXPECT_LE(ColorDistance(small.At(31, 11), {0, 0, 255, 255}), 1);

    // Its colour texture shows the same picture, left side left, on a quad in the next pass.
    Material screen(Material::ShaderKind::Unlit);
    screen.SetTexture("_MainTex", minimap->ColorTexture());
    RenderFrame second = FrontFrame();
    second.items.push_back({box.get(), &screen, Matrix4x4::Scale({8, 8, 1})});
    const Image image = Draw(second);
    EXPECT_LE(ColorDistance(image.At(10, 32), {0, 255, 0, 255}), 1);
    EXPECT_LE(ColorDistance(image.At(54, 32), {0, 0, 255, 255}), 1);
}

// Luminance of every pixel well inside the sphere's outline (radius 24 pixels at the centre).
std::vector<float> SphereDisc(const Image& image) {
    std::vector<float> values;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            // Measures from pixel centres; the image centre at 32 lies between pixels 31 and 32.
            const float dx = x + 0.5f - 32.0f, dy = y + 0.5f - 32.0f;
            // The limit of 22 leaves two pixels to the outline, which keeps the background and
            // blended rim out of the averages and peaks.
            if (dx * dx + dy * dy < 22.0f * 22.0f) {
                values.push_back(Luminance(image.At(x, y)));
            }
        }
    }
    return values;
}

TEST_F(RendererTest, ChromeAndMatteSpheresHaveDifferentHighlights) {
    const auto sphere = GpuMesh::Upload(MeshBuilder::RoundedBox({6, 6, 6}, 3.0f, 12));
    ASSERT_NE(sphere, nullptr);
    Material chrome(Material::ShaderKind::Standard);
    chrome.SetColor("_Color", {0.8f, 0.8f, 0.8f, 1});
    chrome.SetFloat("_Metallic", 1.0f);
    chrome.SetFloat("_Glossiness", 0.85f);
    Material matte = chrome;
    matte.SetFloat("_Metallic", 0.0f);
    matte.SetFloat("_Glossiness", 0.2f);

    auto disc = [&](const Material& material) {
        RenderFrame frame = FrontFrame();
        frame.sun.direction = {-0.3f, -0.2f, -1.0f};
        frame.sun.shadows = false;
        frame.ambient = {0.05f, 0.05f, 0.05f, 1};
        frame.items.push_back({sphere.get(), &material, Matrix4x4::Identity});
        return SphereDisc(Draw(frame));
    };
    renderer->SetQualityLevel(2);
    const std::vector<float> metal = disc(chrome);
    const std::vector<float> rough = disc(matte);
    auto peak = [](const std::vector<float>& v) { return *std::max_element(v.begin(), v.end()); };
    auto mean = [](const std::vector<float>& v) {
        return std::accumulate(v.begin(), v.end(), 0.0f) / static_cast<float>(v.size());
    };
    auto brightArea = [&](const std::vector<float>& v) {
        const float threshold = 0.8f * peak(v);
        return std::count_if(v.begin(), v.end(), [&](float x) { return x > threshold; });
    };
    // A smooth metal gathers the sun into a small hot spot and is dark elsewhere; a rough
    // dielectric spreads the same light over a wide, soft area.
    EXPECT_GT(peak(metal), 200.0f);
    EXPECT_GT(peak(metal) / std::max(mean(metal), 1.0f),
              2.0f * peak(rough) / std::max(mean(rough), 1.0f));
    EXPECT_LT(brightArea(metal) * 5, brightArea(rough));
    EXPECT_GT(mean(rough), mean(metal));
}

TEST_F(RendererTest, ShadowsDarkenTheGroundBehindABoxFromQualityOne) {
    Material white(Material::ShaderKind::Standard);
    white.SetFloat("_Glossiness", 0.0f);
    RenderFrame frame = TopFrame();
    // Light slants towards +X: the shadow of a box standing 1..2 m up falls on x = 0.5..2.5.
    frame.sun.direction = {1, -1, 0};
    frame.items.push_back({ground.get(), &white, Matrix4x4::Identity});
    frame.items.push_back({box.get(), &white, Matrix4x4::Translate({0, 1.5f, 0})});
    auto shadowedAndLit = [&](int level) {
        renderer->SetQualityLevel(level);
        const Image image = Draw(frame);
        // World x = +1.5 is pixel 44, x = -1.5 is pixel 20; z = 0 is row 32.
        return std::make_pair(Luminance(image.At(44, 32)), Luminance(image.At(20, 32)));
    };
    const auto [shadowed0, lit0] = shadowedAndLit(0);
    EXPECT_NEAR(shadowed0, lit0, 2.0f);
    EXPECT_GT(renderer->LastStats().drawCalls, 0);
    EXPECT_EQ(renderer->LastStats().shadowDrawCalls, 0);
    const auto [shadowed1, lit1] = shadowedAndLit(1);
    EXPECT_LT(shadowed1, lit1 * 0.6f);
    EXPECT_NEAR(lit1, lit0, 2.0f);
    EXPECT_EQ(renderer->LastStats().shadowDrawCalls, 2);
    frame.sun.shadows = false;
    const auto [shadowedOff, litOff] = shadowedAndLit(1);
    EXPECT_NEAR(shadowedOff, litOff, 2.0f);
}

TEST_F(RendererTest, ShadowCastersAreThoseThatCanDarkenWhatTheCameraSees) {
    Material white(Material::ShaderKind::Standard);
    white.SetFloat("_Glossiness", 0.0f);
    RenderFrame frame = TopFrame();
    // Light slants towards +X, so a caster's shadow lands its height further along X.
    frame.sun.direction = {1, -1, 0};
    // The ground fills the 8 x 8 m view and no more.
    frame.items.push_back({ground.get(), &white, Matrix4x4::Scale({0.2f, 1, 0.2f})});
    // Out of view at 5 m up, its shadow on x = -1 in view.
    frame.items.push_back({box.get(), &white, Matrix4x4::Translate({-6, 5, 0})});
    // Out of view beside the ground across the light: inside the shadow map, shading nothing.
    frame.items.push_back({box.get(), &white, Matrix4x4::Translate({0, 1.5f, 5.2f})});
    // Out of view past the ground's +X edge, its shadow falling further away.
    frame.items.push_back({box.get(), &white, Matrix4x4::Translate({5, 0.5f, 0})});
    renderer->SetQualityLevel(2);
    const Image image = Draw(frame);
    const RenderStats& stats = renderer->LastStats();
    EXPECT_EQ(stats.drawCalls, 1);
    EXPECT_EQ(stats.shadowDrawCalls, 2);
    EXPECT_EQ(stats.culledCasters, 2);
    // World x = -1 is pixel 24, x = +2 is pixel 48; z = 0 is row 32.
    EXPECT_LT(Luminance(image.At(24, 32)), Luminance(image.At(48, 32)) * 0.6f);
}

TEST_F(RendererTest, ClosedCastersLeaveOutTheirBackFacesWithTheSameShadow) {
    Material white(Material::ShaderKind::Standard);
    white.SetFloat("_Glossiness", 0.0f);
    // Not closed, so all its faces are drawn into the shadow map.
    const std::unique_ptr<GpuMesh> doubleSided =
        GpuMesh::Upload(testing::DoubleSided(MeshBuilder::Box({1, 1, 1})));
    ASSERT_TRUE(box->IsClosed());
    ASSERT_FALSE(doubleSided->IsClosed());
    RenderFrame frame = FrontFrame();
    frame.camera.view = Matrix4x4::LookAt({6, 8, 10}, {0, 0, 0}, {0, 1, 0});
    frame.camera.projection = Matrix4x4::Perspective(40, 1, 0.1f, 100);
    frame.sun.direction = {0.6f, -1, -0.4f};
    frame.items.push_back({ground.get(), &white, Matrix4x4::Identity});
    for (int i = 0; i < 3; ++i) {
        frame.items.push_back({box.get(), &white,
                               Matrix4x4::Translate({-2.0f + 2.0f * i, 0.5f + 0.5f * i, 0}) *
                                   Matrix4x4::Scale({1, 1.0f + i, 1})});
    }
    renderer->SetQualityLevel(2);
    const Image culled = Draw(frame);
    for (std::size_t i = 1; i < frame.items.size(); ++i) {
        frame.items[i].mesh = doubleSided.get();
    }
    EXPECT_EQ(testing::DifferingPixels(culled, Draw(frame), 2), 0);
}

TEST_F(RendererTest, FogChangesADistantObjectOnlyWhenOn) {
    Material orange(Material::ShaderKind::Unlit);
    orange.SetColor("_Color", {1, 0.5f, 0, 1});
    Material lit(Material::ShaderKind::Standard);
    lit.SetColor("_Color", {1, 0.5f, 0, 1});
    RenderFrame frame;
    frame.camera.view = Matrix4x4::LookAt({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
    frame.camera.projection = Matrix4x4::Perspective(45.836624f, 1.0f, 0.1f, 200.0f);
    frame.camera.target = target.get();
    frame.camera.clearColor = {0, 0, 0, 1};
    frame.fog.color = {0.2f, 0.4f, 1.0f, 1};
    frame.fog.start = 10;
    frame.fog.end = 50;
    frame.fog.density = 0.03f;
    // Left: unlit 40 m away; right: lit 40 m away; both wide enough to fill their half.
    frame.items.push_back(
        {box.get(), &orange, Matrix4x4::Translate({-8, 0, -40}) * Matrix4x4::Scale({14, 14, 1})});
    frame.items.push_back(
        {box.get(), &lit, Matrix4x4::Translate({8, 0, -40}) * Matrix4x4::Scale({14, 14, 1})});
    const Image clear = Draw(frame);
    EXPECT_LE(ColorDistance(clear.At(16, 32), {255, 128, 0, 255}), 1);
    for (const Fog::Mode mode : {Fog::Mode::Linear, Fog::Mode::Exponential}) {
        SCOPED_TRACE(mode == Fog::Mode::Linear ? "linear" : "exponential");
        frame.fog.mode = mode;
        const Image fogged = Draw(frame);
        for (const int x : {16, 48}) {
            const Rgba before = clear.At(x, 32), after = fogged.At(x, 32);
            // Towards the blue fog: less red, more blue.
            EXPECT_LT(after[0] + 40, before[0]) << x;
            EXPECT_GT(after[2], before[2] + 40) << x;
        }
        // Linear fog at 40 of 10..50 m is 75 %: unlit red is about 255 * 0.25 + 51 * 0.75.
        if (mode == Fog::Mode::Linear) {
            EXPECT_NEAR(fogged.At(16, 32)[0], 101, 3);
        }
    }
}

TEST_F(RendererTest, SpotLightLightsOnlyInsideItsCone) {
    Material white(Material::ShaderKind::Standard);
    white.SetFloat("_Glossiness", 0.0f);
    RenderFrame frame = TopFrame();
    frame.sun.enabled = false;
    frame.ambient = {0, 0, 0, 1};
    frame.items.push_back({ground.get(), &white, Matrix4x4::Identity});
    LocalLight headlight;
    headlight.type = LocalLight::Type::Spot;
    headlight.position = {-2, 2, 0};
    headlight.direction = {0, -1, 0};
    headlight.intensity = 8.0f;
    headlight.spotAngleDegrees = 40.0f;
    headlight.innerSpotAngleDegrees = 30.0f;
    frame.lights.push_back(headlight);
    LocalLight bulb;
    bulb.position = {2, 1, 0};
    bulb.range = 3.0f;
    bulb.intensity = 4.0f;
    frame.lights.push_back(bulb);
    const Image image = Draw(frame);
    // Under the spot (x = -2 -> pixel 16), beside it (x = -2, z = 2 -> row 48, outside 20
    // degrees), under the bulb (x = 2 -> pixel 48), beyond its range (x = 2, z = 3.5 -> row 60).
    EXPECT_GT(Luminance(image.At(16, 32)), 100.0f);
    EXPECT_LT(Luminance(image.At(16, 48)), 5.0f);
    EXPECT_GT(Luminance(image.At(48, 32)), 100.0f);
    EXPECT_LT(Luminance(image.At(48, 60)), 5.0f);
}

TEST_F(RendererTest, SkyFillsTheBackgroundAndCanBeSwapped) {
    Material day(Material::ShaderKind::Sky);
    day.SetColor("_ZenithColor", {0.1f, 0.3f, 0.9f, 1});
    day.SetColor("_HorizonColor", {0.8f, 0.9f, 1.0f, 1});
    day.SetColor("_GroundColor", {0.3f, 0.25f, 0.2f, 1});
    Material dusk = day;
    dusk.SetColor("_ZenithColor", {0.3f, 0.1f, 0.2f, 1});
    RenderFrame frame;
    frame.camera.view = Matrix4x4::LookAt({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
    frame.camera.projection = Matrix4x4::Perspective(160.42818f, 1.0f, 0.1f, 100.0f);
    frame.camera.target = target.get();
    frame.camera.clearMode = RenderCamera::ClearMode::Sky;
    frame.sun.direction = {0, 0, 1};
    day.SetFloat("_SunSize", 12.0f);
    frame.sky = &day;
    const Image image = Draw(frame);
    // Top looks near the zenith, bottom at the ground, the middle holds the sun disc.
    EXPECT_GT(image.At(32, 1)[2], image.At(32, 1)[0] + 80);
    EXPECT_LE(ColorDistance(image.At(32, 62), {77, 64, 51, 255}), 25);
    EXPECT_LE(ColorDistance(image.At(32, 32), Bytes(day.GetColor("_SunColor"))), 2);
    frame.sky = &dusk;
    const Image swapped = Draw(frame);
    EXPECT_GT(swapped.At(32, 1)[0], swapped.At(32, 1)[2]);
    EXPECT_LE(ColorDistance(swapped.At(32, 62), image.At(32, 62)), 2);
}

TEST_F(RendererTest, TransparentItemsBlendBackToFront) {
    Material red(Material::ShaderKind::Unlit);
    red.SetColor("_Color", {1, 0, 0, 0.5f});
    red.SetRenderMode(Material::RenderMode::Transparent);
    Material blue = red;
    blue.SetColor("_Color", {0, 0, 1, 0.5f});
    RenderFrame frame = FrontFrame();
    frame.camera.clearColor = {0, 0, 0, 1};
    // The near red pane is submitted first; the far blue one must still be drawn before it.
    frame.items.push_back(
        {box.get(), &red, Matrix4x4::Translate({0, 0, 2}) * Matrix4x4::Scale({4, 4, 0.1f})});
    frame.items.push_back(
        {box.get(), &blue, Matrix4x4::Translate({0, 0, -2}) * Matrix4x4::Scale({4, 4, 0.1f})});
    const Image image = Draw(frame);
    EXPECT_LE(ColorDistance(image.At(32, 32), {128, 0, 64, 255}), 2);
}

TEST_F(RendererTest, ItemsAreDrawnInStateOrderAndCulledOutsideTheView) {
    Material lit(Material::ShaderKind::Standard);
    Material flat(Material::ShaderKind::Unlit);
    RenderFrame frame = FrontFrame();
    frame.sun.shadows = false;
    for (int i = 0; i < 6; ++i) {
        frame.items.push_back(
            {box.get(), i % 2 ? &lit : &flat,
             Matrix4x4::Translate({-3.0f + i, 0, 0}) * Matrix4x4::Scale({0.5f, 0.5f, 0.5f})});
    }
    frame.items.push_back({box.get(), &lit, Matrix4x4::Translate({30, 0, 0})});
    frame.items.push_back({box.get(), &flat, Matrix4x4::Translate({0, 0, 20})});
    renderer->Render(frame);
    const RenderStats& stats = renderer->LastStats();
    // The three boxes of each material are copies of one mesh, drawn as instances.
    EXPECT_EQ(stats.drawCalls, 2);
    EXPECT_EQ(stats.instancedItems, 6);
    EXPECT_EQ(stats.culledItems, 2);
    EXPECT_EQ(stats.programChanges, 2);
    EXPECT_EQ(stats.materialChanges, 2);
    EXPECT_EQ(stats.triangles, 6 * static_cast<int>(box->IndexCount() / 3));
    // White into units 0 and 1 for the lit material's main and occlusion maps (no detail map
    // without its keyword); the unlit one's main map is the same white in unit 0, not bound again.
    EXPECT_EQ(stats.textureBinds, 2);
    EXPECT_EQ(stats.shadowDrawCalls + stats.shadowTriangles, 0);
}

TEST_F(RendererTest, SmallPropsFarAwayAreLeftOutBelowTheHighestQuality) {
    Material flat(Material::ShaderKind::Unlit);
    RenderFrame frame = FrontFrame();
    frame.sun.shadows = false;
    // Unit boxes (small props) 40, 70 and 90 m from the camera, and a large box 90 m away.
    for (const float z : {-30.0f, -60.0f, -80.0f}) {
        frame.items.push_back({box.get(), &flat, Matrix4x4::Translate({z / 20.0f, 0, z})});
    }
    frame.items.push_back(
        {box.get(), &flat, Matrix4x4::Translate({3, 0, -80}) * Matrix4x4::Scale({3, 3, 3})});
    struct Case {
        int level;
        int drawn;
        int tooFar;
    };
    for (const Case& c : {Case{0, 2, 2}, Case{1, 3, 1}, Case{2, 4, 0}}) {
        SCOPED_TRACE(c.level);
        renderer->SetQualityLevel(c.level);
        renderer->Render(frame);
        // Copies of one box, drawn as instances: the triangles tell how many.
        EXPECT_EQ(renderer->LastStats().triangles,
                  c.drawn * static_cast<int>(box->IndexCount() / 3));
        EXPECT_EQ(renderer->LastStats().distanceCulled, c.tooFar);
    }
}

TEST_F(RendererTest, AFarMeshIsDrawnBeyondADistanceThatGrowsWithTheItemsSize) {
    const std::unique_ptr<GpuMesh> rounded =
        GpuMesh::Upload(MeshBuilder::RoundedBox({1, 1, 1}, 0.1f, 3));
    ASSERT_NE(rounded, nullptr);
    const int nearTriangles = static_cast<int>(rounded->IndexCount() / 3);
    const int farTriangles = static_cast<int>(box->IndexCount() / 3);
    Material flat(Material::ShaderKind::Unlit);
    RenderFrame frame = FrontFrame();
    frame.camera.projection = Matrix4x4::Ortho(-4, 4, -4, 4, 0.1f, 1000);
    frame.sun.shadows = false;
    // Boxes 3.5 m across, 20 to 500 m in front of the camera.
    for (const float distance : {20.0f, 60.0f, 100.0f, 200.0f, 500.0f}) {
        DrawItem item{rounded.get(), &flat,
                      Matrix4x4::Translate({0, 0, 10 - distance}) * Matrix4x4::Scale({2, 2, 2})};
        item.farMesh = box.get();
        frame.items.push_back(item);
    }
    struct Case {
        int level;
        int nearDrawn;
        int farDrawn;
        int tooFar;
    };
    for (const Case& c : {Case{0, 1, 1, 3}, Case{1, 2, 1, 2}, Case{2, 4, 1, 0}}) {
        SCOPED_TRACE(c.level);
        renderer->SetQualityLevel(c.level);
        renderer->Render(frame);
        const RenderStats& stats = renderer->LastStats();
        EXPECT_EQ(stats.triangles, c.nearDrawn * nearTriangles + c.farDrawn * farTriangles);
        EXPECT_EQ(stats.farMeshItems, c.farDrawn);
        EXPECT_EQ(stats.distanceCulled, c.tooFar);
    }
}

TEST_F(RendererTest, CopiesOfAMeshDrawnAsInstancesLookAsDrawnOneByOne) {
    const Matrix4x4 placements[] = {
        Matrix4x4::Translate({-2.5f, 0.5f, 0}),
        Matrix4x4::Translate({-1, 0.5f, 1}) * Matrix4x4::AxisRotation({0, 1, 0}, 0.6f),
        Matrix4x4::Translate({0.5f, 0.8f, -1}) * Matrix4x4::Scale({0.6f, 1.6f, 0.6f}),
        Matrix4x4::Translate({2, 0.5f, 0.5f}) * Matrix4x4::AxisRotation({1, 0, 1}, 0.9f),
        Matrix4x4::Translate({3, 0.4f, -2}) * Matrix4x4::Scale({-0.8f, 0.8f, 0.8f}),
    };
    Material floor(Material::ShaderKind::Standard);
    Material shared(Material::ShaderKind::Standard);
    shared.SetColor("_Color", {0.8f, 0.3f, 0.2f, 1});
    shared.SetFloat("_Glossiness", 0.7f);
    // The same look once per box, so that no two boxes can share a draw.
    std::vector<Material> own(std::size(placements), shared);
    const auto draw = [&](bool instanced) {
        RenderFrame frame = FrontFrame();
        frame.camera.view = Matrix4x4::LookAt({0, 6, 8}, {0, 0, 0}, {0, 1, 0});
        frame.camera.projection = Matrix4x4::Perspective(50.0f, 1.0f, 0.1f, 100.0f);
        frame.sun.direction = {-0.5f, -1, -0.4f};
        frame.items.push_back({ground.get(), &floor, Matrix4x4::Scale({0.2f, 1, 0.2f})});
        for (std::size_t i = 0; i < std::size(placements); ++i) {
            frame.items.push_back({box.get(), instanced ? &shared : &own[i], placements[i]});
        }
        return Draw(frame);
    };
    renderer->SetQualityLevel(2);
    const Image oneByOne = draw(false);
    EXPECT_EQ(renderer->LastStats().drawCalls, 6);
    EXPECT_EQ(renderer->LastStats().instancedItems, 4);
    const Image instanced = draw(true);
    // The mirrored box faces the other way round, so it is drawn on its own.
    EXPECT_EQ(renderer->LastStats().drawCalls, 3);
    int largest = 0;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            largest = std::max(largest, ColorDistance(oneByOne.At(x, y), instanced.At(x, y)));
        }
    }
    EXPECT_LE(largest, 2);
}

TEST_F(RendererTest, AFrameLikeTheLastAllocatesNothing) {
    ASSERT_TRUE(AllocationCounter::Active());
    std::vector<Material> materials;
    for (int i = 0; i < 4; ++i) {
        materials.emplace_back(i == 3 ? Material::ShaderKind::Unlit
                                      : Material::ShaderKind::Standard);
    }
    materials[1].EnableKeyword("_DETAIL_MULX2");
    materials[2].SetRenderMode(Material::RenderMode::Transparent);
    Material sky(Material::ShaderKind::Sky);
    RenderFrame frame = TopFrame();
    frame.camera.clearMode = RenderCamera::ClearMode::Sky;
    frame.sky = &sky;
    frame.fog.mode = Fog::Mode::Linear;
    frame.lights.push_back({});
    frame.items.push_back({ground.get(), &materials[0], Matrix4x4::Identity});
    for (int i = 0; i < 12; ++i) {
        frame.items.push_back({box.get(), &materials[static_cast<std::size_t>(i) % 4],
                               Matrix4x4::Translate({-3.0f + 0.5f * i, 1, 0})});
    }
    renderer->SetQualityLevel(2);
    renderer->Render(frame);
    // The first frame builds its programs and grows its lists.
    EXPECT_GT(renderer->LastStats().heapAllocations, 0);
    renderer->Render(frame);
    EXPECT_EQ(renderer->LastStats().heapAllocations, 0);
    EXPECT_GT(renderer->LastStats().shadowDrawCalls, 0);

    // Keywords changed on materials are seen on the next frame: the unlit one's makes a new
    // variant, the other one's goes back to one that exists.
    const std::size_t variants = renderer->Shaders().VariantCount();
    materials[3].EnableKeyword("_DETAIL_MULX2");
    materials[1].DisableKeyword("_DETAIL_MULX2");
    renderer->Render(frame);
    EXPECT_EQ(renderer->Shaders().VariantCount(), variants + 1);
    renderer->Render(frame);
    EXPECT_EQ(renderer->LastStats().heapAllocations, 0);
}

TEST_F(RendererTest, BadFramesAreLoggedAndSkipped) {
    LogCapture log;
    Material broken(Material::ShaderKind::Standard);
    broken.EnableKeyword("NOT A KEYWORD");
    RenderFrame frame = FrontFrame();
    frame.items.push_back({nullptr, &broken, Matrix4x4::Identity});
    frame.items.push_back({box.get(), nullptr, Matrix4x4::Identity});
    frame.items.push_back({box.get(), &broken, Matrix4x4::Identity});
    renderer->Render(frame);
    EXPECT_EQ(renderer->LastStats().drawCalls, 1);
    EXPECT_TRUE(log.Contains("ignored keyword"));
    frame.camera.target = nullptr;
    renderer->Render(frame);
    EXPECT_TRUE(
        log.Contains("Renderer | Render | a camera on the default framebuffer needs a viewport"));
}

}  // namespace
}  // namespace velmora
