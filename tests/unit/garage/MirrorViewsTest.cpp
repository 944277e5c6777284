// The mirror views of the shipped car templates: they show on the player's car only and go with
// its "Mirrors" object, each frame sits around its viewport on screens of every shape, and the
// cameras look back with nothing of the cabin in the picture, left kept on the left as a mirror
// keeps it.
#include <gtest/gtest.h>

#include <algorithm>  // std::find
#include <iterator>   // std::size
#include <string>

#include "garage/MirrorViews.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneRegistry.h"
#include "unit/garage/CatalogueScene.h"

namespace velmora {
namespace {

class MirrorViewsTest : public testing::CatalogueScene {
protected:
    void TearDown() override {
        Screen::SetSize(1280, 720);
        CatalogueScene::TearDown();
    }

    // The first catalogue car, made the player's after it is spawned, as a level does.
    VehicleController& PlayersCar() {
        VehicleController* car = Spawn(catalogue->Data.front(), {0.0F, 0.0F, 0.0F});
        EXPECT_NE(car, nullptr);
        VehicleSceneRegistry::GetOrCreate().RegisterPlayerVehicle(car);
        return *car;
    }

    static GameObject& MirrorsOf(VehicleController& car) {
        return car.transform().Find("Mirrors")->gameObject();
    }

    static MirrorViews& ViewsOf(VehicleController& car) {
        return *MirrorsOf(car).GetComponent<MirrorViews>();
    }

    // In front of the camera's near plane and inside its viewport.
    static bool Seen(const Camera& camera, const Vector3& point) {
        const Vector3 screen = camera.WorldToScreenPoint(point);
        const Camera::PixelRect view = camera.pixelRect();
        const float up = static_cast<float>(Screen::height()) - screen.y;
        return screen.z > camera.nearClipPlane && screen.x >= static_cast<float>(view.x) &&
               screen.x <= static_cast<float>(view.x + view.width) &&
               up >= static_cast<float>(view.y) && up <= static_cast<float>(view.y + view.height);
    }

