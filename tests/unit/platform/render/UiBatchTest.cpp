// The interface batch: clipping by scissor, batching by texture, picture orientation from PNG to
// screen, alpha-only textures and rotation about a pivot.
#include <gtest/gtest.h>

#include <epoxy/gl.h>  // glClear for a known background

#include <array>
#include <filesystem>
#include <numbers>
#include <vector>

#include "RenderTestContext.h"
#include "platform/render/Capture.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Texture.h"
#include "platform/render/UiBatch.h"

#include <unistd.h>  // getpid

namespace velmora {
namespace {

using testing::ColorDistance;
using testing::Rgba;

// Queues quads in one UiBatch, draws them into a 64x64 off-screen target and checks the pixels
// read back, the number of draw calls, or both. The fixture opens the batch during set-up; a test
// then adds quads and may change the clip, and ending the batch must come before the results are
// looked at. Positions are target pixels with y growing downwards, the same for quads, clips and
// captured images, so one pair of numbers serves for all three.
constexpr Rgba BLACK{0, 0, 0, 255};
constexpr Rgba RED{255, 0, 0, 255};
constexpr Rgba GREEN{0, 255, 0, 255};

class UiBatchTest : public testing::RenderTest {
protected:
    void SetUp() override {
        testing::RenderTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here
        // before the batch and target are created.
        if (IsSkipped()) {
            return;
        }
        batch = UiBatch::Create();
        ASSERT_NE(batch, nullptr);
        target = RenderTarget::Create(64, 64);
        ASSERT_NE(target, nullptr);
        // Bound before the clear, because glClear works on the framebuffer that is bound at the
        // time.
        target->Bind();
        // Opaque black, the same as BLACK, so that pixels no quad touched compare equal to it.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        batch->Begin(64, 64);
    }

    // Ends the batch first, so that the queued quads are in the target before it is read. Nothing
    // may be added after this.
    Image Finish() {
        batch->End();
        return Capture();
    }

    std::unique_ptr<UiBatch> batch;
    std::unique_ptr<RenderTarget> target;
};

// Both quads span the full height and meet at x = 32. The clip keeps x 16 to 47 and y 8 to 23, so
// the seam falls inside it. They share a clip and have no texture, and a change of colour does not
// split the batch: one draw call.
TEST_F(UiBatchTest, TwoQuadsUnderAScissorClipDrawOnlyInsideIt) {
    batch->SetClip(UiRect{16, 8, 32, 16});
    UiQuad left{{0, 0}, {32, 64}};
    left.color = {1, 0, 0, 1};
    UiQuad right{{32, 0}, {32, 64}};
    right.color = {0, 1, 0, 1};
    batch->Add(left);
    batch->Add(right);
    const Image image = Finish();
    EXPECT_EQ(batch->LastDrawCalls(), 1);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= 16 && x < 48 && y >= 8 && y < 24;
            const Rgba expected = !inside ? BLACK : x < 32 ? RED : GREEN;
            // ASSERT stops at the first wrong pixel instead of reporting up to 4096 of them.
            ASSERT_EQ(image.At(x, y), expected) << x << "," << y;
        }
    }
}

// The two textures hold the same pixel, so a new run can come only from their identity, not their
// contents. Returning to an earlier texture starts a new run too, since quads keep their order.
TEST_F(UiBatchTest, DrawCallsFollowRunsOfTextureAndClip) {
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    const auto a = Texture::FromPixels(1, 1, pixel);
    const auto b = Texture::FromPixels(1, 1, pixel);
    UiQuad quad{{0, 0}, {4, 4}};
    for (const Texture* texture : {a.get(), a.get(), b.get(), b.get(), a.get()}) {
        quad.texture = texture;
        batch->Add(quad);
    }
    // The quad still carries texture a from the end of the loop, so the clip is the only thing
    // that changes from here on.
    batch->SetClip(UiRect{0, 0, 8, 8});
    batch->Add(quad);
    batch->SetClip(std::nullopt);
    batch->Add(quad);
    batch->End();
    // a a | b b | a | a clipped | a
    EXPECT_EQ(batch->LastDrawCalls(), 5);
}

