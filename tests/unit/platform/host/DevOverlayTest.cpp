// The development overlay: toggled on and off, kept across a scene load, and refreshed from the
// renderer's figures a few times a second rather than every frame.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/DevOverlay.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Text.h"

namespace {

using namespace velmora;

constexpr float FRAME = 1.0F / 60.0F;

std::string Shown() {
    DevOverlay* overlay = DevOverlay::Current();
    if (overlay == nullptr) {
        return {};
    }
    return overlay->transform()
        .Find("Panel")
        ->Find("Figures")
        ->gameObject()
        .GetComponent<ui::Text>()
        ->text();
}

TEST(DevOverlayTest, TogglesKeepsAcrossScenesAndRefreshesAtItsOwnRate) {
    Runtime runtime;
    SceneManager::Register({1, "elsewhere", [] {}});
    EXPECT_TRUE(DevOverlay::Toggle());
    runtime.Tick(FRAME);
    EXPECT_NE(Shown().find("frame 0.00 ms"), std::string::npos) << Shown();

    // Frames short of a refresh leave the text as it was; the refresh shows their mean.
    for (int frame = 0; frame < 10; ++frame) {
        runtime.Tick(FRAME);
    }
    EXPECT_NE(Shown().find("frame 0.00 ms"), std::string::npos) << Shown();
    for (int frame = 0; frame < 10; ++frame) {
        runtime.Tick(FRAME);
    }
    EXPECT_NE(Shown().find("frame 16.67 ms (60 fps)"), std::string::npos) << Shown();

    SceneManager::LoadScene(1);
    runtime.Tick(FRAME);
    EXPECT_NE(DevOverlay::Current(), nullptr);

    EXPECT_FALSE(DevOverlay::Toggle());
    runtime.Tick(FRAME);
    EXPECT_EQ(DevOverlay::Current(), nullptr);
}

TEST(DevOverlayTest, TheReadOutNamesEachCounter) {
    SceneRenderer::FrameStats frame;
    frame.camerasDrawn = 2;
    frame.drawItems = 310;
    frame.render.drawCalls = 180;
    frame.render.shadowDrawCalls = 95;
    frame.render.triangles = 120000;
    frame.render.shadowTriangles = 64000;
    frame.render.programChanges = 7;
    frame.render.materialChanges = 31;
    frame.render.textureBinds = 6;
    frame.render.culledItems = 44;
    frame.render.culledCasters = 12;
    const std::string shown = DevOverlay::Describe(frame, 8.0);
    for (const char* expected :
         {"frame 8.00 ms (125 fps)", "draws 180 + shadow 95, items 310, cameras 2",
          "triangles 120000 + shadow 64000", "programs 7, materials 31, textures 6",
          "culled items 44, casters 12"}) {
        EXPECT_NE(shown.find(expected), std::string::npos) << expected << " in\n" << shown;
    }
}

}  // namespace
