// The scene layer drawn for real and read back: cameras see the left-handed world the right way
// round, culling by layer and state, camera order, viewports, a mirrored overlay at every quality
// level, shadows left out by the camera that wants none, render textures, fog, sky and lights set
// at run time, sub-mesh materials, one upload per mesh, and no GPU work in frames that are not
// presented.
#include <gtest/gtest.h>

#include <unistd.h>  // getpid
#include <cstdlib>   // std::abs
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "RenderTestContext.h"
#include "platform/host/HeadlessHost.h"
#include "platform/render/AllocationCounter.h"
#include "platform/render/Camera.h"
#include "platform/render/Capture.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ScreenSurface.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"

namespace velmora {
namespace {

using testing::ColorDistance;
using testing::Luminance;
using testing::Rgba;

constexpr int WIDTH = 96;
constexpr int HEIGHT = 64;
const Color BACKGROUND{0.1F, 0.2F, 0.3F, 1.0F};
const Rgba BACKGROUND_BYTES{26, 51, 77, 255};
const Rgba RED{255, 0, 0, 255};
const Rgba GREEN{0, 255, 0, 255};
const Rgba BLUE{0, 0, 255, 255};

// Where pixels of one colour are in an image.
struct Blob {
    int count = 0;
    float centerX = 0.0F;
    float centerY = 0.0F;
    int width = 0;
};

// Scans the whole image and averages the positions of the pixels close to the colour. The distance
// of 40 lets slightly blended edge pixels count. With no match all fields stay zero, so callers
// must look at the count before they use the centre.
Blob Find(const Image& image, const Rgba& color) {
    Blob blob;
    int minX = image.width;
    int maxX = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (ColorDistance(image.At(x, y), color) <= 40) {
                ++blob.count;
                // Half a pixel is added because positions are measured at pixel centres. A blob
                // that fills columns 40 to 55 then has its centre at 48, the true middle of the
                // screen, and not at 47.5.
                blob.centerX += static_cast<float>(x) + 0.5F;
                blob.centerY += static_cast<float>(y) + 0.5F;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
    }
    // Without this check an empty result would divide by zero and give a width of -1 - 96 + 1 =
    // -96.
    if (blob.count > 0) {
        blob.centerX /= static_cast<float>(blob.count);
        blob.centerY /= static_cast<float>(blob.count);
        blob.width = maxX - minX + 1;
    }
    return blob;
}

std::shared_ptr<Material> Unlit(const Color& color) {
    auto material = std::make_shared<Material>(Material::ShaderKind::Unlit);
    material->SetColor("_Color", color);
    return material;
}

std::shared_ptr<Material> Matte() {
    auto material = std::make_shared<Material>(Material::ShaderKind::Standard);
    // Gloss is turned off to keep highlights out of the brightness readings, which should follow
    // the light that falls on a face.
    material->SetFloat("_Glossiness", 0.0F);
    return material;
}

class SceneRendererTest : public testing::RenderTest {
protected:
    void SetUp() override {
        testing::RenderTest::SetUp();
        // A skip raised in the base SetUp only returns from that function. Without this check the
        // code below would go on to create a render target on a machine that cannot draw.
        if (IsSkipped()) {
            return;
        }
        // Render settings, quality level and screen size are static and outlive a test, so they
        // are set here and put back in TearDown.
        RenderSettings::Reset();
        Application::SetQualityLevel(1);
        // The screen has the size of the target, so what WorldToScreenPoint returns can be
        // compared directly with pixels of the captured image.
        Screen::SetSize(WIDTH, HEIGHT);
        screen = RenderTarget::Create(WIDTH, HEIGHT);
        ASSERT_NE(screen, nullptr);
        runtime = std::make_unique<Runtime>();
    }

    void TearDown() override {
        // GoogleTest calls TearDown even after a skipped SetUp. The pointer is null then, and
        // resetting it does nothing.
        runtime.reset();
        RenderSettings::Reset();
        Application::SetQualityLevel(0);
        Screen::SetSize(1280, 720);
    }

    // The old runtime is destroyed before the next is built; a plain assignment would construct
    // the new one while the old one was still alive. Render settings and quality level are left as
    // they are, so loops set the level themselves.
    void Restart() {
        runtime.reset();
        runtime = std::make_unique<Runtime>();
    }

    // One presented frame, read back.
    Image Frame() {
        {
            // The inner block ends the presented frame before Capture reads the target. The tick
            // runs inside it because a tick outside any presented frame draws nothing.
            const PresentedFrame presented(ScreenSurface::Offscreen(*screen));
            runtime->Tick(1.0 / 60.0);
        }
        return Capture(*screen);
    }

    // With no rotation the camera looks along +Z. It clears to BACKGROUND, so pixels that nothing
    // covers have a known colour; tests that need another clear mode or colour change it on the
    // returned camera.
    static Camera& AddCamera(const Vector3& position, const Vector3& eulerDegrees = {}) {
        GameObject& object = GameObject::Create("Camera");
        object.transform().SetPositionAndRotation(position, Quaternion::Euler(eulerDegrees));
        Camera& camera = object.AddComponent<Camera>();
        camera.clearFlags = Camera::ClearFlags::SolidColor;
        camera.backgroundColor = BACKGROUND;
        return camera;
    }

    MeshRenderer& AddObject(const Vector3& position, std::shared_ptr<Material> material,
                            std::shared_ptr<const Mesh> mesh = nullptr) {
        GameObject& object = GameObject::Create("Object");
        object.transform().SetLocalPosition(position);
        // Without a mesh of its own the object gets the fixture's cube. The pointer is copied, not
        // moved, so all such objects share one mesh, which the upload counts rely on.
        object.AddComponent<MeshFilter>().SetSharedMesh(mesh ? std::move(mesh) : cube);
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetSharedMaterial(std::move(material));
        return renderer;
    }

