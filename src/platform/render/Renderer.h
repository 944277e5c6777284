// The forward renderer: one call draws a RenderFrame (camera, draw items, sun with one shadow
// map, ambient, up to eight point and spot lights, fog, sky) into the default framebuffer or a
// RenderTarget. Quality levels trade render scale, shadow resolution and multisampling. Opaque
// items are drawn in GL state order (program, material, mesh), transparent ones back to front.
#pragma once

#include <memory>  // std::unique_ptr
#include <vector>

#include "platform/runtime/Math.h"

namespace velmora {

class GpuMesh;
class Material;
class RenderTarget;
class ShaderLibrary;

struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct RenderCamera {
    enum class ClearMode { Color, Sky, DepthOnly, Nothing };

    Matrix4x4 view;
    // Perspective or orthographic (Matrix4x4::Perspective / Ortho). One that negates x (or
    // y) draws a mirror image, its faces still culled the right way round.
    Matrix4x4 projection;
    // In pixels of the target, from its bottom left. Empty covers a whole RenderTarget; the
    // default framebuffer has no size the renderer can ask for, so it needs one.
    Viewport viewport;
    ClearMode clearMode = ClearMode::Color;
    Color clearColor{0, 0, 0, 1};
    // Null draws into framebuffer 0, the host's window. A multisampled target is drawn into as
    // it is, without render scale.
    const RenderTarget* target = nullptr;
};

struct DrawItem {
    const GpuMesh* mesh = nullptr;
    const Material* material = nullptr;
    Matrix4x4 model;
    bool castShadows = true;
    // Multiplies the material's colour for this item alone, so that copies of one mesh that
    // differ only in colour are drawn as instances of one draw.
    Color tint{1, 1, 1, 1};
    // A cheaper copy of `mesh` (the same bounds), drawn instead when the item is far enough away
    // for the quality (QualitySettings::farMeshDistancePerMetre); null draws `mesh` at any
    // distance.
    const GpuMesh* farMesh = nullptr;
    // Drawn into the shadow map only: merged casters standing in for items drawn without
    // casting.
    bool shadowOnly = false;
};

struct DirectionalLight {
    bool enabled = true;
    // The way the light travels (from the sun into the scene).
    Vector3 direction{-0.4f, -1.0f, -0.3f};
    Color color{1, 0.97f, 0.9f, 1};
    float intensity = 1.0f;
    bool shadows = true;
    float shadowStrength = 1.0f;
    // Shadows cover at most this far from the camera.
    float shadowDistance = 60.0f;
};

struct LocalLight {
    enum class Type { Point, Spot };

    Type type = Type::Point;
    Vector3 position;
    // Where a spot light points.
    Vector3 direction{0, 0, -1};
    Color color{1, 1, 1, 1};
    float intensity = 1.0f;
    float range = 10.0f;
    // Full cone angles of a spot light: full strength inside the inner, none outside the outer.
    float spotAngleDegrees = 60.0f;
    float innerSpotAngleDegrees = 40.0f;
};

struct Fog {
    enum class Mode { Off, Linear, Exponential };

    Mode mode = Mode::Off;
    Color color{0.7f, 0.75f, 0.8f, 1};
    float start = 20.0f;
    float end = 200.0f;
    float density = 0.01f;
};

struct RenderFrame {
    RenderCamera camera;
    std::vector<DrawItem> items;
    DirectionalLight sun;
    Color ambient{0.25f, 0.25f, 0.28f, 1};
    // Weight of the sky reflected by shiny surfaces.
    float environmentIntensity = 1.0f;
    // The eight nearest to the camera are used.
    std::vector<LocalLight> lights;
    Fog fog;
    // A Sky material: drawn with ClearMode::Sky, and its colours light reflections. Swap freely.
    const Material* sky = nullptr;
};

struct QualitySettings {
    float renderScale = 1.0f;
    // 0 turns shadows off.
    int shadowMapSize = 1024;
    int msaaSamples = 0;
    // Shadows reach at most this far from the camera, nearer when the sun asks for it.
    float shadowDistance = 60.0f;
    // Small props (SMALL_PROP_SIZE across at most) further than this from the camera are left
    // out of both passes, larger ones further than this scaled by their size over
    // SMALL_PROP_SIZE; 0 draws everything at any distance.
    float smallPropDistance = 0.0f;
    // An item with a far mesh further from the camera than this many times its size across is
    // drawn with it; 0 keeps the full mesh at any distance. Far meshes are off by up to about a
    // twelfth of their size: at the highest quality they come where that is under a pixel, the
    // lower ones take them nearer, before their props are left out.
    float farMeshDistancePerMetre = 0.0f;

    static constexpr float SMALL_PROP_SIZE = 2.0f;

    // Levels 0 (low), 1 (medium), 2 (high); others are clamped.
    static QualitySettings ForLevel(int level);
};

struct RenderStats {
    // The main pass's draws (the sky's included) and the shadow pass's.
    int drawCalls = 0;
    int shadowDrawCalls = 0;
    int triangles = 0;
    int shadowTriangles = 0;
    int programChanges = 0;
    int materialChanges = 0;
    int textureBinds = 0;
    // Items outside the camera's frustum or too far, and shadow casters that could shade nothing
    // in view or are too far.
    int culledItems = 0;
    int culledCasters = 0;
    // Of those, the small props left out for their distance.
    int distanceCulled = 0;
    // Items of both passes drawn as instances, several to a draw call.
    int instancedItems = 0;
    // Items of both passes drawn with their far mesh.
    int farMeshItems = 0;
    // Made by Render(), on the calling thread; 0 unless the binary counts (AllocationCounter).
    int heapAllocations = 0;

    RenderStats& operator+=(const RenderStats& other);
};

class Renderer {
public:
    static constexpr int MAX_LIGHTS = 8;

    // Needs a current GL ES 3 context (made by GpuContext or by the host). Null, logged, when the
    // context cannot run the renderer.
    static std::unique_ptr<Renderer> Create();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void SetQualityLevel(int level);
    void SetQuality(const QualitySettings& quality);
    const QualitySettings& Quality() const;

    // Leaves the camera's target bound with its viewport, so Capture() reads what was drawn.
    void Render(const RenderFrame& frame);
    const RenderStats& LastStats() const;
    ShaderLibrary& Shaders();

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmora
