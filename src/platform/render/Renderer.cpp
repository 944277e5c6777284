// The forward renderer. Sections: constants and helpers; Impl (resources); shadow pass; main
// pass (opaque in state order, sky, transparent back to front); resolve to the camera's target.
#include "platform/render/Renderer.h"

#include <epoxy/gl.h>  // GL ES 3 entry points

#include <algorithm>  // std::sort, std::clamp, std::min
#include <cmath>      // std::cos, std::lround, std::pow
#include <cstdint>    // std::uint64_t
#include <exception>  // std::exception
#include <string>

#include "platform/render/AllocationCounter.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/Texture.h"
#include "platform/render/detail/MaterialPrograms.h"
#include "platform/render/detail/ShaderSources.h"
#include "platform/render/detail/ShadowReach.h"
#include "platform/runtime/Log.h"

namespace velmora {

namespace {

using detail::SKY_SHADER;
using detail::STANDARD_SHADER;
using detail::UNLIT_SHADER;

const char* const DEPTH_SHADER = "ShadowDepth";
const char* const SHADOW_MAP_UNIFORM = "u_ShadowMap";
// Texture units the renderer binds; binds of what a unit already holds are skipped.
constexpr int TEXTURE_UNITS = 8;

float ToLinear(float c) {
    return std::pow(std::max(c, 0.0f), 2.2f);
}
Vector3 ToLinear(const Color& c) {
    return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
}
Vector3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

void SetUniform(const ShaderProgram& program, const char* name, const Vector3& v) {
    glUniform3f(program.Location(name), v.x, v.y, v.z);
}
void SetUniform(const ShaderProgram& program, const char* name, float v) {
    glUniform1f(program.Location(name), v);
}
void SetUniform(const ShaderProgram& program, const char* name, const Matrix4x4& m) {
    glUniformMatrix4fv(program.Location(name), 1, GL_FALSE, m.m);
}

// The six planes (a, b, c, d with ax + by + cz + d >= 0 inside) of a view-projection.
struct Frustum {
    Vector4 planes[6];

    explicit Frustum(const Matrix4x4& m) {
        for (int i = 0; i < 3; ++i) {
            for (int sign = 0; sign < 2; ++sign) {
                const float s = sign == 0 ? 1.0f : -1.0f;
                planes[i * 2 + sign] = {m(3, 0) + s * m(i, 0), m(3, 1) + s * m(i, 1),
                                        m(3, 2) + s * m(i, 2), m(3, 3) + s * m(i, 3)};
            }
        }
    }