    // Returns the object, not the light, so callers that want to change the light fetch the
    // component from it.
    static GameObject& AddLight(Light::Type type, const Vector3& position,
                                const Vector3& eulerDegrees, float intensity) {
        GameObject& object = GameObject::Create("Light");
        object.transform().SetPositionAndRotation(position, Quaternion::Euler(eulerDegrees));
        Light& light = object.AddComponent<Light>();
        light.type = type;
        light.intensity = intensity;
        return object;
    }

    std::unique_ptr<RenderTarget> screen;
    std::unique_ptr<Runtime> runtime;
    std::shared_ptr<const Mesh> cube = std::make_shared<const Mesh>(MeshBuilder::Box({1, 1, 1}));
    // Heavy enough to be drawn as instances when repeated among static renderers.
    static Mesh Prop(float depth = 1.0F) { return MeshBuilder::RoundedBox({1, 1, depth}, 0.1F, 2); }
    std::shared_ptr<const Mesh> prop = std::make_shared<const Mesh>(Prop());
};

TEST_F(SceneRendererTest, CamerasSeeTheLeftHandedWorldTheRightWayRound) {
    struct Case {
        const char* what;
        Vector3 cameraEuler;
        Vector3 cube;
        // -1 left of / above the middle, 0 on it, 1 right of / below it.
        int side;
        int height;
    };
    // A half turn about Y points the camera's right to -X, so a cube at +X lands on the left and
    // side is -1. A pitch of 90 degrees points the camera down and its top to +Z, so a cube at z =
    // 1.2 lands above the middle and height is -1.
    const Case cases[] = {
        {"ahead", {0, 0, 0}, {0, 0, 5}, 0, 0},
        {"to +X", {0, 0, 0}, {1.2F, 0, 5}, 1, 0},
        {"to +Y", {0, 0, 0}, {0, 1.2F, 5}, 0, -1},
        {"behind a camera turned round, to +X", {0, 180, 0}, {1.2F, 0, -5}, -1, 0},
        {"ahead of a camera turned right", {0, 90, 0}, {5, 0, 0}, 0, 0},
        {"under a camera looking down, to +Z", {90, 0, 0}, {0, -5, 1.2F}, 0, -1},
    };
    for (const Case& c : cases) {
        // The quality levels differ in render scale and multisampling, and neither may move or
        // flip the picture.
        for (int level : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.what) + ", quality " + std::to_string(level));
            Restart();
            Application::SetQualityLevel(level);
            const Camera& camera = AddCamera({0, 0, 0}, c.cameraEuler);
            AddObject(c.cube, Unlit({1, 0, 0, 1}));
            const Blob red = Find(Frame(), RED);
            // Must stop the test here: an empty blob has its centre at (0, 0), which would pass
            // for a cube to the upper left.
            ASSERT_GT(red.count, 40);
            // Within 4 pixels of the middle counts as on it. An offset of 10 gives 1, -10 gives -1
            // and 3 gives 0.
            const auto sideOf = [](float offset) { return offset > 4 ? 1 : offset < -4 ? -1 : 0; };
            EXPECT_EQ(sideOf(red.centerX - WIDTH / 2.0F), c.side);
            EXPECT_EQ(sideOf(red.centerY - HEIGHT / 2.0F), c.height);
            // Drawing and picking agree on where the object is.
            const Vector3 expected = camera.WorldToScreenPoint(c.cube);
            // The y values are compared without a flip, so WorldToScreenPoint must count rows from
            // the top as the image does. The 1.5 pixels allow for edge rounding and for
            // perspective, which shifts the middle of a cube's outline away from its projected
            // centre.
            EXPECT_NEAR(red.centerX, expected.x, 1.5F);
            EXPECT_NEAR(red.centerY, expected.y, 1.5F);
        }
    }
}

TEST_F(SceneRendererTest, OnlyTheFrontOfAFaceIsDrawn) {
    const auto plane = std::make_shared<const Mesh>(MeshBuilder::Plane({4, 4}));
    AddObject({0, 0, 0}, Unlit({1, 0, 0, 1}), plane);
    Camera& camera = AddCamera({0, 5, 0}, {90, 0, 0});
    EXPECT_GT(Find(Frame(), RED).count, 200) << "the plane faces up: seen from above";
    // From below, the camera is pitched up to face the plane. The plane is still in the middle of
    // the view, so only the culling of its back can make it vanish.
    camera.transform().SetPositionAndRotation({0, -5, 0}, Quaternion::Euler(-90, 0, 0));
    EXPECT_EQ(Find(Frame(), RED).count, 0) << "and not from below";
}

TEST_F(SceneRendererTest, AnOrthographicCameraKeepsSizesWithDistance) {
    Camera& camera = AddCamera({0, 0, 0});
    MeshRenderer& box = AddObject({0, 0, 3}, Unlit({1, 0, 0, 1}));
    // Moves the one box and draws a new frame on each call, using whatever projection the camera
    // has at that moment.
    auto widthAt = [&](float distance) {
        box.transform().SetLocalPosition({0, 0, distance});
        return Find(Frame(), RED).width;
    };
    camera.orthographic = true;
    // 4 world units over 64 pixels: a unit cube is 16 pixels wide.
    camera.orthographicSize = 2.0F;
    const int nearOrtho = widthAt(3);
    const int farOrtho = widthAt(12);
    EXPECT_NEAR(nearOrtho, 16, 1);
    EXPECT_NEAR(farOrtho, nearOrtho, 1);
    camera.orthographic = false;
    // In perspective the width goes with one over the distance of the front face, 2.5 against 11.5
    // here, a ratio of about 4.6. Asking for more than 1.5 times leaves ample room for rounding.
    EXPECT_GT(widthAt(3), 3 * widthAt(12) / 2);
}

