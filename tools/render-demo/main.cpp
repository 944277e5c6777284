// velmora_render_demo: renders a lit sample scene (ground with painted lines, boxes, bevelled
// boxes, cylinders and an extruded car body in chrome, matte and painted finishes, a sky with a
// sun, shadows) offscreen into a PNG. A quick visual check of the renderer on any machine.
#include <CLI/CLI.hpp>  // CLI::App

#include <cstdio>     // std::printf
#include <exception>  // std::exception
#include <memory>
#include <numbers>  // std::numbers::pi_v
#include <string>
#include <vector>

#include "platform/render/Capture.h"
#include "platform/render/GpuContext.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Log.h"

using namespace velmora;

namespace {

constexpr float PI = std::numbers::pi_v<float>;

Material Finish(const Color& color, float metallic, float glossiness) {
    Material material(Material::ShaderKind::Standard);
    material.SetColor("_Color", color);
    material.SetFloat("_Metallic", metallic);
    material.SetFloat("_Glossiness", glossiness);
    return material;
}

// A grey noise-like checker that the detail keyword multiplies into the ground.
std::shared_ptr<Texture> AsphaltDetail() {
    const int size = 64;
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The bit mix is never negative here, so the remainder lies in 0 to 19 and the grey in
            // 118 to 137, close to the middle of the byte range. For x = 3 and y = 2: 47 ^ 6 is
            // 41, 41 % 20 is 1, and the grey is 119.
            const auto v = static_cast<std::uint8_t>(118 + ((x * 7 + y * 13) ^ (x * y)) % 20);
            // Four bytes a pixel, row by row, with full alpha: 64 * 64 * 4 = 16384 bytes, which
            // has to agree with the size passed to FromPixels.
            pixels.insert(pixels.end(), {v, v, v, 255});
        }
    }
    return Texture::FromPixels(size, size, pixels);
}

