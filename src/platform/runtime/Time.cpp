// Time: static readers and setters of the current runtime's clock.
#include "platform/runtime/Time.h"

#include <algorithm>  // std::clamp, std::max
#include <cmath>      // std::isfinite
#include <string>

#include "platform/runtime/Log.h"
#include "platform/runtime/detail/RuntimeState.h"

namespace velmora {

namespace {

constexpr float MaximumTimeScale = 100.0F;
// Must stay above 0, or the loop in RunFixedSteps would never use up its accumulator.
constexpr float MinimumStep = 0.0001F;

// Null without a runtime; each reader then returns its own fallback, such as 1 for timeScale.
const detail::Clock* ReadClock() {
    const detail::RuntimeState* state = detail::CurrentState();
    return state != nullptr ? &state->clock : nullptr;
}

detail::Clock* WriteClock(const char* operation, float value) {
    detail::RuntimeState* state = detail::CurrentState();
    if (state == nullptr) {
        Log::Error(std::string("Time | ") + operation + " | no runtime is alive");
        return nullptr;
    }
    // Checked before the setters limit the value, because NaN passes through std::clamp unchanged.
    // Infinities are ignored as well.
    if (!std::isfinite(value)) {
        Log::Warning(std::string("Time | ") + operation +
                     " | ignored a value that is not a number");
        return nullptr;
    }
    return &state->clock;
}

}  // namespace

// Gives FixedUpdate the step length, so the same movement code works there and in Update.
float Time::deltaTime() {
    const detail::Clock* clock = ReadClock();
    if (clock == nullptr) {
        return 0.0F;
    }
    return clock->inFixedStep ? static_cast<float>(clock->fixedDelta) : clock->deltaTime;
}

float Time::unscaledDeltaTime() {
    const detail::Clock* clock = ReadClock();
    return clock != nullptr ? clock->unscaledDeltaTime : 0.0F;
}

// From a clock at 0 with steps of 0.02, a frame of 0.05 s reads 0.02 and 0.04 in its fixed steps,
// then 0.05 in Update.
double Time::time() {
    const detail::Clock* clock = ReadClock();
    if (clock == nullptr) {
        return 0.0;
    }
    return clock->inFixedStep ? clock->fixedTime : clock->time;
}

double Time::unscaledTime() {
    const detail::Clock* clock = ReadClock();
    return clock != nullptr ? clock->unscaledTime : 0.0;
}

// The sum of the frame times given to Tick, so it does not move within a frame.
double Time::realtimeSinceStartup() {
    return unscaledTime();
}

double Time::fixedTime() {
    const detail::Clock* clock = ReadClock();
    return clock != nullptr ? clock->fixedTime : 0.0;
}

float Time::timeScale() {
    const detail::Clock* clock = ReadClock();
    return clock != nullptr ? clock->timeScale : 1.0F;
}

// Limits the scale to 0 through 100: -1 becomes 0 and 250 becomes 100. The current frame's delta
// is already computed, so the change shows from the next frame.
void Time::SetTimeScale(float scale) {
    if (detail::Clock* clock = WriteClock("SetTimeScale", scale)) {
        clock->timeScale = std::clamp(scale, 0.0F, MaximumTimeScale);
    }
}

float Time::fixedDeltaTime() {
    const detail::Clock* clock = ReadClock();
    return clock != nullptr ? static_cast<float>(clock->fixedDelta) : 0.02F;
}

// Zero and negative values become 0.0001. A change made in a fixed step counts from the next step.
void Time::SetFixedDeltaTime(float seconds) {
    if (detail::Clock* clock = WriteClock("SetFixedDeltaTime", seconds)) {
        clock->fixedDelta = std::max(seconds, MinimumStep);
    }
}

float Time::maximumDeltaTime() {
    const detail::Clock* clock = ReadClock();
    return clock != nullptr ? static_cast<float>(clock->maxDelta) : 1.0F / 3.0F;
}

// The cap is applied when the clock advances, so it takes effect in the next frame.
void Time::SetMaximumDeltaTime(float seconds) {
    if (detail::Clock* clock = WriteClock("SetMaximumDeltaTime", seconds)) {
        clock->maxDelta = std::max(seconds, MinimumStep);
    }
}

bool Time::inFixedTimeStep() {
    const detail::Clock* clock = ReadClock();
    return clock != nullptr && clock->inFixedStep;
}

int Time::frameCount() {
    const detail::Clock* clock = ReadClock();
    return clock != nullptr ? clock->frameCount : 0;
}

}  // namespace velmora
