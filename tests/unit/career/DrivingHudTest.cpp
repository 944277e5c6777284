// The HUD components against a real car: the indicator buttons' state machine and the blink
// display table, the horn button's pointer handling, and the dashboard's speed format, needle
// and gear text (also through real gear changes).
#include <gtest/gtest.h>

#include <string>

#include "career/DrivingHud.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "unit/platform/vehicle/VehicleScene.h"

namespace velmora {
namespace {

using testing::VehicleScene;
using Indicators = VehicleController::IndicatorsOn;
using ui::UiTheme;

// Shared scene for the HUD tests: ground, one car and a canvas. The car is registered as the
// player vehicle because the components find it through the registry and are not handed it by the
// test.
class DrivingHudTest : public ::testing::Test, public VehicleScene {
protected:
    void SetUp() override {
        Ground();
        car = &Car();
        VehicleSceneRegistry::GetOrCreate().RegisterPlayerVehicle(car);
        canvas = &ui::UiFactory::CreateCanvas();
    }
    VehicleController* car = nullptr;
    ui::Canvas* canvas = nullptr;
};

// --- Indicators -----------------------------------------------------------------------------

class IndicatorsUiTest : public DrivingHudTest {
protected:
    // The base set-up has to run first, since it creates the canvas that the widgets here are
    // parented to.
    void SetUp() override {
        DrivingHudTest::SetUp();
        Transform& root = canvas->transform();
        indicators = &GameObject::Create("Indicators", &root).AddComponent<IndicatorsUi>();
        // Four different icons, so that comparing sprites can tell left from right and lit from
        // unlit.
        indicators->leftArrowDafault = UiTheme::IconSprite(UiTheme::Icon::BackArrow);
        indicators->leftArrowOn = UiTheme::IconSprite(UiTheme::Icon::Play);
        indicators->rightArrowDafault = UiTheme::IconSprite(UiTheme::Icon::Close);
        indicators->rightArrowOn = UiTheme::IconSprite(UiTheme::Icon::Check);
        indicators->leftArrow = ui::UiFactory::CreateImage("Left", root, Color::White);
        indicators->rightArrow = ui::UiFactory::CreateImage("Right", root, Color::White);
        indicators->hazardLight = ui::UiFactory::CreateImage("Hazard", root, Color::White);
    }
    IndicatorsUi* indicators = nullptr;
};

TEST_F(IndicatorsUiTest, ButtonsToggleTheirOwnStateAndSwitchFromAnyOther) {
    // No vehicle is taken before the first display: the buttons do nothing yet.
    indicators->LeftIndicatorButtonClicked();
    EXPECT_EQ(car->indicatorsOn, Indicators::Off);
    indicators->LateUpdate();
    ASSERT_EQ(indicators->activeVehicle.get(), car);

    enum class Press { Left, Right, Hazard };
    struct Case {
        Press press;
        Indicators after;
    };
    const Case cases[] = {
        {Press::Left, Indicators::Left},  {Press::Left, Indicators::Off},
        {Press::Left, Indicators::Left},  {Press::Right, Indicators::Right},
        {Press::Right, Indicators::Off},  {Press::Left, Indicators::Left},
        {Press::Hazard, Indicators::All}, {Press::Left, Indicators::Left},
        {Press::Hazard, Indicators::All}, {Press::Hazard, Indicators::Off},
    };
    int index = 0;
    for (const Case& c : cases) {
        switch (c.press) {
            case Press::Left:
                indicators->LeftIndicatorButtonClicked();
                break;
            case Press::Right:
                indicators->RightIndicatorButtonClicked();
                break;
            case Press::Hazard:
                indicators->HazardLightsButtonClicked();
                break;
        }
        EXPECT_EQ(car->indicatorsOn, c.after) << "press " << index++;
    }
}

TEST_F(IndicatorsUiTest, TheDisplayFollowsTheBlinkTable) {
    // A colour that is compared against to prove that nothing was written, so it must differ from
    // the colours the component uses.
    const Color sentinel{0.1F, 0.2F, 0.3F, 0.4F};
    const Color& on = indicators->colorON;
    const Color& off = indicators->colorOFF;
    const Color& clear = indicators->colorTransparent;
    const auto leftOn = indicators->leftArrowOn;
    const auto leftDefault = indicators->leftArrowDafault;
    const auto rightOn = indicators->rightArrowOn;
    const auto rightDefault = indicators->rightArrowDafault;
    struct Row {
        Indicators state;
        float timer;
        Color left;
        std::shared_ptr<const ui::Sprite> leftSprite;
        Color right;
        std::shared_ptr<const ui::Sprite> rightSprite;
        // The sentinel where the table leaves the hazard icon unchanged.
        Color hazard;
    };
    // The lit half ends just before 0.5: at 0.49 the arrows are on, at exactly 0.5 they are off. A
    // single-side indicator does not touch the hazard icon. With all indicators on, the icon takes
    // colorOFF in the lit half and colorTransparent in the dark half; with none on, it is
    // transparent as well.
    const Row rows[] = {
        {Indicators::Right, 0.2F, off, leftDefault, on, rightOn, sentinel},
        {Indicators::Right, 0.7F, off, leftDefault, off, rightDefault, sentinel},
        {Indicators::Left, 0.2F, on, leftOn, off, rightDefault, sentinel},
        {Indicators::Left, 0.5F, off, leftDefault, off, rightDefault, sentinel},
        {Indicators::All, 0.49F, on, leftOn, on, rightOn, off},
        {Indicators::All, 0.9F, off, leftDefault, off, rightDefault, clear},
        {Indicators::Off, 0.0F, off, leftDefault, off, rightDefault, clear},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.state)) + " at " +
                     std::to_string(row.timer));
        car->indicatorsOn = row.state;
        car->indicatorTimer = row.timer;
        // Wiping the sprites and the hazard colour before each update keeps a value left by the
        // previous row from passing as this row's result.
        indicators->leftArrow->SetSprite(nullptr);
        indicators->rightArrow->SetSprite(nullptr);
        indicators->hazardLight->SetColor(sentinel);
        // On the first row this one call both takes the vehicle and draws, as nothing has updated
        // the component before.
        indicators->LateUpdate();
        EXPECT_EQ(indicators->leftArrow->color(), row.left);
        EXPECT_EQ(indicators->leftArrow->sprite(), row.leftSprite);
        EXPECT_EQ(indicators->rightArrow->color(), row.right);
        EXPECT_EQ(indicators->rightArrow->sprite(), row.rightSprite);
        EXPECT_EQ(indicators->hazardLight->color(), row.hazard);
    }
}

