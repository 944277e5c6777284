// Shared fixture of the render tests: one offscreen GL ES context for the whole test program
// (tests skip when the machine cannot make one) and small pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/render/GpuContext.h"
#include "platform/render/Image.h"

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

}  // namespace velmora::testing
