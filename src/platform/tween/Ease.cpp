// The standard easing formulas. Each public function clamps its input and answers the ends
// exactly, so a tween always lands on its start and end values whatever the float rounding of
// the curve's formula.
#include "platform/tween/Ease.h"

#include <array>
#include <cctype>  // std::tolower
#include <cmath>   // std::sin, std::cos, std::pow, std::sqrt

#include "platform/runtime/Math.h"  // Mathf::PI

namespace velmora::Easing {

namespace {

// Maps a progress value t to an eased one, with one function per curve. Each public curve passes
// its formula to Exact, which deals with everything outside the open interval, so the formulas
// need not be exact at the ends. TABLE ties each enumerator to its name and function; Get,
// Evaluate and Name reach it by index through Lookup, while Parse searches it by name.
constexpr float HALF_PI = Mathf::PI * 0.5F;
// The halves of InOutBack are scaled by 0.5, which would also halve the overshoot; the larger
// constant makes up for that.
constexpr float BACK_IN_OUT = BACK_OVERSHOOT * 1.525F;
// A factor in radians, not a length: applied to 10 * x, it makes the wave repeat every 0.3 of t.
constexpr float ELASTIC_PERIOD = 2.0F * Mathf::PI / 3.0F;
constexpr float ELASTIC_IN_OUT_PERIOD = 2.0F * Mathf::PI / 4.5F;

// Runs `curve` only strictly inside (0, 1).
template <typename Curve>
float Exact(float t, Curve curve) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(t > 0.0F)) {
        return 0.0F;
    }
    if (t >= 1.0F) {
        return 1.0F;
    }
    return curve(t);
}

float Power(float t, int exponent) {
    float result = 1.0F;
    for (int i = 0; i < exponent; ++i) {
        result *= t;
    }
    return result;
}

float InPower(float t, int exponent) {
    return Power(t, exponent);
}
// The in curve turned by half a turn: 1 minus the in value at 1 - t.
float OutPower(float t, int exponent) {
    return 1.0F - Power(1.0F - t, exponent);
}
// For exponent 3, t = 0.25 gives 4 * 0.015625 = 0.0625 and t = 0.75 gives 1 - 0.125 * 0.5 =
// 0.9375; the two halves mirror each other and add up to 1.
float InOutPower(float t, int exponent) {
    // The in half scaled by 2^(n-1) meets the mirrored out half at t = 0.5.
    return t < 0.5F ? Power(2.0F, exponent - 1) * Power(t, exponent)
                    : 1.0F - Power(-2.0F * t + 2.0F, exponent) * 0.5F;
}

// Four parabolas with the same steepness, each moved so that it meets the next at 1. The first
// ends at t = 1 / 2.75 with 7.5625 / 7.5625 = 1; the later ones dip to 0.75, 0.9375 and 0.984375,
// so each bounce is smaller.
float OutBounceCurve(float t) {
    constexpr float n1 = 7.5625F;
    constexpr float d1 = 2.75F;
    if (t < 1.0F / d1) {
        return n1 * t * t;
    }
    if (t < 2.0F / d1) {
        t -= 1.5F / d1;
        return n1 * t * t + 0.75F;
    }
    if (t < 2.5F / d1) {
        t -= 2.25F / d1;
        return n1 * t * t + 0.9375F;
    }
    t -= 2.625F / d1;
    return n1 * t * t + 0.984375F;
}

struct Entry {
    Ease ease;
    std::string_view name;
    Function function;
};