TEST_F(IndicatorsUiTest, TheArrowBlinksWithTheCarsOwnTimer) {
    // Without this update the component has no vehicle yet, and the click below would do nothing.
    indicators->LateUpdate();
    indicators->LeftIndicatorButtonClicked();
    std::string pattern;
    // Samples at 0.14 .. 2.04 s, away from the edges of the blink.
    Steps(2);
    // A step is 0.02 s, so the two steps above and then five per round put the samples 0.1 s
    // apart. The first four, 0.14 to 0.44, are lit; 0.54 to 0.94 are dark; 1.04 to 1.44 are lit
    // again, five this time; and the last, at 2.04, starts the third cycle.
    for (int i = 0; i < 20; ++i) {
        Steps(5);
        pattern += indicators->leftArrow->sprite() == indicators->leftArrowOn ? '1' : '0';
    }
    // Lit for the first half of each second.
    EXPECT_EQ(pattern, "11110000011111000001");
}

// --- Horn -----------------------------------------------------------------------------------

TEST_F(DrivingHudTest, TheHornSoundsWhileAFingerIsOnTheButtonOnly) {
    ui::Image& button = ui::UiFactory::CreateImage("Horn", canvas->transform(), Color::White);
    button.rectTransform().SetSizeDelta({200.0F, 200.0F});
    auto& horn = button.gameObject().AddComponent<CarHornButton>();
    // The button looks for the player vehicle while frames run, so it needs a step before a touch
    // can reach the car.
    Steps(1);
    ASSERT_TRUE(horn.isPlayerVehicleAvailable);
    const Vector2 center = button.rectTransform().screenRect().center();
    // The same finger id is used from here to the lift, which makes it one continuous touch, first
    // on the button, then off it and on again.
    Input::FeedTouch(2, TouchPhase::Began, center);
    Steps(2);
    EXPECT_TRUE(car->hornOn);
    // Sliding off the button stops it, as lifting does.
    Input::FeedTouch(2, TouchPhase::Moved, center + Vector2{400.0F, 0.0F});
    Steps(2);
    EXPECT_FALSE(car->hornOn);
    // Sliding back onto the button sounds the horn again without a new touch having begun.
    Input::FeedTouch(2, TouchPhase::Moved, center);
    Steps(2);
    EXPECT_TRUE(car->hornOn);
    Input::FeedTouch(2, TouchPhase::Ended, center);
    Steps(2);
    EXPECT_FALSE(car->hornOn);
    // The desktop's horn key keeps working beside the button.
    Input::FeedKey("H", true);
    Steps(2);
    EXPECT_TRUE(car->hornOn);
    Input::FeedKey("H", false);
    Steps(2);
    EXPECT_FALSE(car->hornOn);
}

