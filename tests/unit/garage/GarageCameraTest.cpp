// The garage camera over a full-screen drag surface in a headless runtime with a 1280x720 screen:
// the pitch and zoom limits under long drags, pinches and the wheel, the 2 seconds of easing
// after a release, a moved target followed at rest, and no movement when the fingers or the
// wheel are over another interface, when movement is switched off or when there is no surface.
#include "garage/GarageCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/input/Input.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Image.h"
#include "unit/platform/ui/UiTestFixture.h"

namespace {

using velmora::Color;
using velmora::GameObject;
using velmora::Input;
using velmora::Quaternion;
using velmora::TouchPhase;
using velmora::Vector2;
using velmora::Vector3;
using velmora::ui::UiFactory;

constexpr float EPSILON = 1e-3F;
// Degrees: the angle between two nearly equal directions is only good to a few hundredths.
constexpr float ANGLE_EPSILON = 0.1F;

struct Pose {
    Vector3 position;
    Quaternion rotation;
    bool operator==(const Pose&) const = default;
};

class GarageCameraTest : public velmora::ui::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        velmora::ui::Image& surfaceImage =
            UiFactory::CreateImage("Drag Surface", canvas.transform(), Color::Clear);
        surfaceImage.rectTransform().Stretch();
        surface = &surfaceImage.gameObject().AddComponent<CameraDragController>();

        GameObject& targetObject = GameObject::Create("Stand Target");
        target = &targetObject.transform();
        GameObject& cameraObject = GameObject::Create("Garage Camera");
        cameraObject.transform().SetPosition({0.0F, 2.0F, -5.0F});
        cameraObject.transform().LookAt(Vector3::Zero);
        camera = &cameraObject.AddComponent<GarageCamera>();
        camera->target = *target;
        Frame();
    }

    Pose CameraPose() const {
        return {camera->transform().position(), camera->transform().rotation()};
    }
    float DistanceToTarget() const {
        return Vector3::Distance(camera->transform().position(), target->position());
    }
    // The camera's pitch in degrees, positive when it looks down.
    float Pitch() const {
        const Vector3 forward = camera->transform().forward();
        return std::asin(-forward.y) * velmora::Mathf::Rad2Deg;
    }
    float AngleToTarget() const {
        return Vector3::Angle(camera->transform().forward(),
                              target->position() - camera->transform().position());
    }

    // Drags one finger from the centre by `step` pixels a frame for `frames` frames, checking the
    // limits on every frame.
    void DragAndCheckLimits(Vector2 step, int frames) {
        Vector2 at{640.0F, 360.0F};
        Press(at);
        for (int i = 0; i < frames; ++i) {
            at = at + step;
            Move(at);
            CheckLimits();
        }
        Release(at);
    }
    void CheckLimits() {
        EXPECT_GE(camera->yDeg, -80.0F);
        EXPECT_LE(camera->yDeg, 80.0F);
        EXPECT_GE(Pitch(), -80.0F - EPSILON);
        EXPECT_LE(Pitch(), 80.0F + EPSILON);
        EXPECT_GE(DistanceToTarget(), 0.6F - EPSILON);
        EXPECT_LE(DistanceToTarget(), 20.0F + EPSILON);
    }
    // Two fingers placed `startGap` apart, then moved apart (positive) or together by `step` a
    // frame.
    void Pinch(float startGap, float step, int frames) {
        float gap = startGap;
        Input::FeedTouch(1, TouchPhase::Began, {640.0F - gap / 2.0F, 360.0F});
        Input::FeedTouch(2, TouchPhase::Began, {640.0F + gap / 2.0F, 360.0F});
        Frame();
        for (int i = 0; i < frames; ++i) {
            gap += step;
            Input::FeedTouch(1, TouchPhase::Moved, {640.0F - gap / 2.0F, 360.0F});
            Input::FeedTouch(2, TouchPhase::Moved, {640.0F + gap / 2.0F, 360.0F});
            Frame();
            CheckLimits();
        }
        Input::FeedTouch(1, TouchPhase::Ended, {640.0F - gap / 2.0F, 360.0F});
        Input::FeedTouch(2, TouchPhase::Ended, {640.0F + gap / 2.0F, 360.0F});
        Frame();
    }
    void Settle() { Frame(150); }

    velmora::ui::Canvas& canvas = UiFactory::CreateCanvas("Garage Canvas");
    CameraDragController* surface = nullptr;
    velmora::Transform* target = nullptr;
    GarageCamera* camera = nullptr;
};

