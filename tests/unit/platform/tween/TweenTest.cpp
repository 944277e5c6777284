// Tweens driven by a real runtime in steps of a quarter second: the frame-by-frame timeline,
// scaled and unscaled time, delays, From and relative values, loops, kill and complete (from
// outside and from the tween's own callbacks), targets that are destroyed, failing callbacks,
// and a runtime replaced by another.
#include "platform/tween/TweenLibrary.h"

#include <gtest/gtest.h>

#include <stdexcept>  // std::runtime_error
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"

namespace velmora {
namespace {

// A quarter is exact in binary, so sums of steps carry no rounding error and many checks can
// compare floats with EXPECT_EQ. Since a tween's first frame only shows its start, one second of
// play takes five frames, not four.
constexpr double STEP = 0.25;

// A float property that remembers every value written to it.
struct Property {
    float value = 0.0F;
    // Repeated values are kept too, so the size tells how many times the tween wrote, even when
    // the value did not change.
    std::vector<float> writes;

    // Both lambdas hold this pointer, so the property must stay at the same address for as long as
    // its tween can still be played or completed.
    Tween To(float end, float seconds) {
        return TweenLibrary::To([this] { return value; },
                                [this](float v) {
                                    value = v;
                                    writes.push_back(v);
                                },
                                end, seconds);
    }
};

// Each test gets a fresh fixture and with it a fresh runtime, so active counts start at zero and
// no tween leaks from one test into the next.
class TweenTest : public ::testing::Test {
protected:
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(STEP);
        }
    }

    // The static TweenLibrary calls need a living runtime. As a fixture member it exists before
    // the test body starts and outlives the body's local variables.
    Runtime runtime;
};

TEST_F(TweenTest, FirstFrameShowsTheStartThenEachFrameAdvancesUntilTheEnd) {
    Property alpha;
    int completions = 0;
    const Tween tween = alpha.To(1.0F, 1.0F).OnComplete([&] { ++completions; });
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(TweenLibrary::ActiveCount(), 1U);

    Frames(4);
    // Four frames give only three steps of progress, because the first one writes the start value
    // without advancing: 0, then 3 x 0.25 = 0.75.
    EXPECT_EQ(alpha.writes, (std::vector<float>{0.0F, 0.25F, 0.5F, 0.75F}));
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.75F);

    Frames(1);
    EXPECT_EQ(alpha.value, 1.0F);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(TweenLibrary::ActiveCount(), 0U);

    // Further frames must neither write again nor repeat the completion, so the count stays at the
    // five writes made so far.
    Frames(2);
    EXPECT_EQ(alpha.writes.size(), 5U);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, AFadeFromZeroShowsZeroOnItsFirstFrameAndHoldsItThroughTheDelay) {
    Property alpha{1.0F, {}};
    // From swaps the ends: 0 becomes the start and the current value, 1, becomes the end. The
    // start is written at once rather than after the delay, otherwise the object would show at
    // full strength for half a second before fading in.
    alpha.To(0.0F, 1.0F).From().SetDelay(0.5F);
    Frames(1);
    EXPECT_EQ(alpha.value, 0.0F);
    // The frame that ends the delay starts the tween at its start value.
    Frames(2);
    EXPECT_EQ(alpha.value, 0.0F);
    Frames(1);
    EXPECT_FLOAT_EQ(alpha.value, 0.25F);
    // Frame three was time zero of the tween, so frames five to seven play 0.5, 0.75 and 1.
    Frames(3);
    EXPECT_EQ(alpha.value, 1.0F);
}

TEST_F(TweenTest, ADelayHoldsTheValueAndTheStartIsReadWhenTheDelayEnds) {
    Property value{5.0F, {}};
    int starts = 0;
    value.To(10.0F, 1.0F).SetDelay(0.5F).OnStart([&] { ++starts; });
    Frames(2);
    // Without From, the setter is not called at all during the delay, which leaves the value free
    // for other code to change.
    EXPECT_TRUE(value.writes.empty());
    EXPECT_EQ(starts, 0);
    // Someone else moves the value during the delay: the tween begins from there.
    value.value = 6.0F;
    Frames(1);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(value.writes, (std::vector<float>{6.0F}));
    // The start was read as 6, so a quarter of the way to 10 is 6 + 4 x 0.25 = 7. A start read at
    // creation would have given 6.25.
    Frames(1);
    EXPECT_FLOAT_EQ(value.value, 7.0F);
}