TEST_F(UiBatchTest, PlainGlyphAndPictureQuadsShareOneDrawUntilAThirdTexture) {
    const std::uint8_t red[4] = {255, 0, 0, 255};
    const auto picture = Texture::FromPixels(1, 1, red, {SamplerSettings::Filter::Nearest});
    const auto other = Texture::FromPixels(1, 1, red, {SamplerSettings::Filter::Nearest});
    const std::uint8_t full[1] = {255};
    const auto glyphs = Texture::FromAlpha(1, 1, full, {SamplerSettings::Filter::Nearest});
    ASSERT_TRUE(picture && other && glyphs);
    // Plain blue, a green glyph, the red picture, plain again and a glyph again, side by side.
    const struct {
        const Texture* texture;
        Color color;
        Rgba expected;
    } strips[] = {{nullptr, {0, 0, 1, 1}, {0, 0, 255, 255}},
                  {glyphs.get(), {0, 1, 0, 1}, GREEN},
                  {picture.get(), {1, 1, 1, 1}, RED},
                  {nullptr, {1, 1, 1, 1}, {255, 255, 255, 255}},
                  {glyphs.get(), {1, 0, 1, 1}, {255, 0, 255, 255}}};
    for (std::size_t i = 0; i < std::size(strips); ++i) {
        UiQuad quad{{static_cast<float>(i) * 8, 0}, {8, 64}};
        quad.texture = strips[i].texture;
        quad.color = strips[i].color;
        batch->Add(quad);
    }
    const Image image = Finish();
    EXPECT_EQ(batch->LastDrawCalls(), 1);
    for (std::size_t i = 0; i < std::size(strips); ++i) {
        EXPECT_EQ(image.At(static_cast<int>(i) * 8 + 4, 32), strips[i].expected) << i;
    }

    batch->Begin(64, 64);
    UiQuad quad{{0, 0}, {4, 4}};
    for (const Texture* texture : {picture.get(), glyphs.get(), other.get(), glyphs.get()}) {
        quad.texture = texture;
        batch->Add(quad);
    }
    batch->End();
    // The second picture needs the slot the first holds.
    EXPECT_EQ(batch->LastDrawCalls(), 2);
}

