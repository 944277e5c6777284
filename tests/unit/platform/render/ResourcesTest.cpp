// GPU resources and files: PNG round trips, textures and render targets with bad input, shader
// keyword variants and compile failures that are logged rather than fatal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>  // getpid

#include "RenderTestContext.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Log.h"

namespace velmora {
namespace {

using testing::RenderTest;

// The process id in the name keeps test processes running at the same time from sharing a file.
// Only the path is built here; writing and removing the file is left to the caller.
std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
}

TEST(ImageTest, PngRoundTripKeepsEveryPixelIncludingAlpha) {
    Image image{5, 3, {}};
    for (int i = 0; i < 15; ++i) {
        // Pixel i sits at column i % 5, row i / 5. The largest value is 17 * 14 = 238, so nothing
        // wraps. Odd pixels are opaque and even ones partly transparent, so a codec that
        // multiplied colour by alpha would be caught: pixel 0 has alpha 0 but green 255.
        image.pixels.insert(image.pixels.end(),
                            {std::uint8_t(i * 17), std::uint8_t(255 - i * 13), std::uint8_t(i * 5),
                             std::uint8_t(i % 2 ? 255 : i * 9)});
    }
    const auto path = TempFile("roundtrip.png");
    ASSERT_TRUE(WritePng(path.string(), image));
    const std::optional<Image> back = ReadPng(path.string());
    // Removed before the assertions on the result, so a failed read leaves nothing in the
    // temporary directory.
    std::filesystem::remove(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->pixels, image.pixels);
    // Column 4 of row 0 is i = 4: 4 * 17 = 68, 255 - 4 * 13 = 203, 4 * 5 = 20 and, i being even, 4
    // * 9 = 36.
    EXPECT_EQ(back->At(4, 0), (std::array<std::uint8_t, 4>{68, 203, 20, 36}));
}

TEST(ImageTest, BadFilesAndImagesAreLoggedNotFatal) {
    LogCapture log;
    const auto path = TempFile("not-a.png");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before ReadPng opens it.
    std::ofstream(path) << "this is not a picture";
    EXPECT_FALSE(ReadPng(path.string()).has_value());
    EXPECT_FALSE(ReadPng(TempFile("missing.png").string()).has_value());
    std::filesystem::remove(path);
    EXPECT_FALSE(WritePng(TempFile("empty.png").string(), Image{}));
    // A 4 by 4 image at four bytes a pixel needs 64 bytes and gets 3, so the size has to be
    // checked before the pixels are read.
    EXPECT_FALSE(WritePng(TempFile("short.png").string(), Image{4, 4, {1, 2, 3}}));
    EXPECT_EQ(log.Count(LogLevel::Error, "Image | ReadPng"), 2u);
    EXPECT_EQ(log.Count(LogLevel::Error, "Image | WritePng"), 2u);
}

using ResourcesTest = RenderTest;

TEST_F(ResourcesTest, InvalidTexturesAndTargetsYieldNullWithALogLine) {
    LogCapture log;
    const std::uint8_t three[3] = {1, 2, 3};
    // Three bytes are too few for either format at 2 by 2: RGBA takes 16 and one alpha byte per
    // pixel takes 4.
    EXPECT_EQ(Texture::FromPixels(2, 2, three), nullptr);
    EXPECT_EQ(Texture::FromAlpha(2, 2, three), nullptr);
    EXPECT_EQ(Texture::FromPixels(0, 0, {}), nullptr);
    EXPECT_EQ(Texture::FromPng(TempFile("absent.png").string()), nullptr);
    EXPECT_EQ(RenderTarget::Create(0, 16), nullptr);
    EXPECT_EQ(RenderTarget::Create(16, 1 << 30), nullptr);
    // Six bad calls, six errors: a failure that was logged by two layers, such as a PNG that
    // cannot be read, would break the count.
    EXPECT_EQ(log.Count(LogLevel::Error), 6u);

    const std::uint8_t alpha[4] = {0, 64, 128, 255};
    const auto coverage = Texture::FromAlpha(2, 2, alpha);
    ASSERT_NE(coverage, nullptr);
    EXPECT_EQ(coverage->GetFormat(), Texture::Format::R8);
    const auto target = RenderTarget::Create(33, 17);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->ColorTexture(), nullptr);
    EXPECT_EQ(target->ColorTexture()->Width(), 33);
    const auto multisampled = RenderTarget::Create(8, 8, 4);
    ASSERT_NE(multisampled, nullptr);
    // Four samples were asked for, but the count granted is up to the driver, so the exact number
    // is not tested.
    EXPECT_GT(multisampled->Samples(), 0);
    EXPECT_EQ(multisampled->ColorTexture(), nullptr);
}

