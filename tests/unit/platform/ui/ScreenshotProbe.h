// Shared helpers of the screenshot tests: capture the next frame a headless host draws into a
// PNG and read it back, count the pixels of an on-screen rect that pass a test, and compare a
// picture with a committed reference.
// VELMORA_SCREENSHOT_DIR keeps the pictures there for a person to look at; otherwise each goes
// to a temporary file that is removed once read.
#pragma once

#include <unistd.h>  // getpid

#include <algorithm>  // std::max, std::min
#include <array>
#include <cstdint>  // std::uint8_t
#include <cstdlib>  // std::getenv, std::abs
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/host/HeadlessHost.h"
#include "platform/render/Image.h"
#include "platform/runtime/Math.h"
#include "platform/ui/UiTypes.h"  // ui::Rect

namespace velmora::ui::test {

using Pixel = std::array<std::uint8_t, 4>;

struct Screenshot {
    std::optional<velmora::Image> image;
    // Why no frame could be captured (no offscreen GPU here); empty when one was.
    std::string skipReason;
};

// Captures the frame the host draws next into `fileName` and reads it back.
inline Screenshot CaptureNextFrame(HeadlessHost& host, const std::string& fileName) {
    const char* keepDir = std::getenv("VELMORA_SCREENSHOT_DIR");
    const std::filesystem::path shot =
        keepDir != nullptr ? std::filesystem::path(keepDir) / fileName
                           : std::filesystem::temp_directory_path() /
                                 ("velmora-shot-" + std::to_string(::getpid()) + "-" + fileName);
    Screenshot result;
    std::string error;
    if (!host.CaptureNextFrame(shot.string(), error)) {
        result.skipReason = "no offscreen GPU here: " + error;
        return result;
    }
    if (host.StepFrame()) {
        result.image = ReadPng(shot.string());
    }
    if (keepDir == nullptr) {
        std::error_code ignored;
        std::filesystem::remove(shot, ignored);
    }
    return result;
}

// Whether each of the pixel's colour channels is within `tolerance` of the colour's.
inline bool Near(const Pixel& pixel, const Color& colour, int tolerance) {
    const float wanted[3] = {colour.r, colour.g, colour.b};
    for (int c = 0; c < 3; ++c) {
        if (std::abs(pixel[c] - static_cast<int>(wanted[c] * 255.0F + 0.5F)) > tolerance) {
            return false;
        }
    }
    return true;
}

// How many pixels of `area` (screen pixels, y down, clipped to the image) pass `test`.
inline int CountInside(const velmora::Image& image, const Rect& area,
                       const std::function<bool(Pixel)>& test) {
    int count = 0;
    for (int y = std::max(0, static_cast<int>(area.y));
         y < std::min(image.height, static_cast<int>(area.y + area.height)); ++y) {
        for (int x = std::max(0, static_cast<int>(area.x));
             x < std::min(image.width, static_cast<int>(area.x + area.width)); ++x) {
            count += test(image.At(x, y)) ? 1 : 0;
        }
    }
    return count;
}

// How far a picture is from its reference: the mean difference per channel (0 to 255) and the
// pixels with a channel more than 48 away. Other GPUs and drivers round differently, so a
// picture that looks the same stays under a mean of 2 with under 1 % of its pixels far.
struct ReferenceDifference {
    double mean = 0.0;
    int farPixels = 0;
    int pixels = 0;
    bool Close() const { return mean < 1.0 && farPixels < pixels / 5000; }
};

// Compares two pictures of the same size channel by channel (colour, not alpha).
inline ReferenceDifference CompareWithReference(const velmora::Image& image,
                                                const velmora::Image& reference) {
    ReferenceDifference result;
    result.pixels = image.width * image.height;
    long long total = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const auto a = image.At(x, y);
            const auto b = reference.At(x, y);
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(a[c] - b[c]);
                total += d;
                worst = std::max(worst, d);
            }
            result.farPixels += worst > 48;
        }
    }
    result.mean = result.pixels > 0 ? static_cast<double>(total) / (result.pixels * 3.0) : 0.0;
    return result;
}

}  // namespace velmora::ui::test