    static bool Drawn(const Camera* camera) {
        const auto& cameras = Camera::allCameras();
        return camera != nullptr &&
               std::find(cameras.begin(), cameras.end(), camera) != cameras.end();
    }
};

TEST_F(MirrorViewsTest, ShowOnThePlayersCarOnlyAndComeAndGoWithItsMirrors) {
    VehicleController& car = PlayersCar();
    VehicleController* other = Spawn(catalogue->Data.front(), {10.0F, 0.0F, 0.0F});
    ASSERT_NE(other, nullptr);
    Steps(1);
    MirrorViews& views = ViewsOf(car);
    ASSERT_EQ(views.mirrors().size(), 3U);
    ASSERT_TRUE(views.shown());
    for (std::size_t i = 0; i < views.mirrors().size(); ++i) {
        SCOPED_TRACE(views.mirrors()[i].name);
        const Camera* camera = views.CameraOf(i);
        ASSERT_NE(camera, nullptr);
        EXPECT_TRUE(Drawn(camera));
        EXPECT_TRUE(camera->mirrored);
        EXPECT_GT(camera->depth, 0.0F);
        ASSERT_NE(views.FrameOf(i), nullptr);
        EXPECT_TRUE(views.FrameOf(i)->gameObject().activeInHierarchy());
    }
    // Another car's mirrors make no views, shown or not.
    EXPECT_FALSE(ViewsOf(*other).shown());
    MirrorsOf(*other).SetActive(false);
    MirrorsOf(*other).SetActive(true);
    Steps(1);
    EXPECT_EQ(ViewsOf(*other).CameraOf(0), nullptr);
    EXPECT_EQ(Camera::allCameras().size(), 3U);

    for (const bool active : {false, true, false}) {
        SCOPED_TRACE(active ? "mirrors shown" : "mirrors hidden");
        MirrorsOf(car).SetActive(active);
        Steps(1);
        EXPECT_EQ(views.shown(), active);
        for (std::size_t i = 0; i < views.mirrors().size(); ++i) {
            EXPECT_EQ(Drawn(views.CameraOf(i)), active);
            EXPECT_EQ(views.FrameOf(i)->gameObject().activeInHierarchy(), active);
        }
    }
}

TEST_F(MirrorViewsTest, EachFrameSitsAroundItsViewportOnScreensOfEveryShape) {
    MirrorViews& views = ViewsOf(PlayersCar());
    struct Size {
        int width;
        int height;
    };
    for (const Size size : {Size{1280, 720}, Size{1024, 768}, Size{2400, 1080}, Size{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Screen::SetSize(size.width, size.height);
        Steps(1);
        ASSERT_TRUE(views.shown());
        for (std::size_t i = 0; i < views.mirrors().size(); ++i) {
            SCOPED_TRACE(views.mirrors()[i].name);
            const Camera::PixelRect view = views.CameraOf(i)->pixelRect();
            const ui::RectTransform& frame = *views.FrameOf(i);
            const float scale = frame.rootCanvas()->scaleFactor();
            const float grow = MirrorViews::FRAME_WIDTH * scale;
            // The frame's screen rect has y down from the top; the viewport's, y up from the
            // bottom.
            const ui::Rect outer = frame.screenRect();
            EXPECT_NEAR(outer.x + grow, static_cast<float>(view.x), 1.0F);
            EXPECT_NEAR(outer.width - 2.0F * grow, static_cast<float>(view.width), 1.0F);
            EXPECT_NEAR(static_cast<float>(size.height) - (outer.y + outer.height) + grow,
                        static_cast<float>(view.y), 1.0F);
            EXPECT_NEAR(outer.height - 2.0F * grow, static_cast<float>(view.height), 1.0F);
            // The view keeps its place and size in canvas units, as the driving controls do.
            const MirrorViews::Place& place = views.mirrors()[i].place;
            const Vector2 canvas = frame.rootCanvas()->canvasSize();
            const Vector2 hanging{
                (static_cast<float>(view.x) + place.anchor.x * static_cast<float>(view.width)) /
                    scale,
                (static_cast<float>(view.y) + place.anchor.y * static_cast<float>(view.height)) /
                    scale};
            EXPECT_NEAR(hanging.x, place.anchor.x * canvas.x + place.offset.x, 2.0F);
            EXPECT_NEAR(hanging.y, place.anchor.y * canvas.y + place.offset.y, 2.0F);
            EXPECT_NEAR(static_cast<float>(view.width) / scale, place.size.x, 2.0F);
            EXPECT_NEAR(static_cast<float>(view.height) / scale, place.size.y, 2.0F);
            EXPECT_GE(outer.x, 0.0F);
            EXPECT_LE(outer.x + outer.width, static_cast<float>(size.width));
        }
        const Camera::PixelRect rear = views.CameraOf(0)->pixelRect();
        EXPECT_NEAR(static_cast<float>(rear.x) + 0.5F * static_cast<float>(rear.width),
                    0.5F * static_cast<float>(size.width), 1.0F);
    }
}

TEST_F(MirrorViewsTest, CamerasLookBackFromOutsideTheCabinAndKeepLeftOnTheLeft) {
    VehicleController& car = PlayersCar();
    Steps(1);
    MirrorViews& views = ViewsOf(car);
    const Transform& body = car.transform();
    const Transform* interior = body.Find("Interior");
    ASSERT_NE(interior, nullptr);
    // Two points 12 m behind the car that the mirror shows, the first to the left of the second.
    struct Case {
        const char* mirror;
        float leftX;
        float rightX;
    };
    const Case cases[] = {
        {"RearViewMirror", -2.5F, 2.5F}, {"LeftMirror", -2.5F, -1.5F}, {"RightMirror", 1.5F, 2.5F}};
    ASSERT_EQ(views.mirrors().size(), std::size(cases));
    for (std::size_t i = 0; i < views.mirrors().size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.mirror);
        ASSERT_EQ(views.mirrors()[i].name, c.mirror);
        const Camera& camera = *views.CameraOf(i);
        EXPECT_LT(Vector3::Dot(camera.transform().forward(), body.forward()), -0.9F);
        // No corner of any part of the cabin is in the picture, so none of it hides the road.
        for (const MeshFilter* part :
             interior->gameObject().GetComponentsInChildren<MeshFilter>()) {
            const Bounds& box = part->sharedMesh()->bounds;
            for (int corner = 0; corner < 8; ++corner) {
                const Vector3 local{(corner & 1) != 0 ? box.max.x : box.min.x,
                                    (corner & 2) != 0 ? box.max.y : box.min.y,
                                    (corner & 4) != 0 ? box.max.z : box.min.z};
                EXPECT_FALSE(Seen(camera, part->transform().TransformPoint(local)))
                    << part->gameObject().name << " corner " << corner;
            }
        }
        // As in a mirror, what is further left behind the car is further left in the picture.
        const Vector3 left = body.TransformPoint({c.leftX, 1.0F, -12.0F});
        const Vector3 right = body.TransformPoint({c.rightX, 1.0F, -12.0F});
        ASSERT_TRUE(Seen(camera, left));
        ASSERT_TRUE(Seen(camera, right));
        EXPECT_LT(camera.WorldToScreenPoint(left).x, camera.WorldToScreenPoint(right).x);
    }
    // A car parked behind-left of the player's shows on the left half of the rear-view mirror.
    const Camera& rear = *views.CameraOf(0);
    const Camera::PixelRect view = rear.pixelRect();
    const float middle = static_cast<float>(view.x) + 0.5F * static_cast<float>(view.width);
    EXPECT_LT(rear.WorldToScreenPoint(body.TransformPoint({-2.5F, 1.0F, -12.0F})).x,
              middle - 20.0F);
}

}  // namespace
}  // namespace velmora
