// CPU-side RGBA8 images (rows top to bottom) and their PNG files, read and written with libpng.
#pragma once

#include <array>    // std::array
#include <cstddef>  // std::size_t
#include <cstdint>  // std::uint8_t
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

struct Image {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes, row 0 is the top row.
    std::vector<std::uint8_t> pixels;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    // The RGBA of pixel (x, y), y = 0 at the top.
    std::array<std::uint8_t, 4> At(int x, int y) const;
};

// The largest picture the readers accept: a file claiming more is refused before any pixel memory
// is taken, so a few corrupt header bytes cannot make the game ask for gigabytes.
inline constexpr int MAX_IMAGE_SIDE = 8192;
inline constexpr std::size_t MAX_IMAGE_BYTES = std::size_t{64} << 20;

// A missing, unreadable, malformed or oversized file is logged and yields no image.
std::optional<Image> ReadPng(const std::string& path);
// The same for a PNG held in memory; `name` stands for it in the log.
std::optional<Image> DecodePng(std::span<const std::uint8_t> bytes, const std::string& name);
bool WritePng(const std::string& path, const Image& image);

}  // namespace velmora
