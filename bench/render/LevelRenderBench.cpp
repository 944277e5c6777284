// What the software renderer spends on a level frame against what the rasteriser alone needs for
// the same triangles. The first case draws hard mode level 6 in play at quality 2 into an
// offscreen 1280x720 screen (both passes, the car cruising, finished on the GPU inside the
// timing) and reports its draw calls and triangles. Its baseline, run after it in the same run,
// is a minimal GL ES program: one flat-shaded draw of as many triangles as the level frame drew
// in both passes, tiling the same screen once, depth-tested, finished on the GPU.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>  // the minimal program, glFinish

#include <algorithm>  // std::max
#include <cmath>      // std::ceil, std::sqrt
#include <memory>
#include <vector>

#include "core/StaticVariables.h"
#include "platform/host/ScreenFrame.h"
#include "platform/render/GpuContext.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ScreenSurface.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/SceneManager.h"
#include "platform/vehicle/VehicleController.h"
#include "support/ParkingLevelGame.h"

namespace {

using namespace velmora;
using bench::ParkingLevelGame;
using bench::PlayerCar;

constexpr int SCREEN_WIDTH = 1280;
constexpr int SCREEN_HEIGHT = 720;
constexpr int MAX_LOAD_FRAMES = 600;
constexpr int SETTLE_FRAMES = 60;
constexpr int WARM_UP_FRAMES = 3;
constexpr int DRAWN_FRAMES = 12;
constexpr float CRUISE_KMH = 12.0F;
constexpr float THROTTLE = 0.35F;

// Both passes' triangles of the level's last drawn frame, for the baseline after it.
int levelTriangles = 0;

GpuContext* Context() {
    static GpuContextResult result = GpuContext::CreateOffscreen();
    return result.context.get();
}

void DrawnStep(ParkingLevelGame& game, const RenderTarget& screen) {
    BeginScreenFrame(screen.Framebuffer(), screen.Width(), screen.Height());
    {
        const PresentedFrame presented(ScreenSurface::Offscreen(screen));
        game.host().StepFrame();
    }
    glFinish();
}

void BM_LevelFrameSoftwareRendered(benchmark::State& state) {
    if (Context() == nullptr) {
        state.SkipWithError("no offscreen GL ES context");
        return;
    }
    ParkingLevelGame game(bench::HARD_MODE, bench::LEVEL_SIX);
    const std::unique_ptr<RenderTarget> screen = RenderTarget::Create(SCREEN_WIDTH, SCREEN_HEIGHT);
    SceneManager::LoadScene(StaticVariables::SCENE_PARKING_CITY);
    for (int frame = 0; frame < MAX_LOAD_FRAMES && PlayerCar() == nullptr; ++frame) {
        game.host().StepFrame();
    }
    VehicleController* car = PlayerCar();
    if (car == nullptr || screen == nullptr) {
        state.SkipWithError("level 6 of hard mode placed no car");
        return;
    }
    car->SetEngine(true);
    car->SetControl(true);
    for (int i = 0; i < SETTLE_FRAMES; ++i) {
        game.host().StepFrame();
    }
    Application::SetQualityLevel(2);
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        DrawnStep(game, *screen);
    }
    for (auto _ : state) {
        car->throttleInput = car->speed < CRUISE_KMH ? THROTTLE : 0.0F;
        DrawnStep(game, *screen);
    }
    Application::SetQualityLevel(0);
    const SceneRenderer::FrameStats drawn = SceneRenderer::LastFrameStats();
    levelTriangles = drawn.render.triangles + drawn.render.shadowTriangles;
    state.counters["drawCalls"] = drawn.render.drawCalls + drawn.render.shadowDrawCalls;
    state.counters["triangles"] = levelTriangles;
    state.counters["staticBatches"] = drawn.staticBatches;
}
BENCHMARK(BM_LevelFrameSoftwareRendered)->Iterations(DRAWN_FRAMES)->Unit(benchmark::kMillisecond);

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// A grid of `triangles` triangles (two per square) over clip space, so that every pixel of the
// screen is covered about once, whatever the count.
std::vector<float> TiledTriangles(int triangles) {
    const int squares = std::max(1, triangles / 2);
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(squares * 16.0 / 9.0))));
    const int rows = (squares + columns - 1) / columns;
    std::vector<float> positions;
    positions.reserve(static_cast<std::size_t>(squares) * 12);
    for (int i = 0; i < squares; ++i) {
        const float x0 = -1.0F + 2.0F * static_cast<float>(i % columns) / columns;
        const float y0 = -1.0F + 2.0F * static_cast<float>(i / columns) / rows;
        const float x1 = x0 + 2.0F / columns;
        const float y1 = y0 + 2.0F / rows;
        positions.insert(positions.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
    }
    return positions;
}

void BM_MinimalProgramSameTriangles(benchmark::State& state) {
    if (Context() == nullptr || levelTriangles <= 0) {
        state.SkipWithError("needs the level frame's triangles from the case before it");
        return;
    }
    const std::unique_ptr<RenderTarget> screen = RenderTarget::Create(SCREEN_WIDTH, SCREEN_HEIGHT);
    const GLuint program = glCreateProgram();
    const GLuint vertex = Compile(GL_VERTEX_SHADER,
                                  "#version 300 es\nlayout(location = 0) in vec2 a_Position;\n"
                                  "void main() { gl_Position = vec4(a_Position, 0.5, 1.0); }\n");
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER,
                                    "#version 300 es\nprecision mediump float;\nout vec4 o_Color;\n"
                                    "void main() { o_Color = vec4(0.4, 0.5, 0.6, 1.0); }\n");
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    const std::vector<float> positions = TiledTriangles(levelTriangles);
    GLuint vertexArray = 0;
    GLuint buffer = 0;
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &buffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(float)),
                 positions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    const auto vertices = static_cast<GLsizei>(positions.size() / 2);
    for (auto _ : state) {
        screen->Bind();
        glEnable(GL_DEPTH_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_TRIANGLES, 0, vertices);
        glFinish();
    }
    state.counters["triangles"] = vertices / 3;
    glBindVertexArray(0);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glDeleteProgram(program);
}
BENCHMARK(BM_MinimalProgramSameTriangles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