TEST_F(UiBatchTest, PngShowsUprightThroughTextureAndQuad) {
    Image picture{2, 2, {}};
    // Top row red, green; bottom row blue, white.
    picture.pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    // The process id keeps test processes running side by side from sharing a file.
    const auto path =
        std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-ui.png");
    ASSERT_TRUE(WritePng(path.string(), picture));
    // Nearest filtering keeps each texel a solid 32x32 block, so the four probes below read exact
    // colours.
    const auto texture = Texture::FromPng(path.string(), {SamplerSettings::Filter::Nearest});
    // Removed before the check, so a failed load leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_NE(texture, nullptr);
    UiQuad quad{{0, 0}, {64, 64}};
    quad.texture = texture.get();
    batch->Add(quad);
    const Image image = Finish();
    EXPECT_EQ(image.At(10, 10), RED);
    EXPECT_EQ(image.At(50, 10), GREEN);
    EXPECT_EQ(image.At(10, 50), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(image.At(50, 50), (Rgba{255, 255, 255, 255}));
}

// The single channel scales the quad's colour. Texel 0 has full coverage and fills x 0 to 31 with
// green; texel 1 has none and leaves the background from x = 32 on.
TEST_F(UiBatchTest, AlphaOnlyTexturesTintByCoverage) {
    const std::uint8_t coverage[2] = {255, 0};
    const auto glyphs = Texture::FromAlpha(2, 1, coverage, {SamplerSettings::Filter::Nearest});
    ASSERT_NE(glyphs, nullptr);
    UiQuad quad{{0, 0}, {64, 64}};
    quad.texture = glyphs.get();
    quad.color = {0, 1, 0, 1};
    batch->Add(quad);
    const Image image = Finish();
    EXPECT_EQ(image.At(10, 32), GREEN);
    EXPECT_EQ(image.At(54, 32), BLACK);
}

TEST_F(UiBatchTest, RotationTurnsAQuadAboutItsPivot) {
    UiQuad bar{{12, 27}, {40, 10}};
    bar.color = {1, 0, 0, 1};
    // A quarter turn about the default pivot, the centre (32, 32), makes the 40x10 bar upright: x
    // 27 to 37, y 12 to 52.
    bar.rotationRadians = std::numbers::pi_v<float> / 2;
    batch->Add(bar);
    // Counter-clockwise about a pivot at the bar's left end: it now points up from (12, 32).
    bar.pivot = {0.0f, 0.5f};
    // The pivot is a fraction of the size: (0, 0.5) of 40x10 is (0, 5), which puts it at (12, 32).
    // The bar then covers x 7 to 17 and runs upwards past the top edge.
    bar.position = {12, 27};
    bar.color = {0, 1, 0, 0.5f};
    batch->Add(bar);
    const Image image = Finish();
    EXPECT_LE(ColorDistance(image.At(32, 16), RED), 1);
    EXPECT_EQ(image.At(20, 40), BLACK);
    // The bar would cover this pixel if it had not been turned.
    EXPECT_EQ(image.At(48, 32), BLACK);
    // Half-transparent green over black gives 127.5, hence the tolerance of one. A clockwise turn
    // would have left this pixel black.
    EXPECT_LE(ColorDistance(image.At(12, 5), {0, 128, 0, 255}), 1);
    EXPECT_EQ(batch->LastDrawCalls(), 1);
}

TEST_F(UiBatchTest, CornerQuadsDrawTrianglesFromARepeatedCorner) {
    // A triangle (last corner repeated) over the upper-left half of the target.
    const std::array<UiVertex, 4> triangle{
        UiVertex{{0, 0}, {0, 0}, {1, 0, 0, 1}}, UiVertex{{64, 0}, {0, 0}, {1, 0, 0, 1}},
        UiVertex{{0, 64}, {0, 0}, {1, 0, 0, 1}}, UiVertex{{0, 64}, {0, 0}, {1, 0, 0, 1}}};
    batch->AddQuad(triangle, nullptr);
    const Image image = Finish();
    EXPECT_EQ(image.At(10, 10), RED);
    EXPECT_EQ(image.At(54, 54), BLACK);
    EXPECT_EQ(image.At(40, 10), RED);
    EXPECT_EQ(image.At(10, 40), RED);
    EXPECT_EQ(image.At(40, 40), BLACK);
}

TEST_F(UiBatchTest, PartialTextureUpdatesLandWhereTheRowsSay) {
    const std::vector<std::uint8_t> empty(8 * 8, 0);
    const auto page = Texture::FromAlpha(8, 8, empty, {SamplerSettings::Filter::Nearest});
    ASSERT_NE(page, nullptr);
    // Two rows by four columns from the top-left corner (2, 1): rows count downwards.
    const std::vector<std::uint8_t> block(4 * 2, 255);
    ASSERT_TRUE(page->Update(2, 1, 4, 2, block));
    // The data has the right size for 4x4, so the refusal comes from the position alone: 6 + 4 is
    // past 8.
    EXPECT_FALSE(page->Update(6, 6, 4, 4, std::vector<std::uint8_t>(16, 255))) << "past the edge";
    UiQuad quad{{0, 0}, {64, 64}};
    quad.texture = page.get();
    quad.color = {0, 1, 0, 1};
    batch->Add(quad);
    const Image image = Finish();
    // Each texel is 8x8 pixels of the target.
    EXPECT_EQ(image.At(2 * 8 + 4, 1 * 8 + 4), GREEN);
    // The block fills columns 2 to 5 and rows 1 to 2; this is its last texel, and the next two
    // probes lie just below and just left of it.
    EXPECT_EQ(image.At(5 * 8 + 4, 2 * 8 + 4), GREEN);
    EXPECT_EQ(image.At(2 * 8 + 4, 3 * 8 + 4), BLACK);
    EXPECT_EQ(image.At(1 * 8 + 4, 1 * 8 + 4), BLACK);
    // Counting rows from the bottom would have put the block in rows 5 and 6.
    EXPECT_EQ(image.At(2 * 8 + 4, 6 * 8 + 4), BLACK) << "not flipped to the bottom";
}

}  // namespace
}  // namespace velmora
