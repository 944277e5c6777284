// Both hosts present what a frame drew: the clear colour of an empty scene, read back from the
// screenshot file each one writes; a script's `state` tells what the interface drew in it.
#include <gtest/gtest.h>

#include <cstdlib>  // std::getenv
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/host/DesktopHost.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/ScriptDriver.h"
#include "platform/render/Image.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace {

using namespace velmora;

// The screen's clear colour in 8-bit channels.
constexpr int ClearRed = 16;
constexpr int ClearGreen = 27;
constexpr int ClearBlue = 46;

std::filesystem::path TempPng(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string(name) + "-" + std::to_string(::getpid()) + ".png");
}

// Checks a sample, not the whole picture: every seventh pixel both ways, so 46 columns by 29 rows
// at 320x200. Each colour channel may be off by one to absorb rounding, while alpha must be
// exactly 255. A fatal assertion here returns from this helper only, so the calling test carries
// on and the file stays on disk; a wrong colour is non-fatal and the file is still removed.
void ExpectEveryPixelIsTheClearColour(const std::filesystem::path& file, int width, int height) {
    const auto image = ReadPng(file.string());
    ASSERT_TRUE(image.has_value()) << file;
    ASSERT_EQ(image->width, width);
    ASSERT_EQ(image->height, height);
    int wrong = 0;
    for (int y = 0; y < height; y += 7) {
        for (int x = 0; x < width; x += 7) {
            const auto pixel = image->At(x, y);
            wrong += std::abs(pixel[0] - ClearRed) > 1 || std::abs(pixel[1] - ClearGreen) > 1 ||
                     std::abs(pixel[2] - ClearBlue) > 1 || pixel[3] != 255;
        }
    }
    EXPECT_EQ(wrong, 0);
    std::filesystem::remove(file);
}

class HostFrameTest : public ::testing::Test {
protected:
    // The runtime member is already constructed when this body runs, so the scene is registered
    // and loaded with a live runtime.
    HostFrameTest() {
        SceneManager::Register({0, "empty", [] {}});
        SceneManager::LoadScene(0);
    }
    // Some tests here call Application::Quit(); without the reset the request could carry over and
    // stop the next test's first frame.
    ~HostFrameTest() override { Application::ResetQuitRequest(); }
    Runtime runtime;
};

using HeadlessHostTest = HostFrameTest;
using DesktopHostTest = HostFrameTest;

TEST_F(HeadlessHostTest, ACapturedFrameShowsTheClearColourAtTheScreenSize) {
    HeadlessHost host(runtime, 320, 200);
    ASSERT_TRUE(host.StepFrame());
    const auto file = TempPng("headless");
    std::string error;
    if (!host.CaptureNextFrame(file.string(), error)) {
        GTEST_SKIP() << "no offscreen GPU here: " << error;
    }
    // The capture call only asks for the picture; the frame stepped here is the one that gets
    // written, so the file must not be read before it.
    ASSERT_TRUE(host.StepFrame());
    ExpectEveryPixelIsTheClearColour(file, 320, 200);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
}

// Two panels and a label on one canvas, and a panel on a second canvas that is switched off: the
// drawn frame's interface figures in `state` count only what was drawn.
TEST_F(HeadlessHostTest, StateShowsWhatTheInterfaceDrewInTheLastDrawnFrame) {
    HeadlessHost host(runtime, 320, 200);
    // The empty scene is loaded by the first frame, which would take the canvases with it.
    ASSERT_TRUE(host.StepFrame());
    ui::Canvas& canvas = ui::UiFactory::CreateCanvas();
    ui::Canvas& hidden = ui::UiFactory::CreateCanvas("Hidden", 1);
    const auto place = [](ui::RectTransform& rect, Vector2 center) {
        rect.SetAnchors(Vector2::Zero, Vector2::Zero);
        rect.SetAnchoredPosition(center);
        rect.SetSizeDelta({400, 200});
    };
    place(ui::UiFactory::CreatePanel("Red", canvas.transform(), {1, 0, 0, 1}).rectTransform(),
          {300, 300});
    place(ui::UiFactory::CreatePanel("Green", canvas.transform(), {0, 1, 0, 1}).rectTransform(),
          {900, 300});
    place(ui::UiFactory::CreateText("Label", canvas.transform(), "HELLO", 48).rectTransform(),
          {900, 700});
    place(ui::UiFactory::CreatePanel("Blue", hidden.transform(), {0, 0, 1, 1}).rectTransform(),
          {300, 700});
    hidden.gameObject().SetActive(false);
    const auto file = TempPng("headless-ui");
    std::string error;
    if (!host.CaptureNextFrame(file.string(), error)) {
        GTEST_SKIP() << "no offscreen GPU here: " << error;
    }
    std::ostringstream out;
    ScriptDriver driver(host, out);
    std::istringstream script("frames 1\nstate\n");
    ASSERT_EQ(driver.Run(script), 0) << out.str();
    std::filesystem::remove(file);
    std::string last;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        last = line;
    }
    const nlohmann::json state = nlohmann::json::parse(last, nullptr, false);
    ASSERT_TRUE(state.contains("ui")) << last;
    EXPECT_EQ(state["ui"]["graphics"], 3);
    EXPECT_GE(state["ui"]["quads"].get<int>(), 2 + 5);
    EXPECT_GE(state["ui"]["drawCalls"].get<int>(), 1);
    EXPECT_EQ(state["ui"]["drawCalls"], ui::UiSystem::lastDrawStats().drawCalls);
}

TEST_F(HeadlessHostTest, QuitStopsTheFrames) {
    HeadlessHost host(runtime);
    ASSERT_TRUE(host.StepFrame());
    Application::Quit();
    EXPECT_FALSE(host.StepFrame());
}

TEST_F(DesktopHostTest, TheWindowPresentsTheClearColour) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    auto host = DesktopHost::Open(runtime, WindowOptions{640, 360, "Velmora test"});
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(Screen::width(), host->drawableWidth());
    ASSERT_TRUE(host->StepFrame());
    const auto file = TempPng("desktop");
    std::string error;
    ASSERT_TRUE(host->CaptureNextFrame(file.string(), error)) << error;
    ASSERT_TRUE(host->StepFrame());
    // Compares against the drawable size, not the 640x360 asked for, because the two can differ on
    // a scaled display.
    ExpectEveryPixelIsTheClearColour(file, host->drawableWidth(), host->drawableHeight());
    Application::Quit();
    EXPECT_FALSE(host->StepFrame());
}

}  // namespace
