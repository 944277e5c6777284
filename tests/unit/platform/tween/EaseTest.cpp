// The easing curves: exact ends, the named shapes at known points, the In/Out/InOut family
// relations, continuity, monotony where the curve has no overshoot, back and elastic overshoot,
// bounce staying inside [0, 1], and the names content data uses.
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>  // std::min, std::max
#include <cmath>      // std::cos, std::sqrt, std::fabs
#include <string>
#include <utility>  // std::pair

#include "platform/runtime/Math.h"  // Mathf::PI

namespace velmora {
namespace {

// The cast is unchecked, so callers keep the index from 0 to Easing::COUNT - 1. The loops below
// rely on the enumerators being consecutive from zero.
Ease At(int index) {
    return static_cast<Ease>(index);
}

// Samples lie 1/400 = 0.0025 apart, and the last one, 400/400, is exactly 1. The jump limits in
// the continuity test belong to this spacing: with fewer samples a steep curve moves further per
// step and could exceed them.
constexpr int SAMPLES = 400;

TEST(EaseTest, EveryCurveIsExactAtBothEndsAndKnownByName) {
    for (int i = 0; i < Easing::COUNT; ++i) {
        const Ease ease = At(i);
        const std::string name(Easing::Name(ease));
        EXPECT_EQ(Easing::Evaluate(ease, 0.0F), 0.0F) << name;
        EXPECT_EQ(Easing::Evaluate(ease, 1.0F), 1.0F) << name;
        // Times outside [0, 1] clamp to the nearer end, so -0.5 reads as 0 and 1.5 as 1.
        EXPECT_EQ(Easing::Evaluate(ease, -0.5F), 0.0F) << name;
        EXPECT_EQ(Easing::Evaluate(ease, 1.5F), 1.0F) << name;
        // The table behind Get and Name must line up with the enum.
        EXPECT_EQ(Easing::Parse(name), ease) << name;
    }
}

struct ShapePoint {
    Ease ease;
    float t;
    float expected;
};

TEST(EaseTest, NamedShapesHoldAtKnownPoints) {
    // InSine at one half is 1 - cos(45 degrees), about 0.2929. OutSine there is the rest up to 1,
    // about 0.7071.
    const float sineQuarter = 1.0F - std::cos(Mathf::PI / 4.0F);
    // The values follow from each family's In curve. InQuad at 0.5 is 0.25, so OutQuad is 1 - 0.25
    // = 0.75, and InOutQuad at 0.25 is half of InQuad at 0.5, which is 0.125. InExpo at 0.5 is 2
    // to the power -5, or 0.03125. InOutBounce at 0.25 is half of InBounce's 0.234375.
    const ShapePoint points[] = {
        {Ease::Linear, 0.3F, 0.3F},
        {Ease::InSine, 0.5F, sineQuarter},
        {Ease::OutSine, 0.5F, 1.0F - sineQuarter},
        {Ease::InOutSine, 0.25F, sineQuarter * 0.5F},
        {Ease::InQuad, 0.5F, 0.25F},
        {Ease::OutQuad, 0.5F, 0.75F},
        {Ease::InOutQuad, 0.25F, 0.125F},
        {Ease::InCubic, 0.5F, 0.125F},
        {Ease::OutCubic, 0.5F, 0.875F},
        {Ease::InOutCubic, 0.25F, 0.0625F},
        {Ease::InOutCubic, 0.75F, 0.9375F},
        {Ease::InQuart, 0.5F, 0.0625F},
        {Ease::OutQuart, 0.5F, 0.9375F},
        {Ease::InOutQuart, 0.25F, 0.03125F},
        {Ease::InQuint, 0.5F, 0.03125F},
        {Ease::OutQuint, 0.5F, 0.96875F},
        {Ease::InOutQuint, 0.25F, 0.015625F},
        {Ease::InExpo, 0.5F, 0.03125F},
        {Ease::OutExpo, 0.5F, 0.96875F},
        {Ease::InOutExpo, 0.25F, 0.015625F},
        {Ease::InCirc, 0.5F, 1.0F - std::sqrt(0.75F)},
        {Ease::OutCirc, 0.5F, std::sqrt(0.75F)},
        {Ease::InBack, 0.5F, 2.70158F * 0.125F - 1.70158F * 0.25F},
        {Ease::OutBack, 0.5F, 1.0F - 2.70158F * 0.125F + 1.70158F * 0.25F},
        {Ease::InElastic, 0.5F, -0.015625F},
        {Ease::OutElastic, 0.5F, 1.015625F},
        {Ease::OutBounce, 0.5F, 0.765625F},
        {Ease::OutBounce, 1.0F / 2.75F, 1.0F},
        {Ease::InBounce, 0.5F, 0.234375F},
        {Ease::InOutBounce, 0.25F, 0.1171875F},
    };
    for (const ShapePoint& point : points) {
        EXPECT_NEAR(Easing::Evaluate(point.ease, point.t), point.expected, 1e-5F)
            << Easing::Name(point.ease) << " at " << point.t;
    }
}

// The enum lists each family as In, Out, InOut after Linear.
TEST(EaseTest, OutMirrorsInAndInOutIsPointSymmetric) {
    // Starting at 1 skips Linear, which has no family, and a step of 3 lands on each In curve. An
    // enumerator inserted inside a family would shift every later triple.
    for (int first = 1; first + 2 < Easing::COUNT; first += 3) {
        const Ease in = At(first);
        const Ease out = At(first + 1);
        const Ease inOut = At(first + 2);
        // The ends are left out because the first test already checks them exactly.
        for (int i = 1; i < 20; ++i) {
            const float t = static_cast<float>(i) / 20.0F;
            // Out is In turned by half a circle. For the quadratic pair at t = 0.25, In(0.75) =
            // 0.5625, so Out(0.25) must be 0.4375.
            EXPECT_NEAR(Easing::Evaluate(out, t), 1.0F - Easing::Evaluate(in, 1.0F - t), 1e-4F)
                << Easing::Name(out) << " at " << t;
            // Points equally far from the middle add up to 1, as InOutQuad's 0.125 at 0.25 and
            // 0.875 at 0.75 do.
            EXPECT_NEAR(Easing::Evaluate(inOut, t) + Easing::Evaluate(inOut, 1.0F - t), 1.0F, 1e-4F)
                << Easing::Name(inOut) << " at " << t;
        }
    }
}

TEST(EaseTest, CurvesAreContinuousAndPlainOnesNeverTurnBack) {
    for (int i = 0; i < Easing::COUNT; ++i) {
        const Ease ease = At(i);
        // This depends on enum order: whatever stands before InBack is held to the monotony check,
        // so a curve that swings back must not be placed there.
        const bool plain = ease < Ease::InBack;
        // Elastic curves swing fast; every other curve moves little between close samples.
        const float maxJump = ease >= Ease::InElastic && ease <= Ease::InOutElastic ? 0.2F : 0.08F;
        float previous = Easing::Evaluate(ease, 0.0F);
        for (int s = 1; s <= SAMPLES; ++s) {
            const float value = Easing::Evaluate(ease, static_cast<float>(s) / SAMPLES);
            EXPECT_LT(std::fabs(value - previous), maxJump)
                << Easing::Name(ease) << " sample " << s;
            if (plain) {
                // The slack of 1e-6 absorbs float rounding where a curve is nearly flat.
                EXPECT_GE(value, previous - 1e-6F) << Easing::Name(ease) << " sample " << s;
            }
            previous = value;
        }
    }
}

TEST(EaseTest, BackAndElasticOvershootWhileBounceStaysInside) {
    // Low starts at 0 and high at 1, so the result covers at least [0, 1], and only a real
    // overshoot moves either number past its end.
    auto range = [](Ease ease) {
        float low = 0.0F;
        float high = 1.0F;
        for (int s = 0; s <= SAMPLES; ++s) {
            const float value = Easing::Evaluate(ease, static_cast<float>(s) / SAMPLES);
            low = std::min(low, value);
            high = std::max(high, value);
        }
        return std::pair{low, high};
    };
    // With the constants used in the table above, InBack dips to about -0.1 near t = 0.42. The
    // limit of 0.09 leaves room for samples that miss the exact lowest point.
    EXPECT_LT(range(Ease::InBack).first, -0.09F);
    EXPECT_GT(range(Ease::OutBack).second, 1.09F);
    EXPECT_LT(range(Ease::InOutBack).first, -0.09F);
    EXPECT_GT(range(Ease::InOutBack).second, 1.09F);
    // InElastic is already at -0.015625 at one half, so this smaller limit is certain to be
    // passed.
    EXPECT_LT(range(Ease::InElastic).first, -0.01F);
    EXPECT_GT(range(Ease::OutElastic).second, 1.01F);
    for (const Ease bounce : {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce}) {
        const auto [low, high] = range(bounce);
        EXPECT_GE(low, 0.0F) << Easing::Name(bounce);
        EXPECT_LE(high, 1.0F) << Easing::Name(bounce);
    }
}

TEST(EaseTest, NamesParseWithoutRegardToCase) {
    EXPECT_EQ(Easing::Parse("inoutcubic"), Ease::InOutCubic);
    EXPECT_EQ(Easing::Parse("OUTBACK"), Ease::OutBack);
    // One extra letter after a valid name must fail, which shows that the whole text is matched
    // and not just its beginning.
    EXPECT_EQ(Easing::Parse("OutCubicX"), std::nullopt);
    EXPECT_EQ(Easing::Parse(""), std::nullopt);
}

}  // namespace
}  // namespace velmora