TEST_F(SceneRendererTest, OnlyActiveEnabledRenderersOnCulledLayersAreDrawn) {
    struct Case {
        const char* what;
        std::function<void(MeshRenderer&, Camera&)> change;
        bool drawn;
    };
    const Case cases[] = {
        {"every layer seen", [](MeshRenderer&, Camera&) {}, true},
        {"its layer the only one seen",
         [](MeshRenderer& r, Camera& c) {
             // A layer is an index while the mask holds one bit per layer, so layer 8 is matched
             // by 1 << 8, which is 256.
             r.gameObject().layer = 8;
             c.cullingMask = 1U << 8;
         },
         true},
        {"its layer left out",
         [](MeshRenderer& r, Camera& c) {
             r.gameObject().layer = 8;
             // Every bit but the eighth is set, so the object is hidden by its own layer and not
             // by an empty mask.
             c.cullingMask = ~(1U << 8);
         },
         false},
        {"renderer disabled", [](MeshRenderer& r, Camera&) { r.SetEnabled(false); }, false},
        {"renderer disabled and enabled again",
         [](MeshRenderer& r, Camera&) {
             // Switching off and on again must put the renderer back among those drawn, not lose
             // it for good.
             r.SetEnabled(false);
             r.SetEnabled(true);
         },
         true},
        {"object inactive", [](MeshRenderer& r, Camera&) { r.gameObject().SetActive(false); },
         false},
        {"parent inactive",
         [](MeshRenderer& r, Camera&) {
             // The object itself stays active. It has to disappear because an ancestor is
             // inactive, so checking only its own flag would not be enough.
             GameObject& parent = GameObject::Create("Parent");
             r.transform().SetParent(&parent.transform());
             parent.SetActive(false);
         },
         false},
        {"mesh filter removed",
         [](MeshRenderer& r, Camera&) { Object::Destroy(r.GetComponent<MeshFilter>()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Camera& camera = AddCamera({0, 0, 0});
        MeshRenderer& renderer = AddObject({0, 0, 5}, Unlit({1, 0, 0, 1}));
        c.change(renderer, camera);
        // The second frame is the one after deferred destruction.
        Frame();
        EXPECT_EQ(Find(Frame(), RED).count > 0, c.drawn);
    }
}

TEST_F(SceneRendererTest, OneMaterialServesEverySubMeshOtherwiseEachHasItsOwn) {
    auto part = [](float x) {
        Mesh mesh;
        mesh.Append(MeshBuilder::Box({1, 1, 1}), Matrix4x4::Translate({x, 0, 0}));
        mesh.RecalculateBounds();
        return std::make_shared<const Mesh>(std::move(mesh));
    };
    const auto red = Unlit({1, 0, 0, 1});
    const auto green = Unlit({0, 1, 0, 1});
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<Material>> materials;
        bool redLeft;
        bool greenRight;
        bool redRight;
    };
    const Case cases[] = {
        {"one for all", {red}, true, false, true},
        {"one each", {red, green}, true, true, false},
        {"the second missing", {red, nullptr}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        AddCamera({0, 0, 0});
        MeshRenderer& renderer = AddObject({0, 0, 6}, nullptr);
        renderer.GetComponent<MeshFilter>()->SetSubMeshes({part(-1.5F), part(1.5F)});
        renderer.sharedMaterials = c.materials;
        const Image image = Frame();
        const auto at = [&](int x) { return image.At(x, HEIGHT / 2); };
        EXPECT_EQ(ColorDistance(at(WIDTH / 2 - 13), RED) < 10, c.redLeft);
        EXPECT_EQ(ColorDistance(at(WIDTH / 2 + 13), GREEN) < 10, c.greenRight);
        EXPECT_EQ(ColorDistance(at(WIDTH / 2 + 13), RED) < 10, c.redRight);
    }
}

TEST_F(SceneRendererTest, AHigherCameraDrawsOverTheFirstInsideItsViewport) {
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE("quality " + std::to_string(level));
        Restart();
        Application::SetQualityLevel(level);
        // Enabled first, drawn second: depth decides.
        Camera& overlay = AddCamera({100, 0, 0});
        overlay.depth = 1;
        // Clearing depth alone keeps the first camera's colours, so its background still shows in
        // the corner of the overlay, while its depth values can no longer hide the green cube.
        overlay.clearFlags = Camera::ClearFlags::Depth;
        // The rectangle is in fractions of the screen with y counted upwards, so this is the top
        // right quarter: columns 48 to 95 and image rows 0 to 31.
        overlay.rect = {0.5F, 0.5F, 0.5F, 0.5F};
        overlay.cullingMask = 1U << 1;
        Camera& main = AddCamera({0, 0, 0});
        main.cullingMask = 1U << 0;
        AddObject({0, 0, 5}, Unlit({1, 0, 0, 1}));
        // The two groups are kept apart twice, by 100 units of distance and by layer, so each
        // camera draws exactly one cube.
        AddObject({100, 0, 5}, Unlit({0, 1, 0, 1})).gameObject().layer = 1;

        const Image image = Frame();
        // The top right quarter shows the overlay's green cube over what the first camera drew.
        EXPECT_LE(ColorDistance(image.At(WIDTH * 3 / 4, HEIGHT / 4), GREEN), 10);
        EXPECT_LE(ColorDistance(image.At(WIDTH - 3, 3), BACKGROUND_BYTES), 2);
        // Pixel (45, 35) lies just outside the corner of the overlay's viewport, so the red cube
        // there must have survived the second camera.
        EXPECT_LE(ColorDistance(image.At(WIDTH / 2 - 3, HEIGHT / 2 + 3), RED), 10);
        EXPECT_LE(ColorDistance(image.At(WIDTH / 4, HEIGHT * 3 / 4), BACKGROUND_BYTES), 2);
    }
}

// A rear-view mirror: a camera drawn over the first in a strip of the screen, clearing its own
// strip with the sky's colour, its picture flipped left-right. Neither the render scale nor the
// multisampling of any quality level may wipe what the first camera drew around it, and a
// one-sided face keeps being drawn from the front only.
TEST_F(SceneRendererTest, AMirroredOverlayShowsTheRightOnTheLeftAtEveryQuality) {
    const auto plane = std::make_shared<const Mesh>(MeshBuilder::Plane({1.2F, 1.2F}));
    for (int level : {0, 1, 2}) {
        for (const bool fromBelow : {false, true}) {
            SCOPED_TRACE("quality " + std::to_string(level) + (fromBelow ? ", from below" : ""));
            Restart();
            Application::SetQualityLevel(level);
            Camera& mirror = AddCamera(fromBelow ? Vector3{100, -5, 0} : Vector3{100, 5, 0},
                                       {fromBelow ? -90.0F : 90.0F, 0, 0});
            mirror.depth = 1;
            // Covers columns 24 to 71 and image rows 0 to 31, centred on column 48 like the screen
            // itself.
            mirror.rect = {0.25F, 0.5F, 0.5F, 0.5F};
            mirror.backgroundColor = {1, 1, 0, 1};
            mirror.cullingMask = 1U << 1;
            // Flipping the picture reverses the winding of every triangle. Face culling has to be
            // reversed with it, or the plane would vanish from above and show from below.
            mirror.mirrored = true;
            Camera& main = AddCamera({0, 0, 0});
            main.cullingMask = 1U << 0;
            AddObject({0, 0, 5}, Unlit({1, 0, 0, 1}));
            // The plane faces up, 0.8 m to +X of the point under the camera above it.
            AddObject({100.8F, 0, 0}, Unlit({0, 1, 0, 1}), plane).gameObject().layer = 1;

            const Image image = Frame();
            // Around the strip the first camera's picture stays: its cube and its background.
            EXPECT_LE(ColorDistance(image.At(WIDTH / 2, HEIGHT / 2 + 3), RED), 10);
            EXPECT_LE(ColorDistance(image.At(3, 3), BACKGROUND_BYTES), 2);
            EXPECT_LE(ColorDistance(image.At(WIDTH - 3, 3), BACKGROUND_BYTES), 2);
            // Inside it, the mirror's own clear colour and the plane on its left half, seen only
            // from its front.
            EXPECT_LE(ColorDistance(image.At(WIDTH / 4 + 2, 2), {255, 255, 0, 255}), 2);
            const Blob green = Find(image, GREEN);
            if (fromBelow) {
                // Nothing was found, so there is no centre to check and the rest of the loop body
                // is skipped.
                EXPECT_EQ(green.count, 0);
                continue;
            }
            ASSERT_GT(green.count, 20);
            // A camera pitched straight down has +X on its right, so without the flip the plane
            // would lie right of column 48. Mirrored, its centre must fall between columns 24 and
            // 44.
            EXPECT_LT(green.centerX, WIDTH / 2.0F - 4.0F);
            EXPECT_GT(green.centerX, WIDTH / 4.0F);
            EXPECT_LT(green.centerY, HEIGHT / 2.0F);
            // The projection has to take in both the viewport and the flip, and it gives pixels of
            // the whole screen, not of the strip.
            const Vector3 expected = mirror.WorldToScreenPoint({100.8F, 0, 0});
            EXPECT_NEAR(green.centerX, expected.x, 1.5F);
            EXPECT_NEAR(green.centerY, expected.y, 1.5F);
        }
    }
}

TEST_F(SceneRendererTest, TheSunsShadowsAreDrawnUnlessTheCameraLeavesThemOut) {
    AddObject({0, 0, 0}, Matte(), std::make_shared<const Mesh>(MeshBuilder::Plane({10, 10})));
    AddObject({0, 1.5F, 0}, Matte());
    // Slanting towards +Z, so the cube's shadow falls 1.5 m to +Z of it.
    AddLight(Light::Type::Directional, {0, 10, 0}, {45, 0, 0}, 1.0F)
        .GetComponent<Light>()
        ->shadows = true;
    Camera& camera = AddCamera({0, 8, 0}, {90, 0, 0});
    for (const bool shadows : {true, false}) {
        SCOPED_TRACE(shadows ? "with shadows" : "without");
        camera.renderShadows = shadows;
        const Image image = Frame();
        const auto groundAt = [&](float z) {
            const Vector3 screen = camera.WorldToScreenPoint({0, 0, z});
            return Luminance(image.At(static_cast<int>(screen.x), static_cast<int>(screen.y)));
        };
        const float shaded = groundAt(1.6F);
        const float lit = groundAt(-1.6F);
        ASSERT_GT(lit, 40.0F);
        EXPECT_EQ(shaded < 0.8F * lit, shadows) << shaded << " against " << lit;
    }
}

TEST_F(SceneRendererTest, ClosedMeshesCastTheSameShadowsWithoutTheirBackFaces) {
    Application::SetQualityLevel(2);
    const auto doubleSided =
        std::make_shared<const Mesh>(testing::DoubleSided(MeshBuilder::Box({1, 1, 1})));
    AddObject({0, 0, 0}, Matte(), std::make_shared<const Mesh>(MeshBuilder::Plane({10, 10})));
    std::vector<MeshFilter*> boxes;
    for (int i = 0; i < 3; ++i) {
        MeshRenderer& box = AddObject({-2.0F + 2.0F * static_cast<float>(i), 0.5F, 0}, Matte());
        box.transform().SetLocalScale({1, 1.0F + static_cast<float>(i), 1});
        boxes.push_back(box.gameObject().GetComponent<MeshFilter>());
    }
    AddLight(Light::Type::Directional, {0, 10, 0}, {50, 30, 0}, 1.0F)
        .GetComponent<Light>()
        ->shadows = true;
    AddCamera({5, 6, -7}, {35, -30, 0});
    const Image closed = Frame();
    for (MeshFilter* box : boxes) {
        box->SetSharedMesh(doubleSided);
    }
    EXPECT_EQ(testing::DifferingPixels(closed, Frame(), 2), 0);
}

TEST_F(SceneRendererTest, AFrameLikeTheLastAllocatesNothing) {
    ASSERT_TRUE(AllocationCounter::Active());
    Application::SetQualityLevel(2);
    AddObject({0, 0, 0}, Matte(), std::make_shared<const Mesh>(MeshBuilder::Plane({10, 10})));
    for (int i = 0; i < 4; ++i) {
        AddObject({-3.0F + 2.0F * static_cast<float>(i), 0.5F, 0}, Matte());
    }
    AddLight(Light::Type::Directional, {0, 10, 0}, {50, 30, 0}, 1.0F)
        .GetComponent<Light>()
        ->shadows = true;
    AddLight(Light::Type::Point, {0, 2, 0}, {}, 1.0F);
    AddCamera({5, 6, -7}, {35, -30, 0});
    Camera& overlay = AddCamera({0, 8, 0}, {90, 0, 0});
    overlay.depth = 1;
    overlay.clearFlags = Camera::ClearFlags::Depth;
    Frame();
    EXPECT_GT(SceneRenderer::LastFrameStats().heapAllocations, 0);
    Frame();
    EXPECT_EQ(SceneRenderer::LastFrameStats().camerasDrawn, 2);
    EXPECT_EQ(SceneRenderer::LastFrameStats().heapAllocations, 0);
}

TEST_F(SceneRendererTest, ACameraWithATargetTextureDrawsIntoItAndNotOnTheScreen) {
    const std::shared_ptr<RenderTarget> minimap = RenderTarget::Create(32, 32);
    ASSERT_NE(minimap, nullptr);
    Camera& mapCamera = AddCamera({100, 0, 0});
    mapCamera.targetTexture = minimap;
    mapCamera.backgroundColor = {1, 1, 0, 1};
    mapCamera.cullingMask = 1U << 1;
    Camera& screenCamera = AddCamera({0, 0, 0});
    screenCamera.cullingMask = 1U << 0;
    AddObject({100, 0, 5}, Unlit({0, 1, 0, 1})).gameObject().layer = 1;

    const Image image = Frame();
    // The one object is on layer 1, which the screen camera does not draw, so all 96 * 64 = 6144
    // pixels must be background. Any output of the map camera on the screen would lower the count.
    EXPECT_EQ(Find(image, BACKGROUND_BYTES).count, WIDTH * HEIGHT);
    const Image map = Capture(*minimap);
    EXPECT_LE(ColorDistance(map.At(16, 16), GREEN), 10);
    EXPECT_LE(ColorDistance(map.At(1, 1), {255, 255, 0, 255}), 2);

    // Whatever draws after the cameras (the interface) finds the screen bound, even when the
    // last camera drew into a texture.
    screenCamera.SetEnabled(false);
    {
        // Frame is not used here because it names the target it captures. Capture without an
        // argument reads what the frame left bound, and a width of 96 rather than 32 tells the
        // screen from the minimap.
        const PresentedFrame presented(ScreenSurface::Offscreen(*screen));
        runtime->Tick(1.0 / 60.0);
    }
    EXPECT_EQ(Capture().width, WIDTH);
}

TEST_F(SceneRendererTest, FogAndSkyChangedAtRunTimeChangeThePicture) {
    Camera& camera = AddCamera({0, 0, 0});
    AddObject({0, 0, 8}, Unlit({1, 0, 0, 1}));
    const Rgba grey{128, 128, 128, 255};
    EXPECT_LE(ColorDistance(Frame().At(WIDTH / 2, HEIGHT / 2), RED), 10);
    RenderSettings::fog = true;
    RenderSettings::fogEndDistance = 8.0F;
    EXPECT_LE(ColorDistance(Frame().At(WIDTH / 2, HEIGHT / 2), grey), 24);
    RenderSettings::fogMode = RenderSettings::FogMode::Exponential;
    RenderSettings::fogDensity = 1.0F;
    EXPECT_LE(ColorDistance(Frame().At(WIDTH / 2, HEIGHT / 2), grey), 4);
    RenderSettings::fog = false;

    camera.clearFlags = Camera::ClearFlags::Skybox;
    auto sky = [](const Color& color) {
        auto material = std::make_shared<Material>(Material::ShaderKind::Sky);
        for (const char* name : {"_ZenithColor", "_HorizonColor", "_GroundColor"}) {
            material->SetColor(name, color);
        }
        return material;
    };
    RenderSettings::skybox = sky({0, 0, 1, 1});
    const Rgba blueSky = Frame().At(3, 3);
    RenderSettings::skybox = sky({1, 0.5F, 0, 1});
    const Rgba orangeSky = Frame().At(3, 3);
    RenderSettings::skybox = nullptr;
    const Rgba noSky = Frame().At(3, 3);
    EXPECT_GT(blueSky[2], 200);
    EXPECT_LT(blueSky[0], 30);
    EXPECT_GT(orangeSky[0], 200);
    EXPECT_LT(orangeSky[2], 30);
    EXPECT_LE(ColorDistance(noSky, BACKGROUND_BYTES), 2);
}

TEST_F(SceneRendererTest, APointLightLightsOnlyWhatIsNearIt) {
    // With ambient light at black, any brightness measured on the ground comes from the lights in
    // the scene.
    RenderSettings::ambientLight = Color::Black;
    const auto ground = std::make_shared<const Mesh>(MeshBuilder::Plane({20, 20}));
    AddObject({0, 0, 0}, Matte(), ground);
    Camera& camera = AddCamera({0, 8, 0}, {90, 0, 0});
    camera.orthographic = true;
    // Ten world units over 64 pixels make 6.4 pixels a unit, so the two sample points lie about 19
    // pixels left and right of the middle.
    camera.orthographicSize = 5.0F;
    Light& lamp = *AddLight(Light::Type::Point, {-3, 0.5F, 0}, {}, 2.0F).GetComponent<Light>();
    // The far sample is 6 units from the lamp along X, three times its range, so it must stay
    // black.
    lamp.range = 2.0F;
    // Switched off and nearer the camera than the lamp: they must not take the renderer's slots.
    for (int i = 0; i < Renderer::MAX_LIGHTS; ++i) {
        // One spot for each slot the renderer has, 1 unit from the camera while the lamp is about
        // 8 away. If lights of zero intensity were not left out before choosing by distance, they
        // would fill every slot and the lamp would be lost.
        AddLight(Light::Type::Spot, {0, 7, 0}, {90, 0, 0}, 0.0F);
    }

    const Image image = Frame();
    const Vector3 near = camera.WorldToScreenPoint({-3, 0, 0});
    const Vector3 far = camera.WorldToScreenPoint({3, 0, 0});
    EXPECT_GT(Luminance(image.At(int(near.x), int(near.y))), 60.0F);
    EXPECT_LT(Luminance(image.At(int(far.x), int(far.y))), 3.0F);
}

TEST_F(SceneRendererTest, TheSunIsTheBrightestDirectionalLightUnlessOneIsSet) {
    RenderSettings::ambientLight = Color::Black;
    AddCamera({0, 0, -5});
    AddObject({0, 0, 0}, Matte());
    // The dim light shines on the face the camera sees; the bright one on the face behind it.
    Light& dim = *AddLight(Light::Type::Directional, {}, {0, 0, 0}, 0.5F).GetComponent<Light>();
    Light& bright =
        *AddLight(Light::Type::Directional, {}, {0, 180, 0}, 2.0F).GetComponent<Light>();
    // Each call draws a new frame, so the reading reflects the lights and settings as they stand
    // at that point.
    auto face = [&] { return Luminance(Frame().At(WIDTH / 2, HEIGHT / 2)); };
    // The sun is chosen by brightness alone, 2.0 against 0.5, though it lights only the far side.
    // The dim light adds nothing to the face in view, as only one directional light is used.
    EXPECT_LT(face(), 3.0F);
    RenderSettings::sun = dim;
    EXPECT_GT(face(), 40.0F);
    // Null returns the choice to the renderer, which must then pass over the disabled light and
    // take the dim one.
    RenderSettings::sun = nullptr;
    bright.SetEnabled(false);
    EXPECT_GT(face(), 40.0F);
    dim.SetEnabled(false);
    EXPECT_LT(face(), 3.0F);
}

TEST_F(SceneRendererTest, EachMeshIsUploadedOnceAndOnlyInPresentedFrames) {
    AddCamera({0, 0, 0});
    for (float x : {-2.0F, 0.0F, 2.0F}) {
        AddObject({x, 0, 6}, Unlit({1, 0, 0, 1}));
    }
    // A tick without a presented frame advances the scene but must not create the renderer or
    // upload anything.
    runtime->Tick(1.0 / 60.0);
    EXPECT_FALSE(SceneRenderer::HasRenderer());
    EXPECT_EQ(SceneRenderer::UploadedMeshCount(), 0);
    EXPECT_EQ(SceneRenderer::LastFrameStats().camerasDrawn, 0);

    Frame();
    // The second frame would raise the count if meshes were uploaded per frame rather than kept.
    Frame();
    EXPECT_TRUE(SceneRenderer::HasRenderer());
    // Three objects share the fixture's cube: one upload, yet three draw items.
    EXPECT_EQ(SceneRenderer::UploadedMeshCount(), 1);
    EXPECT_EQ(SceneRenderer::LastFrameStats().drawItems, 3);
    // A new shape is a new mesh, uploaded once more.
    MeshRenderer& last = AddObject({0, 2, 6}, Unlit({1, 0, 0, 1}));
    // The cylinder replaces the shared cube before any frame is drawn, so the total becomes two
    // meshes and four draw items.
    last.GetComponent<MeshFilter>()->SetSharedMesh(
        std::make_shared<const Mesh>(MeshBuilder::Cylinder(0.5F, 1.0F)));
    Frame();
    Frame();
    EXPECT_EQ(SceneRenderer::UploadedMeshCount(), 2);
    EXPECT_EQ(SceneRenderer::LastFrameStats().drawItems, 4);
}

// The largest colour distance between two pictures of one size.
int LargestDifference(const Image& a, const Image& b) {
    int largest = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            largest = std::max(largest, ColorDistance(a.At(x, y), b.At(x, y)));
        }
    }
    return largest;
}

