// The per-frame cost of the scene layer: a runtime frame that collects 500 mesh renderers (one
// shared box, four materials, a shadowing sun) and submits them through SceneRenderer, against
// its baseline in the same run, the same RenderFrame built by hand and given to Renderer::Render.
// A third case runs the same runtime frame without a presented surface (a headless frame).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>  // glFinish, so GPU work is inside the timing

#include <memory>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/GpuContext.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ScreenSurface.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"

namespace velmora {
namespace {

// 500 renderers in 25 columns make 20 full rows. GridPosition centres the grid with an integer
// division, which is exact only while COLUMNS divides this count.
constexpr int RENDERERS = 500;
constexpr int COLUMNS = 25;
constexpr int MATERIALS = 4;
constexpr int TARGET_SIZE = 256;
constexpr double FRAME_SECONDS = 1.0 / 60.0;

// Created on the first call and kept for the rest of the process, including a failed result, which
// makes the cases that ask for it skip.
GpuContext* Context() {
    static GpuContextResult result = GpuContext::CreateOffscreen();
    return result.context.get();
}

// Lays the boxes out row by row on y = 0, one unit apart. Box 0 is at (-12.5, 0, -10), box 26 at
// (-11.5, 0, -9) and box 499 at (11.5, 0, 9).
Vector3 GridPosition(int i) {
    return {static_cast<float>(i % COLUMNS) - COLUMNS / 2.0F, 0.0F,
            static_cast<float>(i / COLUMNS) - RENDERERS / COLUMNS / 2.0F};
}

// Both the scene and the hand-built frame take their materials from here, so they draw the same
// four, with red at 0.2, 0.4, 0.6 and 0.8.
std::vector<std::shared_ptr<Material>> MakeMaterials() {
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < MATERIALS; ++i) {
        materials.push_back(std::make_shared<Material>(Material::ShaderKind::Standard));
        materials.back()->SetColor("_Color", {0.2F + 0.2F * static_cast<float>(i), 0.5F, 0.7F, 1});
    }
    return materials;
}

// The scene of both layer cases: 500 boxes in a grid under a camera 17 m up and back.
class BoxScene {
public:
    // The members are built before this body runs, so the objects created here already have a
    // Runtime to live in.
    BoxScene() {
        // Render settings are shared state outside the scene, so they are reset here and again in
        // the destructor to keep one case from affecting the next.
        RenderSettings::Reset();
        // The same level that the hand-built case sets on its own renderer; change both together
        // or the two stop being comparable.
        Application::SetQualityLevel(1);
        GameObject& eye = GameObject::Create("Camera");
        // 12 up and 12 back put the origin on a 45 degree line from the camera, hence the pitch.
        eye.transform().SetPositionAndRotation({0, 12, -12}, Quaternion::Euler(45, 0, 0));
        eye.AddComponent<Camera>();
        GameObject& sun = GameObject::Create("Sun");
        sun.transform().SetRotation(Quaternion::Euler(50, 30, 0));
        sun.AddComponent<Light>().shadows = true;
        const auto box = std::make_shared<const Mesh>(MeshBuilder::Box({0.5F, 0.5F, 0.5F}));
        for (int i = 0; i < RENDERERS; ++i) {
            GameObject& object = GameObject::Create("Box");
            object.transform().SetLocalPosition(GridPosition(i));
            object.AddComponent<MeshFilter>().SetSharedMesh(box);
            // Materials go round in turn, so each is worn by 125 boxes and no two consecutive
            // boxes share one.
            object.AddComponent<MeshRenderer>().SetSharedMaterial(materials_[i % MATERIALS]);
        }
    }
    ~BoxScene() { RenderSettings::Reset(); }

private:
    // Must stay the first member: it is then built before the materials and destroyed after them.
    Runtime runtime_;
    std::vector<std::shared_ptr<Material>> materials_ = MakeMaterials();
};

void BM_SceneRendererCollectsAndSubmits500(benchmark::State& state) {
    if (Context() == nullptr) {
        state.SkipWithError("no offscreen GL ES context");
        return;
    }
    const auto target = RenderTarget::Create(TARGET_SIZE, TARGET_SIZE);
    BoxScene scene;
    auto frame = [&] {
        // Lives until the lambda returns, so the whole tick and the glFinish run while the target
        // is the presented surface. BM_UnpresentedFrame500 leaves this out.
        const PresentedFrame presented(ScreenSurface::Offscreen(*target));
        Runtime::Current()->Tick(FRAME_SECONDS);
        glFinish();
    };
    // Runs the components' start and the first-use GPU work outside the timing.
    frame();
    for (auto _ : state) {
        frame();
    }
    state.counters["drawItems"] = SceneRenderer::LastFrameStats().drawItems;
}

void BM_HandBuiltFrameRenderedDirectly500(benchmark::State& state) {
    if (Context() == nullptr) {
        state.SkipWithError("no offscreen GL ES context");
        return;
    }
    const auto renderer = Renderer::Create();
    const auto target = RenderTarget::Create(TARGET_SIZE, TARGET_SIZE);
    const auto box = GpuMesh::Upload(MeshBuilder::Box({0.5F, 0.5F, 0.5F}));
    const auto materials = MakeMaterials();
    std::vector<Matrix4x4> models;
    for (int i = 0; i < RENDERERS; ++i) {
        const Vector3 p = GridPosition(i);
        models.push_back(Matrix4x4::Translate({p.x, p.y, p.z}));
    }
    RenderFrame frame;
    frame.camera.view = Matrix4x4::LookAt({0, 12, 12}, {0, 0, 0}, {0, 1, 0});
    frame.camera.projection = Matrix4x4::Perspective(59.98868F, 1.0F, 0.3F, 1000.0F);
    frame.camera.viewport = {0, 0, TARGET_SIZE, TARGET_SIZE};
    frame.camera.clearMode = RenderCamera::ClearMode::Color;
    frame.camera.target = target.get();
    // The scene's sun, Euler (50, 30, 0), seen from this camera's side of the grid.
    frame.sun.direction = {0.32F, -0.77F, -0.56F};
    frame.sun.shadows = true;
    renderer->SetQualityLevel(1);
    auto render = [&] {
        frame.items.clear();
        for (int i = 0; i < RENDERERS; ++i) {
            frame.items.push_back({box.get(), materials[i % MATERIALS].get(), models[i], true});
        }
        renderer->Render(frame);
        glFinish();
    };
    render();
    for (auto _ : state) {
        render();
    }
    state.counters["drawItems"] = static_cast<double>(frame.items.size());
}

// Ticks the same scene with no presented surface and no glFinish. It never asks for a context, so
// it can run where the other two cases skip.
void BM_UnpresentedFrame500(benchmark::State& state) {
    BoxScene scene;
    Runtime::Current()->Tick(FRAME_SECONDS);
    for (auto _ : state) {
        Runtime::Current()->Tick(FRAME_SECONDS);
    }
    state.counters["renderer"] = SceneRenderer::HasRenderer() ? 1 : 0;
}

BENCHMARK(BM_SceneRendererCollectsAndSubmits500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandBuiltFrameRenderedDirectly500)->Unit(benchmark::kMillisecond);
// Reported in microseconds, unlike the two cases above, so divide by 1000 before comparing.
BENCHMARK(BM_UnpresentedFrame500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
