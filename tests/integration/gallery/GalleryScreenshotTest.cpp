// The widget gallery as a player sees it: rendered headless at 1280x720 after a fixed number of
// frames, it is not blank, it has text pixels inside the header's rect, and it matches the
// committed reference picture within a small tolerance (other GPUs and drivers round
// differently). VELMORA_UPDATE_REFERENCES=1 writes the reference instead.
#include <gtest/gtest.h>

#include <cstdlib>  // std::getenv, std::abs
#include <filesystem>
#include <set>

#include "platform/host/HeadlessHost.h"
#include "platform/render/Image.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/UiQuery.h"
#include "scenes/GameScenes.h"
#include "unit/platform/ui/ScreenshotProbe.h"

namespace {

using namespace velmora;

constexpr int Width = 1280;
constexpr int Height = 720;
// Frames before the picture: long enough for layouts and fades, fixed so tweens are repeatable.
constexpr int Frames = 90;
const std::filesystem::path Reference =
    std::filesystem::path(VELMORA_FIXTURES_DIR) / "gallery-1280x720.png";

int Luma(const std::array<std::uint8_t, 4>& pixel) {
    return (pixel[0] * 3 + pixel[1] * 6 + pixel[2]) / 10;
}

TEST(GalleryScreenshotTest, TheGalleryLooksAsItShould) {
    Runtime runtime;
    scenes::RegisterGameScenes();
    const auto index = SceneManager::FindIndex("gallery");
    ASSERT_TRUE(index.has_value());
    SceneManager::LoadScene(*index);
    HeadlessHost host(runtime, Width, Height);
    for (int frame = 0; frame < Frames; ++frame) {
        ASSERT_TRUE(host.StepFrame());
    }
    const auto shot =
        std::filesystem::temp_directory_path() / ("gallery-" + std::to_string(::getpid()) + ".png");
    std::string error;
    if (!host.CaptureNextFrame(shot.string(), error)) {
        GTEST_SKIP() << "no offscreen GPU here: " << error;
    }
    ASSERT_TRUE(host.StepFrame());
    const auto image = ReadPng(shot.string());
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, Width);
    ASSERT_EQ(image->height, Height);

    // Not blank: many distinct colours.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < Height; y += 3) {
        for (int x = 0; x < Width; x += 3) {
            const auto p = image->At(x, y);
            colours.insert((p[0] << 16) | (p[1] << 8) | p[2]);
        }
    }
    EXPECT_GT(colours.size(), 200U);

    // Text pixels inside the header's rect: light glyph pixels on the dark background.
    const auto header = ui::UiQuery::Find("Header");
    ASSERT_TRUE(header.has_value());
    int bright = 0;
    int total = 0;
    const ui::Rect& r = header->screenRect;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            if (x >= 0 && y >= 0 && x < Width && y < Height) {
                ++total;
                bright += Luma(image->At(x, y)) > 180;
            }
        }
    }
    EXPECT_GT(bright, total / 50) << "the header's rect holds " << bright << " bright pixels of "
                                  << total;

    if (std::getenv("VELMORA_UPDATE_REFERENCES") != nullptr) {
        std::filesystem::copy_file(shot, Reference,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(shot);
        GTEST_SKIP() << "wrote " << Reference;
    }
    const auto expected = ReadPng(Reference.string());
    ASSERT_TRUE(expected.has_value()) << "no reference at " << Reference;
    ASSERT_EQ(expected->width, Width);
    ASSERT_EQ(expected->height, Height);
    const ui::test::ReferenceDifference difference =
        ui::test::CompareWithReference(*image, *expected);
    EXPECT_TRUE(difference.Close()) << "mean difference " << difference.mean << ", "
                                    << difference.farPixels << " pixels far from the reference";
    std::filesystem::remove(shot);
}

}  // namespace