TEST_F(TweenTest, UnscaledTweensPlayAtTimeScaleZeroAndScaledOnesWait) {
    Property scaled;
    Property unscaled;
    scaled.To(1.0F, 1.0F);
    unscaled.To(1.0F, 1.0F).SetUpdate(true);
    // Five frames at scale zero are a full second of unscaled time, enough to finish one tween,
    // while the scaled one shows its start and stays there.
    Time::SetTimeScale(0.0F);
    Frames(5);
    EXPECT_EQ(unscaled.value, 1.0F);
    EXPECT_EQ(scaled.value, 0.0F);
    EXPECT_EQ(TweenLibrary::ActiveCount(), 1U);

    Time::SetTimeScale(1.0F);
    // The scaled tween already had its start frame while time stood still, so both of these frames
    // advance it: 2 x 0.25 = 0.5.
    Frames(2);
    EXPECT_FLOAT_EQ(scaled.value, 0.5F);
}

TEST_F(TweenTest, RelativeAndFromValuesAreOffsetsFromTheCurrentValue) {
    Property by{2.0F, {}};
    Property from{2.0F, {}};
    by.To(3.0F, 1.0F).SetRelative();
    // Combined with From, the offset gives the start: it plays from 2 + 3 = 5 back to 2, while the
    // other tween plays from 2 up to 5.
    from.To(3.0F, 1.0F).From().SetRelative();
    Frames(1);
    EXPECT_EQ(by.value, 2.0F);
    EXPECT_EQ(from.value, 5.0F);
    Frames(4);
    EXPECT_EQ(by.value, 5.0F);
    EXPECT_EQ(from.value, 2.0F);
}

TEST_F(TweenTest, EaseShapesTheValueOfEveryFrame) {
    Property value;
    value.To(8.0F, 1.0F).SetEase(Ease::InOutCubic);
    Frames(3);
    // InOutCubic gives 0.0625 at a quarter and 0.5 at one half. Times 8, that is 0.5 and 4.
    EXPECT_EQ(value.writes, (std::vector<float>{0.0F, 0.5F, 4.0F}));
}

TEST_F(TweenTest, YoyoLoopsComeBackAndRestartLoopsJumpToTheStart) {
    Property yoyo;
    Property restart;
    int yoyoCompletions = 0;
    yoyo.To(1.0F, 1.0F).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++yoyoCompletions; });
    restart.To(1.0F, 1.0F).SetLoops(2, LoopType::Restart);
    // Two loops of one second need eight steps plus the start frame. The loops meet at frame five:
    // yoyo shows 1 there and turns round, while restart is already back at 0 and reaches 1 only at
    // the very end.
    Frames(9);
    EXPECT_EQ(yoyo.writes,
              (std::vector<float>{0.0F, 0.25F, 0.5F, 0.75F, 1.0F, 0.75F, 0.5F, 0.25F, 0.0F}));
    EXPECT_EQ(restart.writes,
              (std::vector<float>{0.0F, 0.25F, 0.5F, 0.75F, 0.0F, 0.25F, 0.5F, 0.75F, 1.0F}));
    // Completion belongs to the whole tween, not to each loop.
    EXPECT_EQ(yoyoCompletions, 1);
    EXPECT_EQ(TweenLibrary::ActiveCount(), 0U);
}

TEST_F(TweenTest, InfiniteLoopsRunUntilCompletedAtTheEndOfTheLoopUnderWay) {
    Property value;
    const Tween tween = value.To(1.0F, 1.0F).SetLoops(-1, LoopType::Yoyo);
    Frames(39);
    EXPECT_TRUE(tween.IsActive());
    // 9.5 s played: the tenth loop runs backwards.
    EXPECT_FLOAT_EQ(value.value, 0.5F);
    // An endless tween has no final end, so Complete takes the end of the current loop. The tenth
    // loop runs from 1 to 0, which makes that end 0.
    tween.Complete();
    EXPECT_EQ(value.value, 0.0F);
    EXPECT_FALSE(tween.IsActive());
}