// Neither source has a #version line, which GLSL wants ahead of everything else, so it must come
// from ShaderProgram together with the keyword defines.
const char* const VERTEX = R"(
layout(location = 0) in vec3 a_Position;
void main() { gl_Position = vec4(a_Position, 1.0); }
)";

// Compiles only when the keyword NEEDED is defined.
const char* const FRAGMENT_NEEDING_KEYWORD = R"(
#ifndef NEEDED
#error NEEDED is not defined
#endif
out vec4 o_Color;
uniform vec4 u_Tint;
void main() { o_Color = u_Tint; }
)";

TEST_F(ResourcesTest, ShaderCompileFailureIsLoggedWithTheShaderName) {
    LogCapture log;
    const auto broken = ShaderProgram::Compile("BrokenPaint", VERTEX,
                                               "out vec4 o_Color; void main() { o_Color = nope; }");
    EXPECT_EQ(broken, nullptr);
    EXPECT_TRUE(log.Contains("ShaderProgram | Compile | BrokenPaint (fragment): "));
    // NEEDED is passed so that the fragment source is sound and the undeclared x in the vertex
    // source is the one fault to report. The log line carries the keywords after the name.
    const auto brokenVertex = ShaderProgram::Compile("BrokenVertex", "void main() { x = 1; }",
                                                     FRAGMENT_NEEDING_KEYWORD, {"NEEDED"});
    EXPECT_EQ(brokenVertex, nullptr);
    EXPECT_TRUE(log.Contains("BrokenVertex NEEDED (vertex)"));
}

TEST_F(ResourcesTest, KeywordVariantsAreDefinedAndCachedPerKeywordSet) {
    LogCapture log;
    ShaderLibrary library;
    library.Register("Tinted", VERTEX, FRAGMENT_NEEDING_KEYWORD);
    const ShaderProgram* withKeyword = library.Get("Tinted", {"NEEDED", "EXTRA"});
    ASSERT_NE(withKeyword, nullptr);
    // The shader uses u_Tint to make its output. A uniform that nothing reads may be dropped by
    // the GLSL compiler and would then report -1 as well.
    EXPECT_GE(withKeyword->Location("u_Tint"), 0);
    EXPECT_EQ(withKeyword->Location("u_Missing"), -1);
    // Order and repeats do not make a new variant.
    EXPECT_EQ(library.Get("Tinted", {"EXTRA", "NEEDED", "EXTRA"}), withKeyword);
    EXPECT_EQ(library.VariantCount(), 1u);

    // Without the keyword the #error fires: null, logged once however often it is asked for.
    EXPECT_EQ(library.Get("Tinted", {}), nullptr);
    // The failed variant is remembered too; compiling it again here would log a second error.
    EXPECT_EQ(library.Get("Tinted", {}), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "ShaderProgram | Compile | Tinted"), 1u);
    // A keyword that is not an identifier is dropped with a warning, never pasted into GLSL.
    EXPECT_NE(library.Get("Tinted", {"NEEDED", "BAD\n#error injected"}), nullptr);
    // The program above was still built because only the bad keyword was dropped: NEEDED stayed in
    // the set and kept the #error from firing.
    EXPECT_TRUE(log.Contains("ignored keyword"));
    EXPECT_EQ(library.Get("Unknown", {}), nullptr);
    EXPECT_TRUE(log.Contains("ShaderLibrary | Get | unknown shader \"Unknown\""));
}

}  // namespace
}  // namespace velmora
