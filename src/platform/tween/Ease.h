// Ease: the standard easing curves of the tween library, as an enum that tweens and content data
// name, and as pure functions of t in [0, 1] that map 0 to exactly 0 and 1 to exactly 1.
#pragma once

#include <cstdint>  // std::uint8_t
#include <optional>
#include <string_view>

namespace velmora {

// Linear, then each family as In, Out, InOut; content names curves, never their numbers.
enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Every function clamps t to [0, 1] first; back and elastic curves leave [0, 1] in between.
namespace Easing {

using Function = float (*)(float t);

inline constexpr int COUNT = static_cast<int>(Ease::InOutBounce) + 1;
// How far the back curves pull past their ends.
inline constexpr float BACK_OVERSHOOT = 1.70158F;

float Linear(float t);
float InSine(float t);
float OutSine(float t);
float InOutSine(float t);
float InQuad(float t);
float OutQuad(float t);
float InOutQuad(float t);
float InCubic(float t);
float OutCubic(float t);
float InOutCubic(float t);
float InQuart(float t);
float OutQuart(float t);
float InOutQuart(float t);
float InQuint(float t);
float OutQuint(float t);
float InOutQuint(float t);
float InExpo(float t);
float OutExpo(float t);
float InOutExpo(float t);
float InCirc(float t);
float OutCirc(float t);
float InOutCirc(float t);
float InBack(float t);
float OutBack(float t);
float InOutBack(float t);
float InElastic(float t);
float OutElastic(float t);
float InOutElastic(float t);
float InBounce(float t);
float OutBounce(float t);
float InOutBounce(float t);

// The function of a curve; Linear for a value outside the enum.
Function Get(Ease ease);
float Evaluate(Ease ease, float t);

// The curve's name as written in code and content ("InOutCubic"); "Linear" outside the enum.
std::string_view Name(Ease ease);
// The curve of a name, matched without regard to case; none for an unknown name.
std::optional<Ease> Parse(std::string_view name);

}  // namespace Easing

}  // namespace velmora