struct StopCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // tween as their argument.
    void (*stop)(const Tween&);
    float expectedValue;
    int expectedCompletions;
};

TEST_F(TweenTest, KillNeverCompletesWhileKillCompleteAndCompleteFinishOnce) {
    const StopCase cases[] = {
        {"Kill()", [](const Tween& t) { t.Kill(); }, 0.5F, 0},
        {"Kill(true)", [](const Tween& t) { t.Kill(true); }, 1.0F, 1},
        {"Complete()", [](const Tween& t) { t.Complete(); }, 1.0F, 1},
        {"Complete() twice",
         [](const Tween& t) {
             // Only the first call has an effect. The later ones meet a finished tween and must
             // not raise the completion count to 2 or 3.
             t.Complete();
             t.Complete();
             t.Kill(true);
         },
         1.0F, 1},
    };
    for (const StopCase& stopCase : cases) {
        Property value;
        int completions = 0;
        const Tween tween = value.To(1.0F, 1.0F).OnComplete([&] { ++completions; });
        // Three frames bring the value to 0.5, which is what a kill without completion leaves
        // behind.
        Frames(3);
        stopCase.stop(tween);
        EXPECT_FALSE(tween.IsActive()) << stopCase.name;
        EXPECT_EQ(value.value, stopCase.expectedValue) << stopCase.name;
        EXPECT_EQ(completions, stopCase.expectedCompletions) << stopCase.name;
        // The count is taken after the stop, so a single late write in the next four frames would
        // show.
        const std::size_t writes = value.writes.size();
        Frames(4);
        EXPECT_EQ(value.writes.size(), writes) << stopCase.name;
        EXPECT_EQ(completions, stopCase.expectedCompletions) << stopCase.name;
    }
}

TEST_F(TweenTest, CompletingATweenStillInItsDelayJumpsToItsEnd) {
    Property value{2.0F, {}};
    int completions = 0;
    const Tween tween =
        value.To(3.0F, 1.0F).SetRelative().SetDelay(5.0F).OnComplete([&] { ++completions; });
    Frames(2);
    // Waiting in a delay counts as playing; only the value stands still.
    EXPECT_TRUE(tween.IsPlaying());
    // The delay has not ended, so the tween has not started when it is completed. The relative end
    // still has to be worked out from the current value: 2 + 3 = 5.
    tween.Kill(true);
    EXPECT_EQ(value.value, 5.0F);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ATweenMayKillOrCompleteItselfFromItsOwnCallbacks) {
    struct Case {
        const char* name;
        bool completeFromUpdate;
        float expectedValue;
        int expectedCompletions;
    };
    for (const Case& c : {Case{"Kill() in OnUpdate", false, 0.5F, 0},
                          Case{"Kill(true) in OnUpdate", true, 1.0F, 1}}) {
        Property value;
        int completions = 0;
        // The handle is declared first so that the callbacks can capture it by reference. They run
        // only during a frame, by which time the assignment below has filled it in.
        Tween tween;
        tween = value.To(1.0F, 1.0F)
                    .OnUpdate([&] {
                        // The condition first holds on frame three, when the value is 0.5.
                        // Kill(false) leaves it there; Kill(true) moves it on to 1 and runs
                        // OnComplete from inside OnUpdate.
                        if (value.value >= 0.5F) {
                            tween.Kill(c.completeFromUpdate);
                        }
                    })
                    .OnComplete([&] {
                        ++completions;
                        // The tween is already completing, so neither call may enter this callback
                        // again. If one did, it would recurse without end.
                        tween.Kill(true);
                        tween.Complete();
                    });
        Frames(6);
        EXPECT_FALSE(tween.IsActive()) << c.name;
        EXPECT_EQ(value.value, c.expectedValue) << c.name;
        EXPECT_EQ(completions, c.expectedCompletions) << c.name;
    }
}

