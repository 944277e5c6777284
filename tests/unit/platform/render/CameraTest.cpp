// Camera without a GPU: screen points and rays agree with each other in every projection and
// viewport, a mirrored camera reflects both about its viewport's middle, screen y runs down as
// touches do, viewports clamp to the screen, and Camera::main is the first active, enabled camera
// tagged "MainCamera".
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Camera.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"

namespace velmora {
namespace {

// Checks the camera's mappings by round trip: a point placed in camera space goes to world, then
// to a screen pixel, and the ray cast back through that pixel must meet the same world point. The
// fixture sets an 800 x 600 screen, from which the expected pixels follow, and holds the runtime
// for the length of a test. The loops over cases make a fresh camera each time and destroy it
// before the next. The last test switches tagged cameras on and off to see which one is main.
class CameraTest : public ::testing::Test {
protected:
    // The screen size is static state shared between tests, so the destructor sets it again. The
    // runtime member is built before this body runs and destroyed after the destructor's body.
    CameraTest() { Screen::SetSize(800, 600); }
    ~CameraTest() override { Screen::SetSize(1280, 720); }

    static Camera& AddCamera(const Vector3& position, const Vector3& eulerDegrees,
                             const std::string& tag = "Untagged") {
        GameObject& object = GameObject::Create("Camera");
        object.tag = tag;
        object.transform().SetPositionAndRotation(position, Quaternion::Euler(eulerDegrees));
        return object.AddComponent<Camera>();
    }

