// CPU-side RGBA8 images (rows top to bottom) and their PNG files, read and written with libpng.
#pragma once

#include <array>    // std::array
#include <cstdint>  // std::uint8_t
#include <optional>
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

// A missing, unreadable or malformed file is logged and yields no image.
std::optional<Image> ReadPng(const std::string& path);
bool WritePng(const std::string& path, const Image& image);

}  // namespace velmora
