// Renderer and interface-batch throughput on the offscreen context. Each pair has its baseline
// in the same run: a frame whose 256 boxes share 4 materials (state-ordered, few changes) against
// one where every box has its own material; 2000 interface quads on one texture (one draw call)
// against the same quads alternating between two textures (a draw call each).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>  // glFinish, so GPU work is inside the timing

#include <memory>
#include <vector>

#include "platform/render/GpuContext.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/UiBatch.h"

namespace velmora {
namespace {

// Fills the 16 by 16 grid laid out in RenderBoxes. The 16 and the 7.5 offset there are written
// out, so another count here leaves the grid off centre in z.
constexpr int BOXES = 256;

// The first call creates the context and later calls return the same one. A failed attempt is kept
// too, so every case then gets null and skips.
GpuContext* Context() {
    static GpuContextResult result = GpuContext::CreateOffscreen();
    return result.context.get();
}

void RenderBoxes(benchmark::State& state, int materialCount) {
    if (Context() == nullptr) {
        state.SkipWithError("no offscreen GL ES context");
        return;
    }
    const auto renderer = Renderer::Create();
    const auto target = RenderTarget::Create(256, 256);
    const auto box = GpuMesh::Upload(MeshBuilder::Box({0.5f, 0.5f, 0.5f}));
    std::vector<Material> materials;
    for (int i = 0; i < materialCount; ++i) {
        materials.emplace_back(i % 2 ? Material::ShaderKind::Standard
                                     : Material::ShaderKind::Unlit);
        materials.back().SetColor("_Color", {0.2f + 0.003f * i, 0.5f, 0.7f, 1});
    }
    RenderFrame frame;
    frame.camera.view = Matrix4x4::LookAt({0, 12, 12}, {0, 0, 0}, {0, 1, 0});
    frame.camera.projection = Matrix4x4::Perspective(57.29578f, 1.0f, 0.1f, 100.0f);
    frame.camera.target = target.get();
    for (int i = 0; i < BOXES; ++i) {
        frame.items.push_back({box.get(), &materials[i % materialCount],
                               Matrix4x4::Translate({(i % 16) - 7.5f, 0, (i / 16) - 7.5f})});
    }
    renderer->SetQualityLevel(1);
    renderer->Render(frame);
    for (auto _ : state) {
        renderer->Render(frame);
        glFinish();
    }
    state.counters["materialChanges"] = renderer->LastStats().materialChanges;
}

void BM_RenderSharedMaterials(benchmark::State& state) {
    RenderBoxes(state, 4);
}
void BM_RenderOwnMaterialEach(benchmark::State& state) {
    RenderBoxes(state, BOXES);
}

enum class Alternate { NONE, PICTURES, PICTURE_AND_GLYPHS };

// 2,000 quads of one picture, or every other one from a second picture (a draw call each) or
// from a glyph page (which the batch binds beside the picture).
void DrawQuads(benchmark::State& state, Alternate alternate) {
    if (Context() == nullptr) {
        state.SkipWithError("no offscreen GL ES context");
        return;
    }
    const auto batch = UiBatch::Create();
    const auto target = RenderTarget::Create(512, 512);
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    const auto a = Texture::FromPixels(1, 1, pixel);
    const auto b = Texture::FromPixels(1, 1, pixel);
    const std::uint8_t coverage[1] = {255};
    const auto glyphs = Texture::FromAlpha(1, 1, coverage);
    const Texture* second = alternate == Alternate::PICTURES             ? b.get()
                            : alternate == Alternate::PICTURE_AND_GLYPHS ? glyphs.get()
                                                                         : a.get();
    target->Bind();
    for (auto _ : state) {
        batch->Begin(512, 512);
        for (int i = 0; i < 2000; ++i) {
            UiQuad quad{{float(i % 50) * 10, float(i / 50) * 12}, {9, 11}};
            quad.texture = (i % 2) != 0 ? second : a.get();
            batch->Add(quad);
        }
        batch->End();
        glFinish();
    }
    state.counters["drawCalls"] = batch->LastDrawCalls();
}

void BM_UiQuadsOneTexture(benchmark::State& state) {
    DrawQuads(state, Alternate::NONE);
}
void BM_UiQuadsAlternatingTextures(benchmark::State& state) {
    DrawQuads(state, Alternate::PICTURES);
}
void BM_UiQuadsAlternatingPictureAndGlyphs(benchmark::State& state) {
    DrawQuads(state, Alternate::PICTURE_AND_GLYPHS);
}

BENCHMARK(BM_RenderSharedMaterials)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderOwnMaterialEach)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiQuadsOneTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiQuadsAlternatingTextures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiQuadsAlternatingPictureAndGlyphs)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