// With a mesh of their own each, the boxes are merged; sharing one (by content, each built apart)
// they are instances of it, the renderer's figures in the second pair of columns (the shadow pass
// needs no look: merged casters of a layer are one mesh, and instances of one mesh are one draw
// whatever their materials).
TEST_F(SceneRendererTest, StaticRenderersAreDrawnInFewCallsAndLookAsOnTheirOwn) {
    struct Case {
        const char* what;
        std::function<void(std::vector<MeshRenderer*>&)> vary;
        int draws;
        int castingDraws;
        int sharedDraws;
        int sharedCastingDraws;
    };
    const Case cases[] = {
        {"alike but for their colours", [](std::vector<MeshRenderer*>&) {}, 1, 1, 1, 1},
        {"one mirrored",
         [](std::vector<MeshRenderer*>& r) {
             r[1]->transform().SetLocalScale({-1, 1, 1});
         },
         1, 1, 2, 2},
        {"one of another shader",
         [](std::vector<MeshRenderer*>& r) {
             r[2]->SetSharedMaterial(Unlit({1, 1, 0, 1}));
         },
         2, 1, 2, 1},
        {"one shinier",
         [](std::vector<MeshRenderer*>& r) {
             r[0]->sharedMaterial()->SetFloat("_Glossiness", 0.9F);
         },
         2, 1, 2, 1},
        {"one on another layer",
         [](std::vector<MeshRenderer*>& r) { r[3]->gameObject().layer = 3; }, 2, 2, 1, 1},
        {"one casting no shadow", [](std::vector<MeshRenderer*>& r) { r[1]->castShadows = false; },
         1, 1, 1, 1},
    };
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0.2F, 0.4F, 1, 1}, {1, 1, 1, 1}};
    for (const bool shared : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (shared ? ", one mesh" : ", own meshes"));
            const auto draw = [&](bool isStatic) {
                Restart();
                AddLight(Light::Type::Directional, {0, 10, 0}, {50, 30, 0}, 1.0F)
                    .GetComponent<Light>()
                    ->shadows = true;
                // Away from the origin, so that every box falls into one cell of the grid.
                AddCamera({16, 3, -4}, {25, 0, 0});
                AddObject({16, -0.5F, 6}, Matte(),
                          std::make_shared<const Mesh>(MeshBuilder::Plane({12, 12})));
                std::vector<MeshRenderer*> boxes;
                for (int i = 0; i < 4; ++i) {
                    auto material = Matte();
                    material->SetColor("_Color", colours[i]);
                    const float depth = shared ? 1.0F : 1.0F + 0.01F * static_cast<float>(i);
                    boxes.push_back(&AddObject({13.0F + 2.0F * static_cast<float>(i), 0, 6},
                                               material,
                                               std::make_shared<const Mesh>(Prop(depth))));
                }
                c.vary(boxes);
                for (MeshRenderer* box : boxes) {
                    box->isStatic = isStatic;
                }
                return Frame();
            };
            const Image apart = draw(false);
            const SceneRenderer::FrameStats apartStats = SceneRenderer::LastFrameStats();
            const Image together = draw(true);
            const SceneRenderer::FrameStats stats = SceneRenderer::LastFrameStats();
            EXPECT_LE(LargestDifference(apart, together), 3);
            // The ground is drawn on its own.
            EXPECT_EQ(apartStats.render.drawCalls, 5);
            EXPECT_EQ(stats.render.drawCalls, (shared ? c.sharedDraws : c.draws) + 1);
            // Merged: one mesh per look for the main pass, one per layer for the shadow map.
            EXPECT_EQ(stats.staticBatches, shared ? 0 : c.draws + c.castingDraws);
            EXPECT_EQ(stats.staticInstances, shared ? 4 : 0);
            EXPECT_EQ(stats.sharedMeshes, shared ? 1 : 0);
            EXPECT_EQ(stats.render.shadowDrawCalls,
                      (shared ? c.sharedCastingDraws : c.castingDraws) + 1);
        }
    }
}

