// Shared fixture of the animator tests: a runtime with a 1280x720 screen and a canvas, stepped in
// frames of 10 ms of real time, a clock of the real seconds the test has run, and a wait for a
// condition that tells when it came true.
#pragma once

#include <gtest/gtest.h>

#include <functional>  // std::function
#include <string>

#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

namespace QUARVEN::test {

class AnimatorTest : public ::testing::Test {
protected:
    static constexpr double STEP = 0.01;

    void SetUp() override { velmora::Screen::SetSize(1280, 720); }

    // Runs frames until `seconds` of real time have passed since the test's clock started.
    void RunUntil(double seconds) {
        while (clock + STEP / 2.0 < seconds) {
            runtime.Tick(STEP);
            clock += STEP;
        }
    }
    void RunFor(double seconds) { RunUntil(clock + seconds); }

    // Runs frames until `condition` holds and returns the clock then; -1 after `limit` seconds.
    double WaitFor(const std::function<bool()>& condition, double limit = 5.0) {
        const double end = clock + limit;
        while (!condition()) {
            if (clock >= end) {
                return -1.0;
            }
            RunFor(STEP);
        }
        return clock;
    }

    velmora::ui::RectTransform& CreateElement(const std::string& name = "Panel") {
        return velmora::ui::UiFactory::CreateRect(name, canvas.transform());
    }

    velmora::Runtime runtime;
    velmora::ui::Canvas& canvas = velmora::ui::UiFactory::CreateCanvas();
    double clock = 0.0;
};

}  // namespace QUARVEN::test
