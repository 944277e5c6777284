// The scene renderer. Sections: conversions to the renderer's types; the per-runtime state (the
// Renderer, the GPU copies of meshes, the frame buffers reused every frame); mesh uploads; one
// frame (lights and settings, then each camera); installing and the static queries.
#include "platform/render/SceneRenderer.h"

#include <algorithm>  // std::rotate, std::upper_bound
#include <cstdint>    // std::uint64_t
#include <memory>     // std::shared_ptr, std::weak_ptr, std::unique_ptr
#include <unordered_map>
#include <vector>

#include "platform/render/AllocationCounter.h"
#include "platform/render/Camera.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenSurface.h"
#include "platform/render/detail/SceneLists.h"
#include "platform/render/detail/StaticBatches.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

namespace velmora {

namespace detail {

SceneLists& Lists() {
    static SceneLists lists;
    return lists;
}

}  // namespace detail

namespace {

// Expired meshes leave the GPU cache at most this many frames after their last user let go.
constexpr int SWEEP_INTERVAL_FRAMES = 600;

// ---------------------------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------------------------

RenderCamera::ClearMode ToClearMode(Camera::ClearFlags flags) {
    switch (flags) {
        case Camera::ClearFlags::Skybox:
            return RenderCamera::ClearMode::Sky;
        case Camera::ClearFlags::SolidColor:
            return RenderCamera::ClearMode::Color;
        case Camera::ClearFlags::Depth:
            return RenderCamera::ClearMode::DepthOnly;
        case Camera::ClearFlags::Nothing:
            return RenderCamera::ClearMode::Nothing;
    }
    return RenderCamera::ClearMode::Color;
}

// A new number for every set of GPU objects, so that a MeshFilter can tell whether its uploads
// belong to the live one.
std::uint64_t NextGeneration() {
    static std::uint64_t generation = 0;
    return ++generation;
}

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

struct CachedMesh {
    std::weak_ptr<const Mesh> mesh;
    // Null when the mesh could not be uploaded (logged once, not retried).
    std::unique_ptr<GpuMesh> gpu;
};

struct State {
    const Runtime* runtime = nullptr;
    FrameHookToken hook;
    Event<>::Subscription contextLost;

    std::unique_ptr<Renderer> renderer;
    bool rendererFailed = false;
    std::uint64_t generation = NextGeneration();
    std::unordered_map<const Mesh*, CachedMesh> meshes;
    detail::StaticBatches statics;
    int uploads = 0;
    int framesSinceSweep = 0;

    // Reused every frame, so that drawing allocates nothing once they have grown.
    std::vector<Camera*> cameras;
    RenderFrame frame;
    SceneRenderer::FrameStats last;

    void ReleaseGpu() {
        meshes.clear();
        statics.Clear();
        renderer.reset();
        rendererFailed = false;
        generation = NextGeneration();
    }
};

std::weak_ptr<State>& Installed() {
    static std::weak_ptr<State> installed;
    return installed;
}

std::shared_ptr<State> CurrentState() {
    std::shared_ptr<State> state = Installed().lock();
    return state && state->runtime == Runtime::Current() ? state : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Mesh uploads
// ---------------------------------------------------------------------------------------------

const GpuMesh* Upload(State& state, const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh) {
        return nullptr;
    }
    auto found = state.meshes.find(mesh.get());
    // An expired entry at this address belonged to a mesh that died; this one is new.
    if (found != state.meshes.end() && !found->second.mesh.expired()) {
        return found->second.gpu.get();
    }
    CachedMesh& entry = state.meshes[mesh.get()];
    entry.mesh = mesh;
    entry.gpu = detail::UploadForWorld(*mesh);
    ++state.uploads;
    return entry.gpu.get();
}

void SweepExpiredMeshes(State& state) {
    if (++state.framesSinceSweep < SWEEP_INTERVAL_FRAMES) {
        return;
    }
    state.framesSinceSweep = 0;
    std::erase_if(state.meshes, [](const auto& entry) { return entry.second.mesh.expired(); });
}

}  // namespace

namespace detail {

// Reaches into the mesh components for the scene renderer.
struct SceneDraw {
    static MeshFilter* Filter(MeshRenderer& renderer) { return renderer.Filter(); }