TEST_F(DrivingHudTest, TheHornButtonWaitsForAPlayerVehicleAndSurvivesItsLoss) {
    // The shared set-up has already registered the car, so it is taken away again to start without
    // a player vehicle.
    VehicleSceneRegistry::GetOrCreate().RegisterPlayerVehicle(nullptr);
    auto& horn = GameObject::Create("Horn", &canvas->transform()).AddComponent<CarHornButton>();
    // Sets the pressed state directly, with no touch fed, so only the handling of the vehicle is
    // tested.
    horn.isPressing = true;
    Steps(2);
    EXPECT_FALSE(horn.isPlayerVehicleAvailable);
    EXPECT_FALSE(car->hornOn);
    VehicleSceneRegistry::GetOrCreate().RegisterPlayerVehicle(car);
    // A single step is enough both to find the vehicle and to pass on a press that was already
    // held.
    Steps(1);
    EXPECT_TRUE(horn.isPlayerVehicleAvailable);
    EXPECT_TRUE(car->hornOn);
    VehicleSceneRegistry::GetOrCreate().RegisterPlayerVehicle(nullptr);
    horn.isPressing = false;
    Steps(2);
    // With no player vehicle the button stops writing to the car, so the horn keeps its last value
    // even though the press has ended.
    EXPECT_TRUE(car->hornOn);
}

// --- Dashboard ------------------------------------------------------------------------------

TEST(RPMDashboardFormat, SpeedShowsAtLeastThreeRoundedDigits) {
    struct Case {
        float speed;
        const char* shown;
    };
    // Three digits are a minimum, not a limit: 7 is padded to 007, while 1234 is shown whole.
    // Halves round up, so 12.5 gives 013; rounding halves to the even number would give 012.
    for (const Case c :
         {Case{12.6F, "013"}, Case{0.0F, "000"}, Case{7.0F, "007"}, Case{0.4F, "000"},
          Case{12.5F, "013"}, Case{99.5F, "100"}, Case{123.4F, "123"}, Case{1234.0F, "1234"}}) {
        EXPECT_EQ(RPMDashboard::FormatSpeed(c.speed), c.shown) << c.speed;
    }
}

class RPMDashboardTest : public DrivingHudTest {
protected:
    // The text and needle are wired before the first frame runs, so the component never updates
    // without them in these tests.
    void SetUp() override {
        DrivingHudTest::SetUp();
        Transform& root = canvas->transform();
        dashboard = &GameObject::Create("Dashboard", &root).AddComponent<RPMDashboard>();
        dashboard->speedText = ui::UiFactory::CreateText("Speed", root, "", 40);
        dashboard->gearText = ui::UiFactory::CreateText("Gear", root, "", 40);
        dashboard->rpmArrowNeedle = ui::UiFactory::CreateRect("Needle", root);
    }
    RPMDashboard* dashboard = nullptr;
};