TEST_F(SceneRendererTest, AStaticRendererMovedOrGoneLeavesNoGhost) {
    struct Case {
        const char* what;
        std::function<void(MeshRenderer&)> change;
        // Where the red box is seen afterwards: 0 nowhere, -1 left, 1 right.
        int redSide;
    };
    const Case cases[] = {
        {"left alone", [](MeshRenderer&) {}, -1},
        {"moved",
         [](MeshRenderer& r) {
             r.transform().SetLocalPosition({2, 0, 8});
         },
         1},
        {"its parent moved",
         [this](MeshRenderer& r) {
             GameObject& parent = GameObject::Create("Parent");
             r.transform().SetParent(&parent.transform());
             Frame();
             parent.transform().SetLocalPosition({4, 0, 0});
         },
         1},
        {"destroyed", [](MeshRenderer& r) { Object::Destroy(r.gameObject()); }, 0},
        {"disabled", [](MeshRenderer& r) { r.SetEnabled(false); }, 0},
        {"on a layer not seen", [](MeshRenderer& r) { r.gameObject().layer = 5; }, 0},
        {"its mesh taken away",
         [](MeshRenderer& r) { r.GetComponent<MeshFilter>()->SetSharedMesh(nullptr); }, 0},
        {"no longer static and moved",
         [](MeshRenderer& r) {
             r.isStatic = false;
             r.transform().SetLocalPosition({2, 0, 8});
         },
         1},
    };
    // Merged when the boxes' meshes differ, instances of one mesh when they are alike.
    for (const bool shared : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (shared ? ", one mesh" : ", own meshes"));
            Restart();
            Camera& camera = AddCamera({0, 0, 0});
            camera.cullingMask = ~(1U << 5);
            MeshRenderer& red = AddObject({-2, 0, 8}, Unlit({1, 0, 0, 1}), prop);
            MeshRenderer& green =
                AddObject({0, 1.5F, 8}, Unlit({0, 1, 0, 1}),
                          shared ? prop : std::make_shared<const Mesh>(Prop(1.01F)));
            red.isStatic = true;
            green.isStatic = true;
            Frame();
            EXPECT_EQ(SceneRenderer::LastFrameStats().staticInstances, shared ? 2 : 0);
            c.change(red);
            Frame();
            const Image image = Frame();
            const Blob seen = Find(image, RED);
            EXPECT_EQ(seen.count > 0, c.redSide != 0);
            if (c.redSide != 0 && seen.count > 0) {
                EXPECT_EQ(seen.centerX > WIDTH / 2.0F, c.redSide > 0);
            }
            EXPECT_GT(Find(image, GREEN).count, 0);
        }
    }
}