    bool Intersects(const Bounds& box) const {
        for (const Vector4& p : planes) {
            // The corner furthest along the plane's normal.
            const Vector3 corner{p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                                 p.z >= 0 ? box.max.z : box.min.z};
            if (p.x * corner.x + p.y * corner.y + p.z * corner.z + p.w < 0.0f) {
                return false;
            }
        }
        return true;
    }
};

// Of the upper left 3x3: negative for a transform that mirrors.
float Determinant3(const Matrix4x4& m) {
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
           m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// Unit i to the program's sampler i, the order ApplyMaterial binds in.
void AssignTextureUnits(const ShaderProgram& program) {
    GLint unit = 0;
    for (const ShaderProgram::Uniform& sampler : program.Samplers()) {
        glUniform1i(sampler.location, unit++);
    }
}

// Further from the camera than the quality draws a prop of its size.
bool TooFar(const Bounds& world, const QualitySettings& quality, const Vector3& cameraPosition) {
    const float size = world.Size().Length();
    return quality.smallPropDistance > 0.0f &&
           (world.Center() - cameraPosition).Length() >
               quality.smallPropDistance * std::max(1.0f, size / QualitySettings::SMALL_PROP_SIZE);
}

// The item's far mesh when it has one and is far enough away for its size, else its mesh.
const GpuMesh* MeshAtDistance(const DrawItem& item, const Bounds& world,
                              const QualitySettings& quality, const Vector3& cameraPosition) {
    if (item.farMesh == nullptr || quality.farMeshDistancePerMetre <= 0.0f) {
        return item.mesh;
    }
    const float far = quality.farMeshDistancePerMetre * world.Size().Length();
    return (world.Center() - cameraPosition).Length() > far ? item.farMesh : item.mesh;
}

// One instance as the mesh shaders read it (GpuMesh's layout): the model matrix, then the
// normal matrix and the tint, which only the main pass's shaders use (none given: the shadow
// pass).
void WriteInstance(const Matrix4x4& model, const Color* tint, float* out) {
    std::copy_n(model.m, 16, out);
    if (tint == nullptr) {
        return;
    }
    const Matrix4x4 normal = model.TryInverse().value_or(Matrix4x4::Identity).Transpose();
    const float normal3[9] = {normal(0, 0), normal(1, 0), normal(2, 0), normal(0, 1), normal(1, 1),
                              normal(2, 1), normal(0, 2), normal(1, 2), normal(2, 2)};
    std::copy_n(normal3, 9, out + 16);
    const float rgba[4] = {tint->r, tint->g, tint->b, tint->a};
    std::copy_n(rgba, 4, out + GpuMesh::TINT_FLOAT);
}

int Triangles(const GpuMesh& mesh) {
    return static_cast<int>(mesh.IndexCount() / 3);
}

struct Prepared {
    const DrawItem* item;
    // The item's mesh or its far mesh.
    const GpuMesh* mesh;
    const ShaderProgram* program;
    Bounds worldBounds;
    float viewDepth;
    // The item's place in the frame, which breaks ties so that sorting needs no stable sort
    // (and no buffer of its own).
    std::size_t order;
    const Texture* mainTexture;
    // Whether the model mirrors, which turns its faces round.
    bool mirrors;
};

struct Caster {
    const GpuMesh* mesh;
    const Matrix4x4* model;
    bool closed;
    GLenum frontFace;
    std::size_t order;
};

const Texture* MainTexture(const Material& material) {
    const Material::TextureSlot* slot = material.GetTexture("_MainTex");
    return slot != nullptr ? slot->texture.get() : nullptr;
}

}  // namespace

RenderStats& RenderStats::operator+=(const RenderStats& other) {
    drawCalls += other.drawCalls;
    shadowDrawCalls += other.shadowDrawCalls;
    triangles += other.triangles;
    shadowTriangles += other.shadowTriangles;
    programChanges += other.programChanges;
    materialChanges += other.materialChanges;
    textureBinds += other.textureBinds;
    culledItems += other.culledItems;
    culledCasters += other.culledCasters;
    distanceCulled += other.distanceCulled;
    instancedItems += other.instancedItems;
    farMeshItems += other.farMeshItems;
    heapAllocations += other.heapAllocations;
    return *this;
}

QualitySettings QualitySettings::ForLevel(int level) {
    switch (std::clamp(level, 0, 2)) {
        case 0:
            return {0.75f, 0, 0, 0.0f, 45.0f, 12.0f};
        case 1:
            return {1.0f, 1024, 2, 40.0f, 80.0f, 24.0f};
        default:
            return {1.0f, 2048, 4, 60.0f, 0.0f, 120.0f};
    }
}

struct Renderer::Impl {
    ShaderLibrary shaders;
    detail::MaterialPrograms programs{shaders};
    QualitySettings quality = QualitySettings::ForLevel(1);
    RenderStats stats;
    std::shared_ptr<Texture> white;
    std::shared_ptr<Texture> grey;
    GLuint emptyVertexArray = 0;

    std::shared_ptr<Texture> shadowMap;
    GLuint shadowFramebuffer = 0;
    int shadowSize = 0;

    // With multisampling on, the scene is drawn into the first and resolved into the second;
    // without it, straight into the second. RenderFrameImpl picks by whether the first is null, so
    // it must be null when no samples are wanted.
    std::unique_ptr<RenderTarget> sceneMultisampled;
    std::unique_ptr<RenderTarget> sceneResolved;
    // The count that was asked for, not what the GPU granted. Comparing against a clamped count
    // would rebuild the target every frame.
    int sceneSamples = 0;

    // Per frame; the lists keep their capacity, so that a frame like the last allocates nothing.
    std::vector<const ShaderProgram*> configured;
    std::vector<Prepared> opaque;
    std::vector<Prepared> transparent;
    std::vector<const LocalLight*> nearestLights;
    std::vector<Caster> casters;
    // The instances of the run being drawn, streamed into `instanceBuffer`.
    std::vector<float> instances;
    GLuint instanceBuffer = 0;
    GLuint boundTextures[TEXTURE_UNITS] = {};
    bool shadowsOn = false;
    Matrix4x4 lightViewProjection;
    float shadowNormalOffset = 0.0f;

    ~Impl() {
        glDeleteVertexArrays(1, &emptyVertexArray);
        glDeleteFramebuffers(1, &shadowFramebuffer);
        glDeleteBuffers(1, &instanceBuffer);
    }

