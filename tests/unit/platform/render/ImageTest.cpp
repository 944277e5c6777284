// PNG reading: pictures in memory and on disk decode alike, and a header claiming more than the
// size limits is refused before any pixel memory is taken.
#include <gtest/gtest.h>

#include <unistd.h>  // getpid

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>  // std::istreambuf_iterator
#include <string>
#include <vector>

#include "platform/render/Image.h"
#include "platform/runtime/Log.h"

namespace {

using velmora::Image;

std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes, std::size_t from) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
        }
    }
    return ~crc;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void PutChunk(std::vector<std::uint8_t>& png, const char* type,
              const std::vector<std::uint8_t>& body) {
    PutU32(png, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), body.begin(), body.end());
    PutU32(png, Crc32(png, start));
}

// A well-formed 8-bit RGBA PNG header claiming the size, with one empty compressed block of data:
// 65 bytes whatever the size it claims.
std::vector<std::uint8_t> PngClaiming(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutU32(header, width);
    PutU32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    PutChunk(png, "IEND", {});
    return png;
}

std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("velmora-image-" + std::to_string(::getpid()) + "-" + name);
}

TEST(ImageTest, RefusesHeadersBeyondTheSizeLimitsBeforeDecoding) {
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
    };
    // Beyond the side limit, beyond the byte budget within it, beyond 32-bit sizes (libpng's own
    // limit is a million pixels a side).
    const Case cases[] = {{30000, 30000}, {8193, 1}, {1, 8193}, {4097, 4097}, {1000000, 1000000}};
    for (const Case& c : cases) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        const std::vector<std::uint8_t> png = PngClaiming(c.width, c.height);
        ASSERT_EQ(png.size(), 65U);
        velmora::LogCapture log;
        EXPECT_FALSE(velmora::DecodePng(png, "claim.png").has_value()) << size;
        const auto file = TempFile("claim.png");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        EXPECT_FALSE(velmora::ReadPng(file.string()).has_value()) << size;
        std::filesystem::remove(file);
        EXPECT_EQ(log.Count(velmora::LogLevel::Error,
                            "Image | ReadPng | claim.png: " + size +
                                " px is beyond the limit of 8192 px a side and 64 MiB"),
                  1U)
            << size;
        EXPECT_EQ(log.Count(velmora::LogLevel::Error, size + " px is beyond the limit"), 2U)
            << size;
    }
}

TEST(ImageTest, DecodesFromMemoryAsFromTheFile) {
    Image image;
    image.width = 3;
    image.height = 2;
    for (int i = 0; i < image.width * image.height; ++i) {
        image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(40 * i), 7, 200, 255});
    }
    const auto file = TempFile("round.png");
    ASSERT_TRUE(velmora::WritePng(file.string(), image));
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    const auto fromFile = velmora::ReadPng(file.string());
    std::filesystem::remove(file);
    const auto fromMemory = velmora::DecodePng(bytes, "round.png");
    ASSERT_TRUE(fromMemory.has_value());
    ASSERT_TRUE(fromFile.has_value());
    EXPECT_EQ(fromMemory->width, 3);
    EXPECT_EQ(fromMemory->height, 2);
    EXPECT_EQ(fromMemory->pixels, image.pixels);
    EXPECT_EQ(fromFile->pixels, image.pixels);

    velmora::LogCapture log;
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + 40);
    EXPECT_FALSE(velmora::DecodePng(cut, "cut.png").has_value());
    EXPECT_FALSE(velmora::DecodePng({}, "empty.png").has_value());
    EXPECT_EQ(log.Count(velmora::LogLevel::Error, "Image | ReadPng"), 2U);
}

}  // namespace