TEST_F(SceneRendererTest, AnUnchangedStaticSceneIsBuiltOnceAndAllocatesNothing) {
    ASSERT_TRUE(AllocationCounter::Active());
    AddCamera({6, 0, 0});
    for (int i = 0; i < 6; ++i) {
        AddObject({1.0F + 2.0F * static_cast<float>(i), 0, 8}, Unlit({1, 0, 0, 1}), prop).isStatic =
            true;
    }
    // Far enough from the others to be merged apart from them, and of a mesh of its own.
    AddObject({0, 0, 108}, Unlit({0, 1, 0, 1}),
              std::make_shared<const Mesh>(MeshBuilder::Box({2, 1, 1})))
        .isStatic = true;
    Frame();
    const int builds = SceneRenderer::LastFrameStats().staticCellBuilds;
    EXPECT_EQ(builds, 2);
    Frame();
    Frame();
    EXPECT_EQ(SceneRenderer::LastFrameStats().staticCellBuilds, builds);
    // Its look and its shadow caster.
    EXPECT_EQ(SceneRenderer::LastFrameStats().staticBatches, 2);
    EXPECT_EQ(SceneRenderer::LastFrameStats().staticInstances, 6);
    EXPECT_EQ(SceneRenderer::LastFrameStats().heapAllocations, 0);
}