    bool EnsureShadowMap(int size);
    bool EnsureSceneTargets(int width, int height, int samples);
    void ShadowPass(const RenderFrame& frame, const Vector3& cameraPosition,
                    const Vector3& cameraForward);
    void BindTexture(int unit, GLuint texture);
    // Draws the `count` instances written into `instances` of one mesh: a plain draw for one,
    // an instanced draw for more.
    void DrawInstances(const GpuMesh& mesh, int count);
    void ConfigureProgram(const ShaderProgram& program, const RenderFrame& frame,
                          const Matrix4x4& viewProjection, const Vector3& cameraPosition,
                          const Vector3& cameraForward);
    void ApplyMaterial(const ShaderProgram& program, const Material& material);
    void DrawSky(const RenderFrame& frame, const Matrix4x4& viewProjection);
    void RenderFrameImpl(const RenderFrame& frame);
};

std::unique_ptr<Renderer> Renderer::Create() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr || std::string(version).find("OpenGL ES 3") == std::string::npos) {
        Log::Error(std::string("Renderer | Create | needs a current OpenGL ES 3 context, found ") +
                   (version != nullptr ? version : "none"));
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->shaders.Register(STANDARD_SHADER, detail::MESH_VERTEX_SHADER,
                           detail::STANDARD_FRAGMENT_SHADER);
    impl->shaders.Register(UNLIT_SHADER, detail::MESH_VERTEX_SHADER, detail::UNLIT_FRAGMENT_SHADER);
    impl->shaders.Register(SKY_SHADER, detail::SKY_VERTEX_SHADER, detail::SKY_FRAGMENT_SHADER);
    impl->shaders.Register(DEPTH_SHADER, detail::DEPTH_VERTEX_SHADER,
                           detail::DEPTH_FRAGMENT_SHADER);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    const std::uint8_t grey[4] = {128, 128, 128, 255};
    impl->white = Texture::FromPixels(1, 1, white);
    impl->grey = Texture::FromPixels(1, 1, grey);
    glGenVertexArrays(1, &impl->emptyVertexArray);
    glGenBuffers(1, &impl->instanceBuffer);
    if (!impl->white || !impl->grey || impl->shaders.Get(STANDARD_SHADER, {}) == nullptr) {
        Log::Error("Renderer | Create | the built-in resources could not be made");
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here rather than in the header because unique_ptr needs the complete Impl to delete
// it.
Renderer::~Renderer() = default;

void Renderer::SetQualityLevel(int level) {
    impl_->quality = QualitySettings::ForLevel(level);
}
// Taken as given, without clamping. The next Render picks the values up: a changed size or sample
// count makes the Ensure functions rebuild their targets, and a shadow map size of 0 or less skips
// the shadow pass.
void Renderer::SetQuality(const QualitySettings& quality) {
    impl_->quality = quality;
}
const QualitySettings& Renderer::Quality() const {
    return impl_->quality;
}
// Covers the latest Render call alone, as each call starts from zero.
const RenderStats& Renderer::LastStats() const {
    return impl_->stats;
}
ShaderLibrary& Renderer::Shaders() {
    return impl_->shaders;
}

void Renderer::Render(const RenderFrame& frame) {
    impl_->stats = {};
    const std::uint64_t allocationsBefore = AllocationCounter::Count();
    // Nothing may escape into the frame loop; a failed frame is logged and skipped.
    try {
        impl_->RenderFrameImpl(frame);
    } catch (const std::exception& error) {
        Log::Error(std::string("Renderer | Render | ") + error.what());
    }
    impl_->stats.heapAllocations = static_cast<int>(AllocationCounter::Count() - allocationsBefore);
}

// Makes the depth texture and attaches it to a framebuffer that is created once and then reused.
// When it builds anew it leaves that framebuffer bound, so callers must bind their own afterwards.
// Any failure leaves shadowMap null and shadowSize 0, which makes the next frame try again.
bool Renderer::Impl::EnsureShadowMap(int size) {
    if (shadowMap && shadowSize == size) {
        return true;
    }
    shadowMap = Texture::CreateEmpty(size, size, Texture::Format::Depth,
                                     {SamplerSettings::Filter::Linear, SamplerSettings::Wrap::Clamp,
                                      SamplerSettings::Wrap::Clamp});
    if (!shadowMap) {
        shadowSize = 0;
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, shadowMap->Handle());
    // Sampling now yields the result of a comparison instead of the stored depth: 1 where the
    // reference depth is at most the stored one. A shadow sampler in GLSL needs this mode.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (shadowFramebuffer == 0) {
        glGenFramebuffers(1, &shadowFramebuffer);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap->Handle(),
                           0);
    // There is no colour attachment, so colour drawing and reading are switched off. GL keeps this
    // setting with the framebuffer object, so it does not touch the other targets.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Renderer | ShadowPass | the shadow framebuffer is incomplete");
        shadowMap.reset();
        shadowSize = 0;
        return false;
    }
    shadowSize = size;
    return true;
}

// Rebuilds only what no longer fits. A new size drops the multisampled target as well, since a
// resolve needs both to be equally large; a new sample count drops only the multisampled one.
// Going from 4 samples to 0 therefore leaves it null, and the scene is drawn directly into
// sceneResolved.
bool Renderer::Impl::EnsureSceneTargets(int width, int height, int samples) {
    if (!sceneResolved || sceneResolved->Width() != width || sceneResolved->Height() != height) {
        sceneResolved = RenderTarget::Create(width, height);
        sceneMultisampled.reset();
    }
    if (samples != sceneSamples) {
        sceneMultisampled.reset();
        sceneSamples = samples;
    }
    if (samples > 0 && !sceneMultisampled) {
        sceneMultisampled = RenderTarget::Create(width, height, samples);
    }
    return sceneResolved != nullptr && (samples == 0 || sceneMultisampled != nullptr);
}

void Renderer::Impl::ShadowPass(const RenderFrame& frame, const Vector3& cameraPosition,
                                const Vector3& cameraForward) {
    const DirectionalLight& sun = frame.sun;
    const ShaderProgram* depth = shaders.Get(DEPTH_SHADER, {});
    if (depth == nullptr || !EnsureShadowMap(quality.shadowMapSize)) {
        return;
    }
    // Fit the map around what the camera sees, but no further than the shadow distance.
    if (opaque.empty() && transparent.empty()) {
        return;
    }
    Bounds receivers{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
    for (const std::vector<Prepared>* list : {&opaque, &transparent}) {
        for (const Prepared& p : *list) {
            receivers.min = Vector3::Min(receivers.min, p.worldBounds.min);
            receivers.max = Vector3::Max(receivers.max, p.worldBounds.max);
        }
    }
    Vector3 center = receivers.Center();
    float radius = receivers.Size().Length() * 0.5f;
    const float focusRadius = std::min(sun.shadowDistance, quality.shadowDistance) * 0.5f;
    if (radius > focusRadius) {
        center = cameraPosition + cameraForward * focusRadius;
        radius = focusRadius;
    }
    radius = std::max(radius, 0.01f);
    const Vector3 direction = sun.direction.Normalized();
    const Vector3 up = std::abs(direction.y) > 0.99f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    // The eye stands well behind the focus so casters outside it still reach the map.
    const Vector3 eye = center - direction * (radius * 3.0f);
    const Matrix4x4 lightView = Matrix4x4::LookAt(eye, center, up);
    const Matrix4x4 lightProjection =
        Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
    lightViewProjection = lightProjection * lightView;
    const float texel = 2.0f * radius / static_cast<float>(shadowSize);
    shadowNormalOffset = texel * 1.5f;
    // The camera's frustum, its far plane no further than the map's furthest corner.
    Vector4 viewPlanes[7];
    const Frustum view(frame.camera.projection * frame.camera.view);
    std::copy(std::begin(view.planes), std::end(view.planes), viewPlanes);
    const Matrix4x4 lightToWorld = lightView.TryInverse().value_or(Matrix4x4::Identity);
    float mapEnd = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 local{corner & 1 ? radius : -radius, corner & 2 ? radius : -radius,
                            corner & 4 ? 0.0f : -radius * 4.0f};
        const Vector3 world = lightToWorld.MultiplyPoint(local);
        mapEnd = std::max(mapEnd, Vector3::Dot(world - cameraPosition, cameraForward));
    }
    viewPlanes[6] = {-cameraForward.x, -cameraForward.y, -cameraForward.z,
                     mapEnd + Vector3::Dot(cameraPosition, cameraForward)};
    // The receivers' filter reads a texel either side, each one filtered with its neighbour.
    detail::ShadowReach reach({lightView, radius, radius * 4.0f, texel * 3.0f + shadowNormalOffset,
                               viewPlanes, 7, direction});
    for (const std::vector<Prepared>* list : {&opaque, &transparent}) {
        for (const Prepared& p : *list) {
            reach.AddReceiver(p.worldBounds);
        }
    }
    // What of the receivers the camera sees: its frustum, no deeper than the map reaches.
    const Matrix4x4 clipToWorld =
        (frame.camera.projection * frame.camera.view).TryInverse().value_or(Matrix4x4::Identity);
    Vector3 frustumCorners[8];
    for (int corner = 0; corner < 4; ++corner) {
        const float x = corner & 1 ? 1.0f : -1.0f;
        const float y = corner & 2 ? 1.0f : -1.0f;
        const Vector3 nearPoint = clipToWorld.MultiplyPoint({x, y, -1.0f});
        const Vector3 farPoint = clipToWorld.MultiplyPoint({x, y, 1.0f});
        const float nearDepth = Vector3::Dot(nearPoint - cameraPosition, cameraForward);
        const float farDepth = Vector3::Dot(farPoint - cameraPosition, cameraForward);
        const float t = farDepth > mapEnd && farDepth > nearDepth
                            ? std::max(0.0f, (mapEnd - nearDepth) / (farDepth - nearDepth))
                            : 1.0f;
        frustumCorners[corner] = nearPoint;
        frustumCorners[corner + 4] = nearPoint + (farPoint - nearPoint) * t;
    }
    reach.LimitReceivers(frustumCorners, 8);
    // The winding a front face (as the main pass sees it) shows the light: turned when the
    // light's view and the camera's differ in handedness, and again by a mirroring model.
    const bool cameraMirrored =
        (Determinant3(frame.camera.view) < 0.0f) !=
        (frame.camera.projection(0, 0) * frame.camera.projection(1, 1) < 0.0f);
    const bool lightTurns = cameraMirrored != (Determinant3(lightView) < 0.0f);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, shadowSize, shadowSize);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // Closed meshes show the light only their front faces' depth, so their back faces are left
    // out; open geometry (planes, decals) casts from both faces.
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    bool culling = false;
    GLenum frontFace = GL_CCW;
    glFrontFace(frontFace);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depth->Handle());
    SetUniform(*depth, "u_ViewProjection", lightViewProjection);
    const Frustum frustum(lightViewProjection);
    casters.clear();
    for (const DrawItem& item : frame.items) {
        if (!item.castShadows || item.mesh == nullptr || item.material == nullptr ||
            item.material->Mode() == Material::RenderMode::Transparent) {
            continue;
        }
        const Bounds world = item.mesh->GetBounds().Transformed(item.model);
        if (!frustum.Intersects(world) || !reach.CanShade(world) ||
            TooFar(world, quality, cameraPosition)) {
            ++stats.culledCasters;
            continue;
        }
        const GpuMesh* mesh = MeshAtDistance(item, world, quality, cameraPosition);
        stats.farMeshItems += mesh != item.mesh ? 1 : 0;
        const bool closed = mesh->IsClosed();
        // Open geometry is drawn from both faces, whichever is the front.
        const GLenum front =
            closed && lightTurns != (Determinant3(item.model) < 0.0f) ? GL_CW : GL_CCW;
        casters.push_back({mesh, &item.model, closed, front,
                           static_cast<std::size_t>(&item - frame.items.data())});
    }
    // The map keeps the nearest depth whatever the order, so casters of one mesh and state are
    // put together and drawn as instances of one draw.
    std::sort(casters.begin(), casters.end(), [](const Caster& a, const Caster& b) {
        if (a.closed != b.closed) {
            return a.closed < b.closed;
        }
        if (a.frontFace != b.frontFace) {
            return a.frontFace < b.frontFace;
        }
        if (a.mesh != b.mesh) {
            return a.mesh < b.mesh;
        }
        return a.order < b.order;
    });
    for (std::size_t first = 0; first < casters.size();) {
        const Caster& caster = casters[first];
        std::size_t end = first + 1;
        while (end < casters.size() && casters[end].mesh == caster.mesh &&
               casters[end].closed == caster.closed && casters[end].frontFace == caster.frontFace) {
            ++end;
        }
        if (caster.closed != culling) {
            (caster.closed ? glEnable : glDisable)(GL_CULL_FACE);
            culling = caster.closed;
        }
        if (caster.frontFace != frontFace) {
            glFrontFace(caster.frontFace);
            frontFace = caster.frontFace;
        }
        const auto count = static_cast<int>(end - first);
        instances.resize(static_cast<std::size_t>(count) * GpuMesh::INSTANCE_FLOATS);
        for (int i = 0; i < count; ++i) {
            WriteInstance(
                *casters[first + static_cast<std::size_t>(i)].model, nullptr,
                instances.data() + static_cast<std::size_t>(i) * GpuMesh::INSTANCE_FLOATS);
        }
        DrawInstances(*caster.mesh, count);
        ++stats.shadowDrawCalls;
        stats.shadowTriangles += count * Triangles(*caster.mesh);
        first = end;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    shadowsOn = true;
}

