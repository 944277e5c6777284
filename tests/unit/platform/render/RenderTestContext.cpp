// The one offscreen context of the render tests, created on first use.
#include "RenderTestContext.h"

#include <algorithm>  // std::max
#include <cstdlib>    // std::abs

namespace velmora::testing {

namespace {

GpuContextResult& SharedContext() {
    static GpuContextResult result = GpuContext::CreateOffscreen();
    return result;
}

}  // namespace

void RenderTest::SetUp() {
    GpuContextResult& context = SharedContext();
    if (!context) {
        GTEST_SKIP() << "no offscreen OpenGL ES 3 context on this machine: " << context.error;
    }
    context.context->MakeCurrent();
}

int ColorDistance(const Rgba& a, const Rgba& b) {
    int distance = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        distance = std::max(distance, std::abs(int(a[i]) - int(b[i])));
    }
    return distance;
}

int DifferingPixels(const Image& a, const Image& b, int tolerance) {
    int differing = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            differing += ColorDistance(a.At(x, y), b.At(x, y)) > tolerance ? 1 : 0;
        }
    }
    return differing;
}

Mesh DoubleSided(Mesh mesh) {
    for (std::size_t i = 0, count = mesh.indices.size(); i < count; i += 3) {
        mesh.indices.insert(mesh.indices.end(),
                            {mesh.indices[i], mesh.indices[i + 2], mesh.indices[i + 1]});
    }
    return mesh;
}

float Luminance(const Rgba& pixel) {
    return (pixel[0] + pixel[1] + pixel[2]) / 3.0f;
}

}  // namespace velmora::testing