    Runtime runtime;
};

// Subtracts from the offset its part along the ray and measures the rest, so the direction must
// have unit length. From the origin along +Z, the point (3, 4, 10) leaves (3, 4, 0), a distance of
// 5. Points behind the origin count as well, as if the ray were a full line.
float DistanceToRay(const Camera::Ray& ray, const Vector3& point) {
    const Vector3 along = ray.direction * Vector3::Dot(point - ray.origin, ray.direction);
    return (point - ray.origin - along).Length();
}

TEST_F(CameraTest, ScreenPointsAndRaysAgreeInEveryProjectionAndViewport) {
    struct Case {
        const char* what;
        bool orthographic;
        Camera::Rect rect;
        Vector3 euler;
    };
    const Case cases[] = {
        {"perspective", false, {}, {0, 0, 0}},
        {"perspective, turned and tilted", false, {}, {20, 135, 0}},
        {"perspective, corner viewport", false, {0.5F, 0.0F, 0.5F, 0.5F}, {0, -30, 0}},
        {"orthographic", true, {}, {0, 0, 0}},
        {"orthographic, looking down, corner viewport",
         true,
         {0.0F, 0.5F, 0.25F, 0.5F},
         {90, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera& camera = AddCamera({3, 2, -4}, c.euler);
        camera.orthographic = c.orthographic;
        camera.rect = c.rect;
        for (const Vector3& offset : {Vector3{0, 0, 10}, Vector3{2, -1, 6}, Vector3{-3, 2, 20}}) {
            const Vector3 world = camera.transform().TransformPoint(offset);
            const Vector3 screen = camera.WorldToScreenPoint(world);
            // The z of a screen point is the depth in front of the camera, not a 0..1 buffer
            // value.
            EXPECT_NEAR(screen.z, offset.z, 1e-3F);
            const Camera::Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
            EXPECT_NEAR(ray.direction.Length(), 1.0F, 1e-4F);
            // The tolerance grows with depth, 0.02 at 10 units and 0.04 at 20, because a small
            // error in angle spreads with distance.
            EXPECT_LT(DistanceToRay(ray, world), 2e-3F * offset.z);
            // DistanceToRay would also accept a ray pointing backwards, so the direction is
            // checked on its own.
            EXPECT_GT(Vector3::Dot(ray.direction, camera.transform().forward()), 0.0F);
        }
        Object::Destroy(camera.gameObject());
        runtime.Tick(0.0);
    }
}

TEST_F(CameraTest, ScreenYRunsDownFromTheTopLeft) {
    const Camera& camera = AddCamera({0, 0, 0}, {0, 0, 0});
    const Vector3 centre = camera.WorldToScreenPoint({0, 0, 5});
    EXPECT_NEAR(centre.x, 400.0F, 1e-3F);
    EXPECT_NEAR(centre.y, 300.0F, 1e-3F);
    const Vector3 upRight = camera.WorldToScreenPoint({1, 1, 5});
    EXPECT_GT(upRight.x, 400.0F);
    EXPECT_LT(upRight.y, 300.0F);
    const Camera::Ray corner = camera.ScreenPointToRay({0, 0});
    EXPECT_LT(corner.direction.x, 0.0F);
    EXPECT_GT(corner.direction.y, 0.0F);
    // Perspective rays start on the near plane.
    EXPECT_NEAR(corner.origin.z, camera.nearClipPlane, 1e-4F);
}

TEST_F(CameraTest, AMirroredCameraShowsTheRightOnTheLeftAndPicksWhatItShows) {
    struct Case {
        const char* what;
        bool orthographic;
        Camera::Rect rect;
    };
    const Case cases[] = {
        {"perspective", false, {}},
        {"perspective, a strip at the top", false, {0.3F, 0.8F, 0.4F, 0.15F}},
        {"orthographic, corner viewport", true, {0.5F, 0.0F, 0.5F, 0.5F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera& camera = AddCamera({1, 2, 3}, {10, 160, 0});
        camera.orthographic = c.orthographic;
        camera.rect = c.rect;
        const Camera::PixelRect pixels = camera.pixelRect();
        // For the corner viewport x is 400 and the width 400, so the middle is 600 and a point
        // seen at 650 must move to 550.
        const float middle = static_cast<float>(pixels.x) + 0.5F * static_cast<float>(pixels.width);
        const Vector3 world = camera.transform().TransformPoint({1.5F, 0.5F, 8.0F});
        const Vector3 plain = camera.WorldToScreenPoint(world);
        // The point must start off the middle, or a mirror that did nothing would pass.
        EXPECT_GT(plain.x, middle);
        camera.mirrored = true;
        const Vector3 mirrored = camera.WorldToScreenPoint(world);
        // The same point, reflected about the viewport's middle.
        EXPECT_NEAR(mirrored.x, 2.0F * middle - plain.x, 1e-2F);
        EXPECT_NEAR(mirrored.y, plain.y, 1e-2F);
        EXPECT_NEAR(mirrored.z, plain.z, 1e-3F);
        const Camera::Ray ray = camera.ScreenPointToRay({mirrored.x, mirrored.y});
        EXPECT_LT(DistanceToRay(ray, world), 2e-2F);
        Object::Destroy(camera.gameObject());
        runtime.Tick(0.0);
    }
}

TEST_F(CameraTest, TheViewportIsClampedToTheScreen) {
    Camera& camera = AddCamera({0, 0, 0}, {0, 0, 0});
    // The rect reaches 1.5 screens in both directions; only 400..800 by 300..600 remains, and the
    // aspect follows from that clamped size.
    camera.rect = {0.5F, 0.5F, 1.0F, 1.0F};
    const Camera::PixelRect pixels = camera.pixelRect();
    EXPECT_EQ(pixels.x, 400);
    EXPECT_EQ(pixels.y, 300);
    EXPECT_EQ(pixels.width, 400);
    EXPECT_EQ(pixels.height, 300);
    EXPECT_FLOAT_EQ(camera.aspect(), 4.0F / 3.0F);
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    AddCamera({}, {});
    Camera& first = AddCamera({}, {}, Camera::MAIN_CAMERA_TAG);
    Camera& second = AddCamera({}, {}, Camera::MAIN_CAMERA_TAG);
    EXPECT_EQ(Camera::main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    second.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &first);
    // Three cameras exist, but the second one's object is inactive, which leaves the untagged one
    // and the first.
    EXPECT_EQ(Camera::allCameras().size(), 2U);
}

}  // namespace
}  // namespace velmora