void Renderer::Impl::ConfigureProgram(const ShaderProgram& program, const RenderFrame& frame,
                                      const Matrix4x4& viewProjection,
                                      const Vector3& cameraPosition, const Vector3& cameraForward) {
    SetUniform(program, "u_ViewProjection", viewProjection);
    SetUniform(program, "u_CameraPosition", cameraPosition);
    SetUniform(program, "u_CameraForward", cameraForward);
    SetUniform(program, "u_Orthographic", frame.camera.projection.IsOrthographic() ? 1.0f : 0.0f);
    const DirectionalLight& sun = frame.sun;
    SetUniform(program, "u_SunDirection", -sun.direction.Normalized());
    SetUniform(program, "u_SunColor",
               sun.enabled ? ToLinear(sun.color) * sun.intensity : Vector3{});
    SetUniform(program, "u_Ambient", ToLinear(frame.ambient));
    SetUniform(program, "u_EnvironmentIntensity", frame.environmentIntensity);
    const Material* sky = frame.sky;
    SetUniform(program, "u_SkyZenith",
               ToLinear(sky ? sky->GetColor("_ZenithColor", frame.ambient) : frame.ambient));
    SetUniform(program, "u_SkyHorizon",
               ToLinear(sky ? sky->GetColor("_HorizonColor", frame.ambient) : frame.ambient));
    SetUniform(program, "u_SkyGround",
               ToLinear(sky ? sky->GetColor("_GroundColor", frame.ambient) : frame.ambient));

    // The lights nearest to the camera win.
    std::vector<const LocalLight*>& lights = nearestLights;
    lights.clear();
    for (const LocalLight& light : frame.lights) {
        lights.push_back(&light);
    }
    std::sort(lights.begin(), lights.end(), [&](const LocalLight* a, const LocalLight* b) {
        return (a->position - cameraPosition).Length() < (b->position - cameraPosition).Length();
    });
    lights.resize(std::min<std::size_t>(lights.size(), MAX_LIGHTS));
    float positionRange[MAX_LIGHTS * 4] = {};
    float colorInner[MAX_LIGHTS * 4] = {};
    float spotOuter[MAX_LIGHTS * 4] = {};
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const LocalLight& light = *lights[i];
        const Vector3 color = ToLinear(light.color) * light.intensity;
        const Vector3 direction = light.direction.Normalized();
        const bool spot = light.type == LocalLight::Type::Spot;
        // A point light's cone passes every direction.
        const float cosOuter =
            spot ? std::cos(0.5f * light.spotAngleDegrees * Mathf::Deg2Rad) : -2.0f;
        const float cosInner =
            spot ? std::cos(0.5f * std::min(light.innerSpotAngleDegrees, light.spotAngleDegrees) *
                            Mathf::Deg2Rad)
                 : -1.0f;
        const float values[3][4] = {
            {light.position.x, light.position.y, light.position.z, std::max(light.range, 1e-3f)},
            {color.x, color.y, color.z, std::max(cosInner, cosOuter + 1e-4f)},
            {direction.x, direction.y, direction.z, cosOuter}};
        std::copy_n(values[0], 4, positionRange + i * 4);
        std::copy_n(values[1], 4, colorInner + i * 4);
        std::copy_n(values[2], 4, spotOuter + i * 4);
    }
    glUniform1i(program.Location("u_LightCount"), static_cast<GLint>(lights.size()));
    glUniform4fv(program.Location("u_LightPositionRange"), MAX_LIGHTS, positionRange);
    glUniform4fv(program.Location("u_LightColorInner"), MAX_LIGHTS, colorInner);
    glUniform4fv(program.Location("u_LightSpotOuter"), MAX_LIGHTS, spotOuter);

    const Fog& fog = frame.fog;
    SetUniform(program, "u_FogColor", Rgb(fog.color));
    SetUniform(program, "u_FogParams", Vector3{fog.start, fog.end, fog.density});
    if (shadowsOn) {
        SetUniform(program, "u_LightViewProjection", lightViewProjection);
        SetUniform(program, "u_ShadowStrength", std::clamp(sun.shadowStrength, 0.0f, 1.0f));
        SetUniform(program, "u_ShadowNormalOffset", shadowNormalOffset);
        const float texel = 1.0f / static_cast<float>(shadowSize);
        glUniform2f(program.Location("u_ShadowTexel"), texel, texel);
    }
    AssignTextureUnits(program);
}

