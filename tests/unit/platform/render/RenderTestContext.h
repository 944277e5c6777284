// Shared fixture of the render tests: one offscreen GL ES context for the whole test program
// (tests skip when the machine cannot make one) and small pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/render/GpuContext.h"
#include "platform/render/Image.h"
#include "platform/render/Mesh.h"

namespace velmora::testing {

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
};

using Rgba = std::array<std::uint8_t, 4>;

// Largest per-channel difference between two pixels.
int ColorDistance(const Rgba& a, const Rgba& b);
// Mean of r, g, b.
float Luminance(const Rgba& pixel);
// Pixels further apart than `tolerance` in some channel; the images are of one size.
int DifferingPixels(const Image& a, const Image& b, int tolerance);
// The mesh with every triangle also turned round: the same surfaces seen from both sides, and
// no longer closed.
Mesh DoubleSided(Mesh mesh);

}  // namespace velmora::testing
