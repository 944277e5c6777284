// PNG reading and writing through libpng's simplified API, which converts any PNG to RGBA8.
#include "platform/render/Image.h"

#include <png.h>  // png_image, png_image_begin_read_from_file, png_image_write_to_file

#include <string>

#include "platform/runtime/Log.h"

namespace velmora {

// Moves RGBA8 pixels between PNG files and tightly packed rows in memory, top row first. Reading
// takes the size from the file header before allocating, and writing checks the pixel count before
// libpng sees the bare pointer. At uses the same layout and checks no bounds, so x and y must lie
// inside the image.
std::array<std::uint8_t, 4> Image::At(int x, int y) const {
    // In an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

namespace {

// Takes a png_image whose header was read: checks the size against the limits, then decodes.
std::optional<Image> FinishRead(png_image& png, const std::string& name) {
    const std::size_t bytes = std::size_t{png.width} * png.height * 4;
    if (png.width == 0 || png.height == 0 || png.width > MAX_IMAGE_SIDE ||
        png.height > MAX_IMAGE_SIDE || bytes > MAX_IMAGE_BYTES) {
        Log::Error("Image | ReadPng | " + name + ": " + std::to_string(png.width) + "x" +
                   std::to_string(png.height) + " px is beyond the limit of " +
                   std::to_string(MAX_IMAGE_SIDE) + " px a side and " +
                   std::to_string(MAX_IMAGE_BYTES >> 20) + " MiB");
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(bytes);
    if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
        Log::Error("Image | ReadPng | " + name + ": " + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

}  // namespace

std::optional<Image> ReadPng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        Log::Error("Image | ReadPng | " + path + ": " + png.message);
        return std::nullopt;
    }
    return FinishRead(png, path);
}

std::optional<Image> DecodePng(std::span<const std::uint8_t> bytes, const std::string& name) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
        Log::Error("Image | ReadPng | " + name + ": " + png.message);
        return std::nullopt;
    }
    return FinishRead(png, name);
}

bool WritePng(const std::string& path, const Image& image) {
    // IsEmpty runs first, so negative dimensions never reach the unsigned size calculation.
    if (image.IsEmpty() ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        Log::Error("Image | WritePng | " + path + ": the image has no pixels or a wrong size");
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) == 0) {
        Log::Error("Image | WritePng | " + path + ": " + png.message);
        return false;
    }
    return true;
}

}  // namespace velmora
