// Shared fixture of the interface tests: a runtime whose Input phase applies fed input (as a
// host does), a 1280x720 screen, and helpers that press, move and release fingers over frames.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/input/Input.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

namespace velmora::ui::test {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Screen::SetSize(1280, 720);
    }
    void TearDown() override { Input::Reset(); }

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(1.0 / 60.0);
        }
    }
    void Press(Vector2 screen, int finger = 0) {
        Input::FeedTouch(finger, TouchPhase::Began, screen);
        Frame();
    }
    void Move(Vector2 screen, int finger = 0) {
        Input::FeedTouch(finger, TouchPhase::Moved, screen);
        Frame();
    }
    void Release(Vector2 screen, int finger = 0) {
        Input::FeedTouch(finger, TouchPhase::Ended, screen);
        Frame();
    }
    void Tap(Vector2 screen, int finger = 0) {
        Press(screen, finger);
        Release(screen, finger);
    }
    // The centre of a rect in screen pixels.
    static Vector2 Center(const RectTransform& rect) { return rect.screenRect().center(); }

    // Places a rect by its centre in canvas units (1920x1080 reference) with a size.
    static void Place(RectTransform& rect, Vector2 center, Vector2 size) {
        rect.SetAnchors(Vector2::Zero, Vector2::Zero);
        rect.SetPivot({0.5F, 0.5F});
        rect.SetAnchoredPosition(center);
        rect.SetSizeDelta(size);
    }

    Runtime runtime;
    FrameHookToken inputHook = Runtime::AddFrameHook(FramePhase::Input, Input::BeginFrame);
};

}  // namespace velmora::ui::test