TEST_F(RPMDashboardTest, TheNeedleTurnsClockwiseInProportionToTheRevs) {
    // The update is called directly and no frame is stepped, so the car's own simulation cannot
    // change the revs set here.
    car->engineRPM = 4500.0F;
    dashboard->LateUpdate();
    // A needle drawn pointing left at rest points straight up at half the maximum.
    const Vector3 pointing = dashboard->rpmArrowNeedle->transform().localRotation() * Vector3::Left;
    EXPECT_NEAR(pointing.x, 0.0F, 1e-4F);
    EXPECT_NEAR(pointing.y, 1.0F, 1e-4F);
    // With the default settings 9000 revs turn the needle by 180 degrees, so 4500 give 90.
    EXPECT_FLOAT_EQ(dashboard->NeedleDegrees(4500.0F), 90.0F);
    EXPECT_FLOAT_EQ(dashboard->NeedleDegrees(9000.0F), 180.0F);
    dashboard->endRotation = 240.0F;
    dashboard->maxRPM = 8000;
    // Both settings enter the result: 2000 / 8000 of 240 degrees is 60.
    EXPECT_FLOAT_EQ(dashboard->NeedleDegrees(2000.0F), 60.0F);
}

TEST_F(RPMDashboardTest, GearTextFollowsShiftNeutralAndDirection) {
    struct Case {
        bool changing, neutral;
        int direction, gear;
        const char* shown;
    };
    // The gear index starts at 0, so index 3 shows as 4. A shift or neutral comes before the
    // direction: the last row is in reverse and in mid-shift, and shows N, not R.
    for (const Case c : {Case{false, false, 1, 0, "1"}, Case{false, false, 1, 3, "4"},
                         Case{true, false, 1, 2, "N"}, Case{false, true, 1, 2, "N"},
                         Case{false, false, -1, 0, "R"}, Case{true, false, -1, 0, "N"}}) {
        car->changingGear = c.changing;
        car->NGear = c.neutral;
        car->direction = c.direction;
        car->currentGear = c.gear;
        EXPECT_EQ(RPMDashboard::GearDisplay(*car), c.shown);
    }
}

TEST_F(RPMDashboardTest, ShowsNDuringEveryRealShiftAndTheSpeedItReads) {
    Seconds(0.5F);
    car->throttleInput = 1.0F;
    int shifts = 0;
    bool wasChanging = false;
    // Stops as soon as two shifts have been seen. The cap of 1000 steps, 20 s of simulated time,
    // keeps a car that never shifts from looping forever; the count after the loop then fails.
    for (int i = 0; i < 1000 && shifts < 2; ++i) {
        Steps(1);
        const std::string shown = dashboard->gearText->text();
        if (car->changingGear) {
            // Checked on every step, so a dashboard that lags the car by a single frame fails
            // here.
            ASSERT_EQ(shown, "N") << "during a shift from gear " << car->currentGear + 1;
        } else {
            ASSERT_EQ(shown, std::to_string(car->currentGear + 1));
        }
        // Counts only the step on which a shift begins, so a shift that lasts many steps counts
        // once. The previous state must be updated after this line, or no beginning would ever be
        // seen.
        shifts += car->changingGear && !wasChanging ? 1 : 0;
        wasChanging = car->changingGear;
        ASSERT_EQ(dashboard->speedText->text(), RPMDashboard::FormatSpeed(car->speed));
    }
    // Two up-shifts between forward gears were watched frame by frame.
    EXPECT_EQ(shifts, 2);
    // The loop ends on the step where the second shift begins, so only the first is sure to be
    // finished; index 1 is second gear.
    EXPECT_GE(car->currentGear, 1);
}

}  // namespace
}  // namespace velmora