    static const std::vector<const GpuMesh*>& GpuMeshes(State& state, MeshFilter& filter) {
        if (filter.gpuGeneration_ != state.generation ||
            filter.gpuMeshes_.size() != filter.subMeshes_.size()) {
            filter.gpuMeshes_.clear();
            for (const auto& mesh : filter.subMeshes_) {
                filter.gpuMeshes_.push_back(Upload(state, mesh));
            }
            filter.gpuGeneration_ = state.generation;
        }
        return filter.gpuMeshes_;
    }
};

}  // namespace detail

namespace {

// ---------------------------------------------------------------------------------------------
// One frame
// ---------------------------------------------------------------------------------------------

bool EnsureRenderer(State& state) {
    if (state.renderer) {
        return true;
    }
    if (state.rendererFailed) {
        return false;
    }
    state.renderer = Renderer::Create();
    if (!state.renderer) {
        state.rendererFailed = true;
        Log::Error("SceneRenderer | Render | no renderer could be made; cameras draw nothing");
        return false;
    }
    return true;
}

// What every camera shares: sun, local lights, fog, ambient light and sky.
void PrepareShared(RenderFrame& frame) {
    const std::vector<Light*>& lights = detail::Lists().lights.Items();
    Light* sun = RenderSettings::sun.get();
    if (sun != nullptr && (!sun->isActiveAndEnabled() || sun->type != Light::Type::Directional)) {
        sun = nullptr;
    }
    const bool sunChosen = sun != nullptr;
    frame.lights.clear();
    for (Light* light : lights) {
        if (light->type != Light::Type::Directional) {
            // A switched-off headlight (intensity 0) must not take one of the few light slots.
            if (light->intensity <= 0.0F) {
                continue;
            }
            LocalLight local;
            local.type =
                light->type == Light::Type::Spot ? LocalLight::Type::Spot : LocalLight::Type::Point;
            local.position = light->transform().position();
            local.direction = light->transform().forward();
            local.color = light->color;
            local.intensity = light->intensity;
            local.range = light->range;
            local.spotAngleDegrees = light->spotAngle;
            local.innerSpotAngleDegrees = light->innerSpotAngle;
            frame.lights.push_back(local);
        } else if (!sunChosen && (sun == nullptr || light->Brightness() > sun->Brightness())) {
            sun = light;
        }
    }
    frame.sun.enabled = sun != nullptr;
    if (sun != nullptr) {
        frame.sun.direction = sun->transform().forward();
        frame.sun.color = sun->color;
        frame.sun.intensity = sun->intensity;
        frame.sun.shadows = sun->shadows;
        frame.sun.shadowStrength = sun->shadowStrength;
    }

    Fog& fog = frame.fog;
    fog.mode = !RenderSettings::fog ? Fog::Mode::Off
               : RenderSettings::fogMode == RenderSettings::FogMode::Linear
                   ? Fog::Mode::Linear
                   : Fog::Mode::Exponential;
    fog.color = RenderSettings::fogColor;
    fog.start = RenderSettings::fogStartDistance;
    fog.end = RenderSettings::fogEndDistance;
    fog.density = RenderSettings::fogDensity;
    frame.ambient = RenderSettings::ambientLight;
    frame.environmentIntensity = RenderSettings::reflectionIntensity;
    frame.sky = RenderSettings::skybox.get();
}

void CollectItems(State& state, const Camera& camera, std::vector<DrawItem>& items) {
    items.clear();
    state.statics.Collect(camera.cullingMask, items);
    for (MeshRenderer* renderer : detail::Lists().renderers.Items()) {
        if (renderer->isStatic) {
            continue;
        }
        const int layer = renderer->gameObject().layer;
        if (layer < 0 || layer >= GameObject::LayerCount ||
            ((camera.cullingMask >> layer) & 1U) == 0) {
            continue;
        }
        MeshFilter* filter = detail::SceneDraw::Filter(*renderer);
        if (filter == nullptr) {
            continue;
        }
        const std::vector<const GpuMesh*>& meshes = detail::SceneDraw::GpuMeshes(state, *filter);
        const Matrix4x4 model = renderer->transform().localToWorldMatrix();
        for (std::size_t i = 0; i < meshes.size(); ++i) {
            const Material* material = renderer->MaterialFor(static_cast<int>(i));
            if (meshes[i] != nullptr && material != nullptr) {
                items.push_back({meshes[i], material, model, renderer->castShadows});
            }
        }
    }
}

// The renderer's scaled or multisampled path draws into a buffer of its own and copies it over
// the viewport, which only a camera that clears all of the screen can use: an overlay would lose
// what is under it, and a smaller viewport would have the buffer made again each frame. A camera
// may also leave the shadows out.
QualitySettings QualityFor(const Camera& camera, const Camera::PixelRect& pixels,
                           const ScreenSurface& surface) {
    QualitySettings quality = QualitySettings::ForLevel(Application::qualityLevel());
    const bool clearsAll = camera.clearFlags == Camera::ClearFlags::Skybox ||
                           camera.clearFlags == Camera::ClearFlags::SolidColor;
    const bool wholeScreen = !camera.targetTexture && pixels.x == 0 && pixels.y == 0 &&
                             pixels.width == surface.width && pixels.height == surface.height;
    if (!clearsAll || !wholeScreen) {
        quality.renderScale = 1.0F;
        quality.msaaSamples = 0;
    }
    if (!camera.renderShadows) {
        quality.shadowMapSize = 0;
    }
    return quality;
}

void DrawCamera(State& state, const Camera& camera, const ScreenSurface& surface) {
    const Camera::PixelRect pixels = camera.pixelRect();
    if (pixels.width <= 0 || pixels.height <= 0) {
        return;
    }
    RenderFrame& frame = state.frame;
    RenderCamera& view = frame.camera;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.viewport = {pixels.x, pixels.y, pixels.width, pixels.height};
    view.clearMode = ToClearMode(camera.clearFlags);
    view.clearColor = camera.backgroundColor;
    view.target = camera.targetTexture ? camera.targetTexture.get() : surface.target;
    CollectItems(state, camera, frame.items);
    state.renderer->SetQuality(QualityFor(camera, pixels, surface));
    state.renderer->Render(frame);
    ++state.last.camerasDrawn;
    state.last.drawItems += static_cast<int>(frame.items.size());
    state.last.render += state.renderer->LastStats();
}

void DrawFrame(State& state) {
    state.last = {};
    const std::uint64_t allocationsBefore = AllocationCounter::Count();
    const ScreenSurface& surface = ScreenSurface::Current();
    const std::vector<Camera*>& cameras = detail::Lists().cameras.Items();
    if (!surface.presented() || cameras.empty() || !EnsureRenderer(state)) {
        return;
    }
    SweepExpiredMeshes(state);
    state.statics.Update(detail::Lists().renderers.Items());
    state.last.staticBatches = state.statics.BatchCount();
    state.last.staticCellBuilds = state.statics.CellBuilds();
    state.last.staticInstances = state.statics.InstanceCount();
    state.last.sharedMeshes = state.statics.SharedMeshCount();
    state.cameras.assign(cameras.begin(), cameras.end());
    // Into textures first, then the screen; within each, by depth (ties in enabling order). An
    // insertion sort: stable for the few cameras without the buffer std::stable_sort allocates.
    const auto before = [](const Camera* a, const Camera* b) {
        const bool aToTexture = a->targetTexture != nullptr;
        const bool bToTexture = b->targetTexture != nullptr;
        return aToTexture != bToTexture ? aToTexture : a->depth < b->depth;
    };
    for (auto it = state.cameras.begin(); it != state.cameras.end(); ++it) {
        std::rotate(std::upper_bound(state.cameras.begin(), it, *it, before), it, it + 1);
    }
    PrepareShared(state.frame);
    for (const Camera* camera : state.cameras) {
        DrawCamera(state, *camera, surface);
    }
    // Whatever draws next (the interface) finds the screen bound, not a camera's texture.
    surface.Bind();
    state.last.heapAllocations = static_cast<int>(AllocationCounter::Count() - allocationsBefore);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Installing and queries
// ---------------------------------------------------------------------------------------------

void SceneRenderer::Install() {
    const Runtime* runtime = Runtime::Current();
    if (runtime == nullptr || CurrentState() != nullptr) {
        return;
    }
    // The hook owns the state, so both go with the runtime.
    auto state = std::make_shared<State>();
    state->runtime = runtime;
    State* raw = state.get();
    state->contextLost = ScreenSurface::contextLost.Subscribe([raw] { raw->ReleaseGpu(); });
    state->hook = Runtime::AddFrameHook(FramePhase::Render, [state] { DrawFrame(*state); });
    Installed() = state;
}

bool SceneRenderer::HasRenderer() {
    const std::shared_ptr<State> state = CurrentState();
    return state && state->renderer;
}

int SceneRenderer::UploadedMeshCount() {
    const std::shared_ptr<State> state = CurrentState();
    return state ? state->uploads : 0;
}

SceneRenderer::FrameStats SceneRenderer::LastFrameStats() {
    const std::shared_ptr<State> state = CurrentState();
    return state ? state->last : FrameStats{};
}

}  // namespace velmora