TEST_F(GarageCameraTest, InitTakesTheAngleAndDistanceFromThePlacement) {
    EXPECT_EQ(GarageCamera::Instance(), camera);
    EXPECT_NEAR(camera->currentDistance, std::sqrt(29.0F), EPSILON);
    EXPECT_NEAR(camera->xDeg, 0.0F, EPSILON);
    EXPECT_NEAR(camera->yDeg, std::atan2(2.0F, 5.0F) * velmora::Mathf::Rad2Deg, EPSILON);

    // Disabled, moved by other code and enabled again: measured afresh.
    camera->SetEnabled(false);
    camera->transform().SetPosition({0.0F, 0.0F, -8.0F});
    camera->transform().LookAt(Vector3::Zero);
    camera->SetEnabled(true);
    EXPECT_NEAR(camera->desiredDistance, 8.0F, EPSILON);
    EXPECT_NEAR(camera->yDeg, 0.0F, EPSILON);

    // Without a target one is made ahead of the camera at `distance`.
    GameObject& lone = GameObject::Create("Lone Camera");
    auto& loneCamera = lone.AddComponent<GarageCamera>();
    Frame();
    ASSERT_TRUE(loneCamera.target);
    EXPECT_EQ(loneCamera.target->gameObject().name, "Cam Target");
    EXPECT_NEAR(Vector3::Distance(loneCamera.target->position(), Vector3{0.0F, 0.0F, 5.0F}), 0.0F,
                EPSILON);
}

TEST_F(GarageCameraTest, PitchStaysWithinItsLimitsWhateverTheDrag) {
    // 500 px a frame turns the aim 5 degrees a frame: 40 frames go far past either limit.
    DragAndCheckLimits({0.0F, 500.0F}, 40);
    EXPECT_FLOAT_EQ(camera->yDeg, 80.0F);
    Settle();
    EXPECT_NEAR(Pitch(), 80.0F, 0.05F);

    DragAndCheckLimits({-300.0F, -500.0F}, 40);
    EXPECT_FLOAT_EQ(camera->yDeg, -80.0F);
    Settle();
    EXPECT_NEAR(Pitch(), -80.0F, 0.05F);
    EXPECT_LT(camera->xDeg, -50.0F) << "the sideways part of the drag turned the yaw";
    CheckLimits();
}

TEST_F(GarageCameraTest, ZoomStaysWithinItsLimitsForPinchesAndTheWheel) {
    // A pinch across the screen changes the distance by a factor of about 1.7, so the pinches
    // repeat until well past each limit.
    struct Case {
        const char* how;
        float pinchStep;
        int pinches;
        float wheelNotches;
        float limit;
    };
    const Case cases[] = {
        {"fingers spread", 40.0F, 6, 0.0F, 0.6F},
        {"fingers together", -40.0F, 9, 0.0F, 20.0F},
        {"wheel away", 0.0F, 0, 3.0F, 0.6F},
        {"wheel towards", 0.0F, 0, -3.0F, 20.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.pinchStep != 0.0F) {
            for (int i = 0; i < c.pinches; ++i) {
                Pinch(c.pinchStep > 0.0F ? 80.0F : 1200.0F, c.pinchStep, 28);
            }
        } else {
            for (int i = 0; i < 30; ++i) {
                Input::FeedScroll({0.0F, c.wheelNotches}, {640.0F, 360.0F});
                Frame();
                CheckLimits();
            }
        }
        EXPECT_FLOAT_EQ(camera->desiredDistance, c.limit);
        Settle();
        EXPECT_NEAR(DistanceToTarget(), c.limit, 0.01F);
        EXPECT_LT(AngleToTarget(), ANGLE_EPSILON);
    }
}