// Rows must stand in the order of the enumerators, because Lookup uses the enum value as the
// index. COUNT fixes the size: a row too many does not compile, but a missing one leaves an entry
// with a null function.
constexpr std::array<Entry, COUNT> TABLE{{
    {Ease::Linear, "Linear", Linear},
    {Ease::InSine, "InSine", InSine},
    {Ease::OutSine, "OutSine", OutSine},
    {Ease::InOutSine, "InOutSine", InOutSine},
    {Ease::InQuad, "InQuad", InQuad},
    {Ease::OutQuad, "OutQuad", OutQuad},
    {Ease::InOutQuad, "InOutQuad", InOutQuad},
    {Ease::InCubic, "InCubic", InCubic},
    {Ease::OutCubic, "OutCubic", OutCubic},
    {Ease::InOutCubic, "InOutCubic", InOutCubic},
    {Ease::InQuart, "InQuart", InQuart},
    {Ease::OutQuart, "OutQuart", OutQuart},
    {Ease::InOutQuart, "InOutQuart", InOutQuart},
    {Ease::InQuint, "InQuint", InQuint},
    {Ease::OutQuint, "OutQuint", OutQuint},
    {Ease::InOutQuint, "InOutQuint", InOutQuint},
    {Ease::InExpo, "InExpo", InExpo},
    {Ease::OutExpo, "OutExpo", OutExpo},
    {Ease::InOutExpo, "InOutExpo", InOutExpo},
    {Ease::InCirc, "InCirc", InCirc},
    {Ease::OutCirc, "OutCirc", OutCirc},
    {Ease::InOutCirc, "InOutCirc", InOutCirc},
    {Ease::InBack, "InBack", InBack},
    {Ease::OutBack, "OutBack", OutBack},
    {Ease::InOutBack, "InOutBack", InOutBack},
    {Ease::InElastic, "InElastic", InElastic},
    {Ease::OutElastic, "OutElastic", OutElastic},
    {Ease::InOutElastic, "InOutElastic", InOutElastic},
    {Ease::InBounce, "InBounce", InBounce},
    {Ease::OutBounce, "OutBounce", OutBounce},
    {Ease::InOutBounce, "InOutBounce", InOutBounce},
}};

// A value beyond the table falls back to the first row, Linear, so callers always get a usable
// entry.
const Entry& Lookup(Ease ease) {
    const auto index = static_cast<std::size_t>(ease);
    return index < TABLE.size() ? TABLE[index] : TABLE[0];
}

}  // namespace

float Linear(float t) {
    return Exact(t, [](float x) { return x; });
}

float InSine(float t) {
    return Exact(t, [](float x) { return 1.0F - std::cos(x * HALF_PI); });
}
float OutSine(float t) {
    return Exact(t, [](float x) { return std::sin(x * HALF_PI); });
}
float InOutSine(float t) {
    return Exact(t, [](float x) { return -(std::cos(Mathf::PI * x) - 1.0F) * 0.5F; });
}

float InQuad(float t) {
    return Exact(t, [](float x) { return InPower(x, 2); });
}
float OutQuad(float t) {
    return Exact(t, [](float x) { return OutPower(x, 2); });
}
float InOutQuad(float t) {
    return Exact(t, [](float x) { return InOutPower(x, 2); });
}
float InCubic(float t) {
    return Exact(t, [](float x) { return InPower(x, 3); });
}
float OutCubic(float t) {
    return Exact(t, [](float x) { return OutPower(x, 3); });
}
float InOutCubic(float t) {
    return Exact(t, [](float x) { return InOutPower(x, 3); });
}
float InQuart(float t) {
    return Exact(t, [](float x) { return InPower(x, 4); });
}
float OutQuart(float t) {
    return Exact(t, [](float x) { return OutPower(x, 4); });
}
float InOutQuart(float t) {
    return Exact(t, [](float x) { return InOutPower(x, 4); });
}
float InQuint(float t) {
    return Exact(t, [](float x) { return InPower(x, 5); });
}
float OutQuint(float t) {
    return Exact(t, [](float x) { return OutPower(x, 5); });
}
float InOutQuint(float t) {
    return Exact(t, [](float x) { return InOutPower(x, 5); });
}

// At 0 the formula alone would give 2^-10, about 0.001, so the exact start comes from Exact.
float InExpo(float t) {
    return Exact(t, [](float x) { return std::pow(2.0F, 10.0F * x - 10.0F); });
}
float OutExpo(float t) {
    return Exact(t, [](float x) { return 1.0F - std::pow(2.0F, -10.0F * x); });
}
// Both branches give 0.5 at x = 0.5, so the halves join without a jump.
float InOutExpo(float t) {
    return Exact(t, [](float x) {
        return x < 0.5F ? std::pow(2.0F, 20.0F * x - 10.0F) * 0.5F
                        : (2.0F - std::pow(2.0F, -20.0F * x + 10.0F)) * 0.5F;
    });
}