void Renderer::Impl::BindTexture(int unit, GLuint texture) {
    if (unit < TEXTURE_UNITS && boundTextures[unit] == texture) {
        return;
    }
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
    ++stats.textureBinds;
    if (unit < TEXTURE_UNITS) {
        boundTextures[unit] = texture;
    }
}

void Renderer::Impl::DrawInstances(const GpuMesh& mesh, int count) {
    if (count == 1) {
        const float* instance = instances.data();
        for (GLuint column = 0; column < 4; ++column) {
            glVertexAttrib4fv(GpuMesh::MODEL_ATTRIBUTE + column, instance + column * 4);
        }
        for (GLuint column = 0; column < 3; ++column) {
            glVertexAttrib3fv(GpuMesh::NORMAL_MATRIX_ATTRIBUTE + column,
                              instance + 16 + column * 3);
        }
        glVertexAttrib4fv(GpuMesh::TINT_ATTRIBUTE, instance + GpuMesh::TINT_FLOAT);
        mesh.Draw();
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(static_cast<std::size_t>(count) *
                                         GpuMesh::INSTANCE_FLOATS * sizeof(float)),
                 instances.data(), GL_STREAM_DRAW);
    mesh.DrawInstanced(count, instanceBuffer);
    stats.instancedItems += count;
}