TEST_F(TweenTest, ACallbackMayKillALaterTweenAndCreateOneThatStartsNextFrame) {
    Property first;
    Property second;
    Property chained;
    Tween secondTween;
    // At 0.25 seconds this tween completes on frame two. It was created before the second tween
    // and is updated before it, so the kill takes effect in the same pass.
    first.To(1.0F, 0.25F).OnComplete([&] {
        secondTween.Kill();
        chained.To(1.0F, 0.5F);
    });
    secondTween = second.To(1.0F, 1.0F);
    Frames(2);
    // The second tween was killed before its turn in the pass: it never saw frame two.
    EXPECT_EQ(second.writes, (std::vector<float>{0.0F}));
    // The tween created during frame two waits for the next one. Frame three then shows its start,
    // and frames four and five play 0.5 and 1.
    EXPECT_TRUE(chained.writes.empty());
    EXPECT_EQ(TweenLibrary::ActiveCount(), 1U);
    Frames(3);
    EXPECT_EQ(chained.writes, (std::vector<float>{0.0F, 0.5F, 1.0F}));
}

TEST_F(TweenTest, ATweenOfADestroyedTargetStopsSilently) {
    GameObject& object = GameObject::Create("Fading");
    Property value;
    int completions = 0;
    const Tween tween = value.To(1.0F, 1.0F).SetTarget(object).OnComplete([&] { ++completions; });
    const Tween move = TweenLibrary::Move(object.transform(), Vector3{5.0F, 0.0F, 0.0F}, 1.0F);
    Frames(2);
    Object::Destroy(object);
    // Destruction waits for the end of the frame, so this frame still plays.
    Frames(1);
    const std::size_t writes = value.writes.size();
    // Frames one to three wrote 0, 0.25 and 0.5; the third still counts because the object was
    // alive until that frame ended.
    EXPECT_EQ(writes, 3U);
    Frames(4);
    EXPECT_EQ(value.writes.size(), writes);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(TweenLibrary::ActiveCount(), 0U);
    // Handles outlive their tweens. Using them after the target is gone must not touch the
    // destroyed transform or report a completion.
    move.Complete();
    tween.Kill(true);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillByTargetLeavesOtherTweensAlone) {
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    TweenLibrary::Move(a.transform(), Vector3{1.0F, 0.0F, 0.0F}, 1.0F);
    TweenLibrary::Scale(a.transform(), 2.0F, 1.0F);
    TweenLibrary::Move(b.transform(), Vector3{1.0F, 0.0F, 0.0F}, 1.0F);
    Property free;
    // The target here is the game object, not its transform. The kill below names the transform,
    // so it matches the move and the scale but leaves this tween running.
    free.To(1.0F, 1.0F).SetTarget(a);
    Frames(1);
    // The result is the number of tweens killed. Passing true moves them to their ends first, so
    // position and scale are final without another frame.
    EXPECT_EQ(TweenLibrary::Kill(a.transform(), true), 2U);
    EXPECT_EQ(a.transform().position(), (Vector3{1.0F, 0.0F, 0.0F}));
    EXPECT_EQ(a.transform().localScale(), (Vector3{2.0F, 2.0F, 2.0F}));
    EXPECT_EQ(TweenLibrary::ActiveCount(), 2U);
    EXPECT_EQ(TweenLibrary::KillAll(), 2U);
    EXPECT_EQ(TweenLibrary::ActiveCount(), 0U);
    Frames(1);
    // KillAll was called without completing, and the one frame played had only shown the start, so
    // b has not moved.
    EXPECT_EQ(b.transform().position(), Vector3::Zero);
}