// A quarter circle. x stays below 1 here, so the root never sees a negative number.
float InCirc(float t) {
    return Exact(t, [](float x) { return 1.0F - std::sqrt(1.0F - x * x); });
}
float OutCirc(float t) {
    return Exact(t, [](float x) { return std::sqrt(1.0F - (x - 1.0F) * (x - 1.0F)); });
}
// Each root is evaluated only in its own half, where u or v lies between 0 and 1; in the other
// half it would be negative under the root.
float InOutCirc(float t) {
    return Exact(t, [](float x) {
        const float u = 2.0F * x;
        const float v = -2.0F * x + 2.0F;
        return x < 0.5F ? (1.0F - std::sqrt(1.0F - u * u)) * 0.5F
                        : (std::sqrt(1.0F - v * v) + 1.0F) * 0.5F;
    });
}

// With a positive overshoot the square term wins for small x, so the result dips below 0 before
// rising. Callers must accept values outside 0 to 1 from the back and elastic curves.
float InBack(float t) {
    return Exact(
        t, [](float x) { return (BACK_OVERSHOOT + 1.0F) * x * x * x - BACK_OVERSHOOT * x * x; });
}
float OutBack(float t) {
    return Exact(t, [](float x) {
        const float u = x - 1.0F;
        return 1.0F + (BACK_OVERSHOOT + 1.0F) * u * u * u + BACK_OVERSHOOT * u * u;
    });
}
float InOutBack(float t) {
    return Exact(t, [](float x) {
        const float u = 2.0F * x;
        // Runs from -1 to 0 over the second half; at -1 the formula gives 0.5, where the first
        // half ends.
        const float v = 2.0F * x - 2.0F;
        return x < 0.5F ? (u * u * ((BACK_IN_OUT + 1.0F) * u - BACK_IN_OUT)) * 0.5F
                        : (v * v * ((BACK_IN_OUT + 1.0F) * v + BACK_IN_OUT) + 2.0F) * 0.5F;
    });
}

// A sine wave whose height doubles with every 0.1 of x. The shift of 10.75 puts the wave at -1 for
// x = 1, so the curve arrives at 1.
float InElastic(float t) {
    return Exact(t, [](float x) {
        return -std::pow(2.0F, 10.0F * x - 10.0F) * std::sin((x * 10.0F - 10.75F) * ELASTIC_PERIOD);
    });
}
float OutElastic(float t) {
    return Exact(t, [](float x) {
        return std::pow(2.0F, -10.0F * x) * std::sin((x * 10.0F - 0.75F) * ELASTIC_PERIOD) + 1.0F;
    });
}
float InOutElastic(float t) {
    return Exact(t, [](float x) {
        // At x = 0.5 the wave is -1, which gives 0.5 in both branches.
        const float wave = std::sin((20.0F * x - 11.125F) * ELASTIC_IN_OUT_PERIOD);
        return x < 0.5F ? -(std::pow(2.0F, 20.0F * x - 10.0F) * wave) * 0.5F
                        : (std::pow(2.0F, -20.0F * x + 10.0F) * wave) * 0.5F + 1.0F;
    });
}

float InBounce(float t) {
    return Exact(t, [](float x) { return 1.0F - OutBounceCurve(1.0F - x); });
}
float OutBounce(float t) {
    return Exact(t, OutBounceCurve);
}
// Bounces in over the first half and out over the second: x = 0.25 gives (1 - 0.765625) * 0.5,
// about 0.117, and x = 0.75 about 0.883.
float InOutBounce(float t) {
    return Exact(t, [](float x) {
        return x < 0.5F ? (1.0F - OutBounceCurve(1.0F - 2.0F * x)) * 0.5F
                        : (1.0F + OutBounceCurve(2.0F * x - 1.0F)) * 0.5F;
    });
}

Function Get(Ease ease) {
    return Lookup(ease).function;
}

float Evaluate(Ease ease, float t) {
    return Lookup(ease).function(t);
}

// The view refers to a string literal, so it stays valid for the whole program.
std::string_view Name(Ease ease) {
    return Lookup(ease).name;
}

// Matches the full name without regard to case, so "inquad" finds InQuad; an empty or unknown name
// gives nullopt.
std::optional<Ease> Parse(std::string_view name) {
    for (const Entry& entry : TABLE) {
        if (entry.name.size() != name.size()) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) {
            // tolower is undefined for negative values, so the characters go through unsigned char
            // first.
            same = std::tolower(static_cast<unsigned char>(name[i])) ==
                   std::tolower(static_cast<unsigned char>(entry.name[i]));
        }
        if (same) {
            return entry.ease;
        }
    }
    return std::nullopt;
}

}  // namespace velmora::Easing