void Renderer::Impl::ApplyMaterial(const ShaderProgram& program, const Material& material) {
    for (const auto& [name, property] : material.Properties()) {
        const GLint location = program.Location(name);
        if (location < 0) {
            continue;
        }
        if (property.kind == Material::PropertyKind::Float) {
            glUniform1f(location, std::get<float>(property.value));
        } else if (property.kind != Material::PropertyKind::Texture) {
            if (const Color* color = std::get_if<Color>(&property.value)) {
                glUniform4f(location, color->r, color->g, color->b, color->a);
            } else {
                const Vector4& v = std::get<Vector4>(property.value);
                glUniform4f(location, v.x, v.y, v.z, v.w);
            }
        }
    }
    // The units were given to the samplers in this order when the program was configured.
    int unit = 0;
    for (const ShaderProgram::Uniform& sampler : program.Samplers()) {
        if (sampler.name == SHADOW_MAP_UNIFORM) {
            BindTexture(unit, shadowMap ? shadowMap->Handle() : 0);
        } else {
            const Material::TextureSlot* slot = material.GetTexture(sampler.name);
            // A missing detail map must leave colours as they are after the x2, hence grey.
            const Texture* fallback = sampler.name == "_DetailAlbedoMap" ? grey.get() : white.get();
            const Texture* texture = slot && slot->texture ? slot->texture.get() : fallback;
            BindTexture(unit, texture->Handle());
            const Vector2 scale = slot ? slot->scale : Vector2{1, 1};
            const Vector2 offset = slot ? slot->offset : Vector2{0, 0};
            glUniform4f(sampler.scaleOffsetLocation, scale.x, scale.y, offset.x, offset.y);
        }
        ++unit;
    }
    glActiveTexture(GL_TEXTURE0);
}