int Run(int argc, char** argv) {
    CLI::App app{"Renders Velmora's renderer sample scene into a PNG"};
    std::string output;
    int width = 1280;
    int height = 720;
    int quality = 2;
    app.add_option("output", output, "PNG file to write")->required();
    app.add_option("--width", width, "image width in pixels")->check(CLI::Range(16, 8192));
    app.add_option("--height", height, "image height in pixels")->check(CLI::Range(16, 8192));
    app.add_option("--quality", quality, "quality level 0, 1 or 2")->check(CLI::Range(0, 2));
    CLI11_PARSE(app, argc, argv);

    GpuContextResult context = GpuContext::CreateOffscreen();
    if (!context) {
        std::fprintf(stderr, "no offscreen GPU context: %s\n", context.error.c_str());
        return 1;
    }
    const auto renderer = Renderer::Create();
    const auto target = RenderTarget::Create(width, height);
    if (!renderer || !target) {
        return 1;
    }
    renderer->SetQualityLevel(quality);

    const auto ground = GpuMesh::Upload(MeshBuilder::Plane({600, 600}, 8, 8));
    const auto box = GpuMesh::Upload(MeshBuilder::Box({1, 1, 1}));
    const auto rounded = GpuMesh::Upload(MeshBuilder::RoundedBox({1.6f, 1.0f, 1.6f}, 0.25f, 4));
    const auto ball = GpuMesh::Upload(MeshBuilder::RoundedBox({1.4f, 1.4f, 1.4f}, 0.7f, 10));
    const auto cylinder = GpuMesh::Upload(MeshBuilder::Cylinder(0.45f, 1.8f, 40));
    const auto wheel = GpuMesh::Upload(MeshBuilder::Cylinder(0.33f, 0.25f, 32));
    const auto body = GpuMesh::Upload(MeshBuilder::ExtrudedProfile({{-2.1f, 0.25f},
                                                                    {-2.1f, 0.8f},
                                                                    {-0.9f, 0.9f},
                                                                    {-0.4f, 1.4f},
                                                                    {0.9f, 1.4f},
                                                                    {1.4f, 0.9f},
                                                                    {2.1f, 0.8f},
                                                                    {2.1f, 0.25f}},
                                                                   1.7f, MeshBuilder::Axis::Z));
    const auto laneLine = GpuMesh::Upload(
        MeshBuilder::LineStrip({{-30, 0, 4}, {-5, 0, 4}, {5, 0, 3}, {30, 0, 3}}, 0.15f));
    const auto parkingMark =
        GpuMesh::Upload(MeshBuilder::Decal({-4.5f, 0, -1.5f}, {2.4f, 4.8f}, 0.3f));

    Material asphalt = Finish({0.32f, 0.33f, 0.35f, 1}, 0.0f, 0.15f);
    asphalt.EnableKeyword("_DETAIL_MULX2");
    asphalt.SetTexture("_DetailAlbedoMap", AsphaltDetail());
    asphalt.SetTextureScale("_DetailAlbedoMap", {300, 300});
    Material chrome = Finish({0.9f, 0.9f, 0.92f, 1}, 1.0f, 0.92f);
    Material matteBlack = Finish({0.08f, 0.08f, 0.09f, 1}, 0.0f, 0.1f);
    Material redPaint = Finish({0.75f, 0.06f, 0.05f, 1}, 0.0f, 0.8f);
    Material bluePaint = Finish({0.1f, 0.25f, 0.7f, 1}, 0.3f, 0.75f);
    Material matteClay = Finish({0.8f, 0.72f, 0.6f, 1}, 0.0f, 0.05f);
    Material gold = Finish({1.0f, 0.78f, 0.34f, 1}, 1.0f, 0.7f);
    Material paint(Material::ShaderKind::Unlit);
    paint.SetColor("_Color", {0.95f, 0.85f, 0.2f, 1});
    Material glass = Finish({0.6f, 0.8f, 0.9f, 0.35f}, 0.0f, 0.95f);
    glass.SetRenderMode(Material::RenderMode::Transparent);
    Material sky(Material::ShaderKind::Sky);
    sky.SetFloat("_SunSize", 2.5f);

    RenderFrame frame;
    frame.camera.view = Matrix4x4::LookAt({7.5f, 4.2f, 9.5f}, {0, 0.6f, 0}, {0, 1, 0});
    frame.camera.projection = Matrix4x4::Perspective(
        51.5662f, static_cast<float>(width) / static_cast<float>(height), 0.1f, 300.0f);
    frame.camera.clearMode = RenderCamera::ClearMode::Sky;
    frame.camera.target = target.get();
    frame.sky = &sky;
    frame.sun.direction = {0.45f, -0.7f, -0.55f};
    frame.sun.intensity = 2.6f;
    frame.ambient = {0.32f, 0.35f, 0.42f, 1};
    frame.fog = {Fog::Mode::Linear, {0.75f, 0.85f, 0.95f, 1}, 25.0f, 250.0f, 0.0f};

    auto add = [&](const GpuMesh& mesh, const Material& material, const Matrix4x4& model) {
        frame.items.push_back({&mesh, &material, model});
    };
    add(*ground, asphalt, Matrix4x4::Identity);
    add(*laneLine, paint, Matrix4x4::Identity);
    add(*parkingMark, paint, Matrix4x4::Identity);
    add(*box, redPaint,
        Matrix4x4::Translate({-3.0f, 0.6f, 1.5f}) * Matrix4x4::Scale({1.2f, 1.2f, 1.2f}));
    add(*box, matteClay,
        Matrix4x4::Translate({-1.5f, 0.4f, 3.2f}) * Matrix4x4::AxisRotation({0, 1, 0}, 0.5f) *
            Matrix4x4::Scale({0.8f, 0.8f, 0.8f}));
    add(*rounded, chrome, Matrix4x4::Translate({0.2f, 0.5f, 2.4f}));
    add(*rounded, matteBlack,
        Matrix4x4::Translate({2.4f, 0.5f, 2.8f}) * Matrix4x4::AxisRotation({0, 1, 0}, -0.4f));
    add(*ball, chrome, Matrix4x4::Translate({4.0f, 0.7f, 0.8f}));
    add(*ball, gold, Matrix4x4::Translate({-0.5f, 0.7f, 5.0f}));
    add(*cylinder, chrome, Matrix4x4::Translate({3.6f, 0.9f, -1.8f}));
    add(*cylinder, matteClay, Matrix4x4::Translate({5.2f, 0.9f, -0.6f}));
    add(*cylinder, redPaint, Matrix4x4::Translate({-4.5f, 0.9f, -4.0f}));
    // A simple car: an extruded body, four wheels and a glass canopy.
    const Matrix4x4 car =
        Matrix4x4::Translate({-0.6f, 0.0f, -1.6f}) * Matrix4x4::AxisRotation({0, 1, 0}, 0.35f);
    add(*body, bluePaint, car);
    for (const float x : {-1.35f, 1.35f}) {
        for (const float z : {-0.9f, 0.9f}) {
            add(*wheel, matteBlack,
                car * Matrix4x4::Translate({x, 0.33f, z}) *
                    Matrix4x4::AxisRotation({1, 0, 0}, PI / 2));
        }
    }
    add(*box, glass,
        car * Matrix4x4::Translate({0.2f, 1.15f, 0}) * Matrix4x4::Scale({1.2f, 0.4f, 1.72f}));

    renderer->Render(frame);
    if (!CaptureToPng(output)) {
        return 1;
    }
    const RenderStats& stats = renderer->LastStats();
    std::printf(
        "wrote %s (%dx%d, quality %d): %d draw calls, %d shadow draws, %d programs, %d culled\n",
        output.c_str(), width, height, quality, stats.drawCalls, stats.shadowDrawCalls,
        stats.programChanges, stats.culledItems);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    // Turns an exception from anywhere in Run into a message and exit status 1 instead of an
    // abrupt termination.
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora_render_demo: %s\n", error.what());
        return 1;
    }
}