// Heavy props built one by one (a level's parked cars) share one upload and one draw, each in its
// own colour; one that differs in a single vertex keeps a mesh of its own, and light props are
// merged however often they repeat.
TEST_F(SceneRendererTest, RepeatedStaticPropsShareOneMeshAndKeepTheirColours) {
    AddCamera({0, 0, 0});
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        AddObject({-3.0F + 3.0F * static_cast<float>(i), 0, 10}, Unlit(colours[i]),
                  std::make_shared<const Mesh>(Prop()))
            .isStatic = true;
    }
    Mesh moved = Prop();
    moved.positions.front().y -= 0.25F;
    AddObject({0, 2.5F, 10}, Unlit({1, 0, 0, 1}), std::make_shared<const Mesh>(std::move(moved)))
        .isStatic = true;
    // In the cell of the box of its own (x and z from 0 to 32 m), so all three merge into one.
    for (const float x : {0.75F, 2.25F}) {
        AddObject({x, -2.5F, 10}, Unlit({1, 1, 1, 1}),
                  std::make_shared<const Mesh>(MeshBuilder::Box({1, 1, 1})))
            .isStatic = true;
    }
    const Image image = Frame();
    const SceneRenderer::FrameStats stats = SceneRenderer::LastFrameStats();
    EXPECT_EQ(stats.sharedMeshes, 1);
    EXPECT_EQ(stats.staticInstances, 3);
    // One look for the main pass; for the shadow map the closed light boxes and the box of its
    // own, which its moved vertex opened.
    EXPECT_EQ(stats.staticBatches, 3);
    EXPECT_EQ(stats.render.instancedItems, 3);
    EXPECT_EQ(stats.render.drawCalls, 2);
    const Blob left = Find(image, RED);
    const Blob middle = Find(image, GREEN);
    const Blob right = Find(image, BLUE);
    ASSERT_GT(middle.count, 0);
    ASSERT_GT(right.count, 0);
    EXPECT_NEAR(middle.centerX, WIDTH / 2.0F, WIDTH / 20.0F);
    EXPECT_GT(right.centerX, middle.centerX);
    // The red instance on the left, and the red box of its own above the green one, nearer the
    // middle: together they come out left of the centre but not as far as the blue one is right.
    EXPECT_GT(left.count, middle.count);
    EXPECT_LT(left.centerX, middle.centerX);
    EXPECT_GT(left.centerX, WIDTH - right.centerX);
    EXPECT_GT(Find(image, Rgba{255, 255, 255, 255}).count, 0);
}