void Renderer::Impl::DrawSky(const RenderFrame& frame, const Matrix4x4& viewProjection) {
    if (frame.sky == nullptr) {
        return;
    }
    const ShaderProgram* program = programs.Get(*frame.sky, {});
    if (program == nullptr) {
        return;
    }
    glUseProgram(program->Handle());
    ++stats.programChanges;
    AssignTextureUnits(*program);
    ApplyMaterial(*program, *frame.sky);
    SetUniform(*program, "u_InverseViewProjection",
               viewProjection.TryInverse().value_or(Matrix4x4::Identity));
    SetUniform(*program, "u_SunDirection", -frame.sun.direction.Normalized());
    SetUniform(*program, "u_SunVisible", frame.sun.enabled ? 1.0f : 0.0f);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.triangles;
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::RenderFrameImpl(const RenderFrame& frame) {
    const RenderCamera& camera = frame.camera;
    const GLuint finalFramebuffer = camera.target ? camera.target->Framebuffer() : 0;
    Viewport viewport = camera.viewport;
    if (viewport.width <= 0 || viewport.height <= 0) {
        if (camera.target == nullptr) {
            Log::Error("Renderer | Render | a camera on the default framebuffer needs a viewport");
            return;
        }
        viewport = {0, 0, camera.target->Width(), camera.target->Height()};
    }
    const int width = std::max(
        1, static_cast<int>(std::lround(static_cast<float>(viewport.width) * quality.renderScale)));
    const int height = std::max(
        1,
        static_cast<int>(std::lround(static_cast<float>(viewport.height) * quality.renderScale)));
    const bool directTarget = camera.target != nullptr && camera.target->Samples() > 0;
    const bool offscreen = !directTarget && (quality.msaaSamples > 0 || width != viewport.width ||
                                             height != viewport.height);

    const Matrix4x4 viewProjection = camera.projection * camera.view;
    // A singular matrix stands for the identity here (and below) so no NaN reaches a shader.
    const Matrix4x4 cameraToWorld = camera.view.TryInverse().value_or(Matrix4x4::Identity);
    const Vector3 cameraPosition = cameraToWorld.MultiplyPoint({0, 0, 0});
    const Vector3 cameraForward = cameraToWorld.MultiplyVector({0, 0, -1}).Normalized();

    shadowsOn = false;
    configured.clear();
    opaque.clear();
    transparent.clear();
    // Whatever was bound between frames (the interface's textures) is unknown here.
    std::fill(std::begin(boundTextures), std::end(boundTextures), ~0U);
    programs.EndFrame();

    const Frustum frustum(viewProjection);
    for (const DrawItem& item : frame.items) {
        if (item.mesh == nullptr || item.material == nullptr || item.shadowOnly ||
            item.material->Kind() == Material::ShaderKind::Sky) {
            continue;
        }
        const Bounds world = item.mesh->GetBounds().Transformed(item.model);
        if (!frustum.Intersects(world)) {
            ++stats.culledItems;
            continue;
        }
        if (TooFar(world, quality, cameraPosition)) {
            ++stats.culledItems;
            ++stats.distanceCulled;
            continue;
        }
        const float depth = Vector3::Dot(world.Center() - cameraPosition, cameraForward);
        const GpuMesh* mesh = MeshAtDistance(item, world, quality, cameraPosition);
        stats.farMeshItems += mesh != item.mesh ? 1 : 0;
        (item.material->Mode() == Material::RenderMode::Transparent ? transparent : opaque)
            .push_back({&item, mesh, nullptr, world, depth,
                        static_cast<std::size_t>(&item - frame.items.data()),
                        MainTexture(*item.material), Determinant3(item.model) < 0.0f});
    }

    const bool wantShadows = frame.sun.enabled && frame.sun.shadows && quality.shadowMapSize > 0;
    if (wantShadows) {
        ShadowPass(frame, cameraPosition, cameraForward);
    }

    detail::FrameKeywords frameKeywords;
    frameKeywords.fog = frame.fog.mode == Fog::Mode::Linear ? detail::FrameKeywords::Fog::Linear
                        : frame.fog.mode == Fog::Mode::Exponential
                            ? detail::FrameKeywords::Fog::Exponential
                            : detail::FrameKeywords::Fog::Off;
    frameKeywords.shadows = shadowsOn;
    auto resolveProgram = [&](Prepared& p) {
        p.program = programs.Get(*p.item->material, frameKeywords);
    };
    for (Prepared& p : opaque) {
        resolveProgram(p);
    }
    for (Prepared& p : transparent) {
        resolveProgram(p);
    }
    std::sort(opaque.begin(), opaque.end(), [](const Prepared& a, const Prepared& b) {
        if (a.program != b.program) {
            return a.program < b.program;
        }
        // Materials that share a main texture next to each other, so that it stays bound.
        if (a.mainTexture != b.mainTexture) {
            return a.mainTexture < b.mainTexture;
        }
        if (a.item->material != b.item->material) {
            return a.item->material < b.item->material;
        }
        if (a.mesh != b.mesh) {
            return a.mesh < b.mesh;
        }
        // Mirrored copies apart from the others, so that each kind is one run.
        if (a.mirrors != b.mirrors) {
            return a.mirrors < b.mirrors;
        }
        return a.order < b.order;
    });
    std::sort(transparent.begin(), transparent.end(), [](const Prepared& a, const Prepared& b) {
        return a.viewDepth != b.viewDepth ? a.viewDepth > b.viewDepth : a.order < b.order;
    });

    if (offscreen && EnsureSceneTargets(width, height, quality.msaaSamples)) {
        (sceneMultisampled ? *sceneMultisampled : *sceneResolved).Bind();
        glDisable(GL_SCISSOR_TEST);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, finalFramebuffer);
        glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        // The clear must stay inside the viewport when it is only part of the target.
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    }
    const bool renderedOffscreen = offscreen && sceneResolved != nullptr;

    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLbitfield clearBits = 0;
    if (camera.clearMode == RenderCamera::ClearMode::Color ||
        (camera.clearMode == RenderCamera::ClearMode::Sky && frame.sky == nullptr)) {
        glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b,
                     camera.clearColor.a);
        clearBits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (camera.clearMode != RenderCamera::ClearMode::Nothing) {
        clearBits = GL_DEPTH_BUFFER_BIT;
    }
    if (clearBits != 0) {
        glClear(clearBits);
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // A projection that flips one screen axis (a mirror's) turns every face round on the screen.
    const bool mirrored = camera.projection(0, 0) * camera.projection(1, 1) < 0.0f;
    GLenum frontFace = mirrored ? GL_CW : GL_CCW;
    glFrontFace(frontFace);
    glDisable(GL_BLEND);

    const ShaderProgram* currentProgram = nullptr;
    const Material* currentMaterial = nullptr;
    // Draws `count` items that share program, material, mesh and facing, from `run` on.
    auto draw = [&](const Prepared* run, std::size_t count) {
        const Prepared& p = *run;
        if (p.program == nullptr) {
            return;
        }
        if (p.program != currentProgram) {
            glUseProgram(p.program->Handle());
            ++stats.programChanges;
            currentProgram = p.program;
            currentMaterial = nullptr;
            if (std::find(configured.begin(), configured.end(), p.program) == configured.end()) {
                configured.push_back(p.program);
                ConfigureProgram(*p.program, frame, viewProjection, cameraPosition, cameraForward);
            }
        }
        if (p.item->material != currentMaterial) {
            ApplyMaterial(*p.program, *p.item->material);
            ++stats.materialChanges;
            currentMaterial = p.item->material;
        }
        // A mirroring model turns its faces round on the screen too.
        const GLenum front = mirrored != p.mirrors ? GL_CW : GL_CCW;
        if (front != frontFace) {
            glFrontFace(front);
            frontFace = front;
        }
        instances.resize(count * GpuMesh::INSTANCE_FLOATS);
        for (std::size_t i = 0; i < count; ++i) {
            WriteInstance(run[i].item->model, &run[i].item->tint,
                          instances.data() + i * GpuMesh::INSTANCE_FLOATS);
        }
        DrawInstances(*p.mesh, static_cast<int>(count));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(count) * Triangles(*p.mesh);
    };
    // Opaque items are sorted so that copies of one mesh in one material follow each other.
    for (std::size_t first = 0; first < opaque.size();) {
        const Prepared& p = opaque[first];
        std::size_t end = first + 1;
        while (end < opaque.size() && opaque[end].program == p.program &&
               opaque[end].item->material == p.item->material && opaque[end].mesh == p.mesh &&
               opaque[end].mirrors == p.mirrors) {
            ++end;
        }
        draw(&p, end - first);
        first = end;
    }
    if (camera.clearMode == RenderCamera::ClearMode::Sky) {
        DrawSky(frame, viewProjection);
        currentProgram = nullptr;
        glEnable(GL_CULL_FACE);
        glDepthFunc(GL_LESS);
    }
    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Prepared& p : transparent) {
            draw(&p, 1);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    // GL's default again, for whatever draws next.
    glFrontFace(GL_CCW);

    if (renderedOffscreen) {
        if (sceneMultisampled) {
            sceneMultisampled->BlitTo(sceneResolved->Framebuffer(), 0, 0, width, height);
        }
        sceneResolved->BlitTo(finalFramebuffer, viewport.x, viewport.y, viewport.width,
                              viewport.height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, finalFramebuffer);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

}  // namespace velmora