TEST_F(TweenTest, TransformShortcutsMoveInWorldOrLocalSpace) {
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetPosition(Vector3{10.0F, 0.0F, 0.0F});
    GameObject& world = GameObject::Create("World", &parent.transform());
    GameObject& local = GameObject::Create("Local", &parent.transform());
    // The parent stands at x = 10. Move reaches the world point whatever the parent's position,
    // while MoveLocal's target is added to it and ends at (10, 4, 0).
    TweenLibrary::Move(world.transform(), Vector3{0.0F, 4.0F, 0.0F}, 1.0F);
    TweenLibrary::MoveLocal(local.transform(), Vector3{0.0F, 4.0F, 0.0F}, 1.0F);
    Frames(5);
    EXPECT_EQ(world.transform().position(), (Vector3{0.0F, 4.0F, 0.0F}));
    EXPECT_EQ(local.transform().position(), (Vector3{10.0F, 4.0F, 0.0F}));
}

struct TurnCase {
    const char* name;
    RotateMode mode;
    Vector3 to;
    Vector3 halfWay;
    Vector3 end;
};

TEST_F(TweenTest, FastBeyond360TurnsByTheFullAmountWhileFastTakesTheShortWay) {
    // Fast reduces 450 to the 90 degrees that remain after a full turn, so it is at 45 halfway,
    // while FastBeyond360 is at 225. For -360, Fast has nothing left to turn, but FastBeyond360
    // passes through 180.
    const TurnCase cases[] = {
        {"450 beyond", RotateMode::FastBeyond360, {0, 450, 0}, {0, 225, 0}, {0, 90, 0}},
        {"450 fast", RotateMode::Fast, {0, 450, 0}, {0, 45, 0}, {0, 90, 0}},
        {"-360 beyond", RotateMode::FastBeyond360, {0, 0, -360}, {0, 0, 180}, {0, 0, 0}},
        {"-360 fast", RotateMode::Fast, {0, 0, -360}, {0, 0, 0}, {0, 0, 0}},
        {"540 beyond", RotateMode::FastBeyond360, {540, 0, 0}, {270, 0, 0}, {180, 0, 0}},
    };
    for (const TurnCase& c : cases) {
        GameObject& object = GameObject::Create(c.name);
        TweenLibrary::Rotate(object.transform(), c.to, 1.0F, c.mode);
        Frames(3);
        // The angle between the two rotations is compared, not Euler values, because different
        // triples can describe the same rotation: 450 and 90 degrees are equal here.
        EXPECT_LT(Quaternion::Angle(object.transform().rotation(), Quaternion::Euler(c.halfWay)),
                  0.05F)
            << c.name;
        Frames(2);
        EXPECT_LT(Quaternion::Angle(object.transform().rotation(), Quaternion::Euler(c.end)), 0.05F)
            << c.name;
    }
}

TEST_F(TweenTest, FullTurnsPassEveryQuarterOnTheWay) {
    GameObject& icon = GameObject::Create("Spinner");
    // 720 degrees in two seconds is 90 per frame. Checking each quarter proves that the turns
    // really happen, since start and end look the same.
    TweenLibrary::LocalRotate(icon.transform(), Vector3{0.0F, 0.0F, -720.0F}, 2.0F,
                              RotateMode::FastBeyond360);
    // This frame shows only the start, so the first expected quarter belongs to the next one.
    Frames(1);
    const float expected[] = {-90.0F, -180.0F, -270.0F, 0.0F, -90.0F, -180.0F, -270.0F, 0.0F};
    for (const float z : expected) {
        Frames(1);
        EXPECT_LT(Quaternion::Angle(icon.transform().localRotation(), Quaternion::Euler(0, 0, z)),
                  0.05F)
            << z;
    }
}

TEST_F(TweenTest, VectorsColoursAndRotationsInterpolatePerComponent) {
    Vector2 size;
    Color colour = Color::Black;
    Quaternion rotation;
    TweenLibrary::To([&] { return size; }, [&](Vector2 v) { size = v; }, Vector2{4.0F, 8.0F}, 1.0F);
    TweenLibrary::To([&] { return colour; }, [&](Color c) { colour = c; },
                     Color{1.0F, 0.5F, 0.0F, 0.0F}, 1.0F);
    TweenLibrary::To([&] { return rotation; }, [&](Quaternion q) { rotation = q; },
                     Quaternion::Euler(0.0F, 90.0F, 0.0F), 1.0F)
        .SetEase(Ease::OutBack);
    Frames(3);
    EXPECT_EQ(size, (Vector2{2.0F, 4.0F}));
    // Alpha is blended like the other channels: from black's 1 to the target's 0, it is 0.5
    // halfway.
    EXPECT_EQ(colour, (Color{0.5F, 0.25F, 0.0F, 0.5F}));
    // OutBack at one half is 1.0877: the rotation swings past its end.
    EXPECT_LT(Quaternion::Angle(rotation, Quaternion::Euler(0.0F, 97.89F, 0.0F)), 0.05F);
}