TEST_F(GarageCameraTest, EasesForTwoSecondsAfterTheReleaseThenRestsAndFollowsTheTarget) {
    Press({640.0F, 360.0F});
    Move({760.0F, 360.0F});
    Move({1240.0F, 360.0F});
    Release({1240.0F, 360.0F});
    EXPECT_FALSE(surface->isPressing);

    Frame(30);  // 0.5 s after the release: still easing round
    Pose before = CameraPose();
    Frame();
    EXPECT_FALSE(CameraPose() == before);

    Frame(83);  // 1.9 s after the last drag event
    EXPECT_GT(camera->timerResetTime, 0.0F);
    Frame(8);
    EXPECT_EQ(camera->timerResetTime, 0.0F);
    before = CameraPose();
    Frame(60);
    EXPECT_EQ(CameraPose(), before) << "at rest the camera stays where it is";

    target->SetPosition({0.0F, 1.5F, 0.0F});
    Frame();
    EXPECT_EQ(CameraPose().position, before.position);
    EXPECT_LT(AngleToTarget(), ANGLE_EPSILON) << "and keeps looking at its moved target";
}

TEST_F(GarageCameraTest, WheelNotchesFedBeforeAFrameAddUpAndCountInThatFrameOnly) {
    const float distance = camera->desiredDistance;
    Input::FeedScroll({0.0F, 0.5F}, {640.0F, 360.0F});
    Input::FeedScroll({0.0F, 1.5F}, {640.0F, 360.0F});
    Frame();
    // Two notches at the default zoom rate: 20 % closer.
    EXPECT_NEAR(camera->desiredDistance, distance * 0.8F, EPSILON);
    Frame(3);
    EXPECT_NEAR(camera->desiredDistance, distance * 0.8F, EPSILON);
    EXPECT_EQ(Input::scrollDelta(), Vector2::Zero);
}

TEST_F(GarageCameraTest, NothingMovesWithoutTheSurfaceOrWithMovementSwitchedOff) {
    Settle();  // the camera starts out moving, for its first 2 seconds
    const float distance = camera->desiredDistance;
    // A panel over the middle of the screen: fingers and the wheel there do not reach the surface.
    velmora::ui::Image& menu = UiFactory::CreateImage("Menu", canvas.transform(), Color::Gray);
    Place(menu.rectTransform(), {960.0F, 540.0F}, {1200.0F, 1080.0F});
    // A short drag on the uncovered edge sets the camera easing...
    Press({100.0F, 300.0F});
    Move({100.0F, 340.0F});
    Release({100.0F, 340.0F});
    // ...but a pinch and the wheel over the panel change nothing.
    Pinch(50.0F, 30.0F, 10);
    Input::FeedScroll({0.0F, 5.0F}, {640.0F, 360.0F});
    Frame();
    EXPECT_GT(camera->timerResetTime, 0.0F);
    EXPECT_FALSE(surface->isPressing);
    EXPECT_FLOAT_EQ(camera->desiredDistance, distance);
    Input::FeedScroll({0.0F, 1.0F}, {100.0F, 360.0F});
    Frame();
    EXPECT_LT(camera->desiredDistance, distance) << "the same wheel over the surface zooms";

    GameObject::Destroy(menu.gameObject());
    Settle();
    camera->allowMove(false);
    const Pose still = CameraPose();
    Press({100.0F, 360.0F});
    Move({100.0F, 660.0F});
    Move({100.0F, 700.0F});
    EXPECT_TRUE(surface->isPressing);
    EXPECT_EQ(CameraPose().position, still.position);
    EXPECT_LT(AngleToTarget(), ANGLE_EPSILON);
    Release({100.0F, 700.0F});

    // No surface in the scene: the camera reads one that is never pressed.
    GameObject::Destroy(surface->gameObject());
    camera->allowMove(true);
    Settle();
    const Pose rest = CameraPose();
    Press({100.0F, 360.0F});
    Move({100.0F, 660.0F});
    Move({100.0F, 700.0F});
    EXPECT_FALSE(CameraDragController::Instance().isPressing);
    EXPECT_EQ(CameraPose(), rest);
}

}  // namespace