// Does without the fixture, since its first half must run on a machine with no GPU. The render
// settings therefore have to be reset by hand.
TEST(SceneHeadlessTest, OnlyACapturedHeadlessFrameMakesTheRendererAndDraws) {
    RenderSettings::Reset();
    Runtime runtime;
    HeadlessHost host(runtime, WIDTH, HEIGHT);
    GameObject& eye = GameObject::Create("Camera");
    eye.AddComponent<Camera>().clearFlags = Camera::ClearFlags::SolidColor;
    GameObject& box = GameObject::Create("Box");
    box.transform().SetLocalPosition({0, 0, 5});
    box.AddComponent<MeshFilter>().SetSharedMesh(
        std::make_shared<const Mesh>(MeshBuilder::Box({1, 1, 1})));
    box.AddComponent<MeshRenderer>().SetSharedMaterial(Unlit({1, 0, 0, 1}));
    // Ordinary headless steps run the scene with a camera and a visible box in it and must still
    // not touch the GPU.
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(host.StepFrame());
    }
    EXPECT_FALSE(SceneRenderer::HasRenderer());
    EXPECT_EQ(SceneRenderer::UploadedMeshCount(), 0);

    const auto file = std::filesystem::temp_directory_path() /
                      ("scene-headless-" + std::to_string(::getpid()) + ".png");
    std::string error;
    // This only requests the capture; the picture is drawn and written by the next StepFrame.
    // Where it is refused the rest is skipped, with the checks above already made.
    if (!host.CaptureNextFrame(file.string(), error)) {
        GTEST_SKIP() << "no offscreen GPU here: " << error;
    }
    ASSERT_TRUE(host.StepFrame());
    EXPECT_TRUE(SceneRenderer::HasRenderer());
    const auto image = ReadPng(file.string());
    ASSERT_TRUE(image.has_value());
    EXPECT_LE(ColorDistance(image->At(WIDTH / 2, HEIGHT / 2), RED), 10);
    // The camera's background colour is left at its default here, so the corner is only required
    // to be far from red.
    EXPECT_GT(ColorDistance(image->At(2, 2), RED), 100);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace velmora