TEST_F(TweenTest, PausedTweensHoldTheirValue) {
    Property value;
    const Tween tween = value.To(1.0F, 1.0F);
    Frames(2);
    tween.Pause();
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    Frames(3);
    EXPECT_FLOAT_EQ(value.value, 0.25F);
    tween.Play();
    // Playing resumes from the held 0.25 with no second start frame, so one frame is enough to
    // reach 0.5.
    Frames(1);
    EXPECT_FLOAT_EQ(value.value, 0.5F);
}

TEST_F(TweenTest, AThrowingCallbackEndsOnlyItsTweenWithALogLine) {
    LogCapture log;
    Property failing;
    Property healthy;
    failing.To(1.0F, 1.0F).OnUpdate([] { throw std::runtime_error("bad callback"); });
    healthy.To(1.0F, 1.0F);
    Frames(3);
    EXPECT_TRUE(log.Contains("TweenLibrary | Update | bad callback"));
    // The value is written before OnUpdate runs, so the start value got through before the
    // exception ended the tween.
    EXPECT_EQ(failing.writes.size(), 1U);
    // The healthy tween comes later in the same pass and still gets all three frames: 0, 0.25 and
    // 0.5.
    EXPECT_FLOAT_EQ(healthy.value, 0.5F);
    EXPECT_EQ(TweenLibrary::ActiveCount(), 1U);
}

TEST_F(TweenTest, ZeroAndInvalidDurationsCompleteAsSoonAsTheyStart) {
    Property zero;
    Property invalid;
    int completions = 0;
    zero.To(3.0F, 0.0F).OnComplete([&] { ++completions; });
    invalid.To(3.0F, -1.0F).OnComplete([&] { ++completions; });
    // One frame is enough: with no time to play, the start frame is also the end, and a negative
    // duration is treated like zero.
    Frames(1);
    EXPECT_EQ(zero.value, 3.0F);
    EXPECT_EQ(invalid.value, 3.0F);
    EXPECT_EQ(completions, 2);
}

// This test does not use the fixture, because the fixture's runtime would be alive throughout and
// here there must be moments without one.
TEST(TweenRuntimeTest, TweensBelongToTheRuntimeTheyWereMadeIn) {
    Property value;
    Tween old;
    {
        Runtime first;
        old = value.To(1.0F, 1.0F);
        first.Tick(STEP);
        EXPECT_EQ(TweenLibrary::ActiveCount(), 1U);
    }
    EXPECT_FALSE(old.IsActive());
    EXPECT_EQ(TweenLibrary::ActiveCount(), 0U);

    LogCapture log;
    // With no runtime to hold it, the new tween is refused: the caller gets an inactive handle and
    // a log line, not an exception.
    EXPECT_FALSE(value.To(1.0F, 1.0F).IsActive());
    EXPECT_TRUE(log.Contains("[TweenLibrary] no runtime is alive"));

    Runtime second;
    EXPECT_FALSE(old.IsActive());
    const Tween fresh = value.To(2.0F, 0.5F);
    second.Tick(STEP);
    second.Tick(STEP);
    // The value was still 0, so half of the way to 2 is 1 after the start frame and one step.
    EXPECT_FLOAT_EQ(value.value, 1.0F);
    EXPECT_TRUE(fresh.IsActive());
    // Both handles refer to the first tween of their runtime. An old handle must not match the new
    // tween, or this call would complete a stranger.
    old.Kill(true);
    EXPECT_TRUE(fresh.IsActive());
}

}  // namespace
}  // namespace velmora
