// PNG reading and writing through libpng's simplified API, which converts any PNG to RGBA8.
#include "platform/render/Image.h"

#include <png.h>  // png_image, png_image_begin_read_from_file, png_image_write_to_file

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

std::optional<Image> ReadPng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        Log::Error("Image | ReadPng | " + path + ": " + png.message);
        return std::nullopt;
    }
    // The format must be set before PNG_IMAGE_SIZE, which derives the bytes per pixel from it.
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
        Log::Error("Image | ReadPng | " + path + ": " + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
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
