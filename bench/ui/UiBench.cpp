// A menu screen of about 200 widgets (rows of a button, an icon and a label in layout groups)
// laid out and drawn per frame, headless and into an offscreen GL target, against the baseline
// of the same number of quads handed straight to UiBatch. Argument 1 changes one label every
// frame, so that layout and that text's mesh are rebuilt each time.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>  // glClear

#include <algorithm>  // std::max
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/GpuContext.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ScreenSurface.h"
#include "platform/render/Texture.h"
#include "platform/render/UiBatch.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTheme.h"

namespace {

using namespace velmora;
using namespace velmora::ui;

constexpr int ROWS = 40;

// 40 rows of (row, button, button label, icon, label): 200 widgets.
std::vector<Text*> BuildScreen() {
    Canvas& canvas = UiFactory::CreateCanvas();
    RectTransform& column = UiFactory::CreateRect("Column", canvas.transform());
    column.Stretch();
    auto& layout = column.gameObject().AddComponent<VerticalLayoutGroup>();
    layout.spacing = 2;
    std::vector<Text*> labels;
    for (int row = 0; row < ROWS; ++row) {
        RectTransform& line =
            UiFactory::CreateRect("Row" + std::to_string(row), column.transform());
        auto& rowLayout = line.gameObject().AddComponent<HorizontalLayoutGroup>();
        rowLayout.spacing = 12;
        Button& button = UiFactory::CreateButton("Buy", line.transform(), "BUY");
        button.gameObject().AddComponent<LayoutElement>().SetPreferredWidth(240);
        ui::Image& icon =
            UiFactory::CreateImage("Icon", line.transform(), UiTheme::palette().warning);
        icon.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Coin));
        icon.SetPreserveAspect(true);
        Text& label =
            UiFactory::CreateText("Price", line.transform(), "PRICE " + std::to_string(row * 1000),
                                  28, TextAnchor::MiddleLeft);
        labels.push_back(&label);
    }
    return labels;
}

void RunScreen(benchmark::State& state, bool withGl) {
    std::unique_ptr<GpuContext> context;
    std::unique_ptr<RenderTarget> target;
    if (withGl) {
        GpuContextResult made = GpuContext::CreateOffscreen();
        if (!made) {
            state.SkipWithError("no offscreen GL context");
            return;
        }
        context = std::move(made.context);
        target = RenderTarget::Create(1280, 720);
        target->Bind();
    }
    Screen::SetSize(1280, 720);
    Runtime runtime;
    std::vector<Text*> labels = BuildScreen();
    runtime.Tick(1.0 / 60.0);
    runtime.Tick(1.0 / 60.0);
    const bool changing = state.range(0) != 0;
    int frame = 0;
    for (auto _ : state) {
        if (changing) {
            labels[static_cast<std::size_t>(frame % ROWS)]->SetText("PRICE " +
                                                                    std::to_string(frame));
        }
        ++frame;
        if (withGl) {
            glClear(GL_COLOR_BUFFER_BIT);
            // The Render phase draws only into the surface a frame is presented on.
            const PresentedFrame presented(ScreenSurface::Offscreen(*target));
            runtime.Tick(1.0 / 60.0);
        } else {
            runtime.Tick(1.0 / 60.0);
        }
    }
    if (withGl) {
        glFinish();
        state.counters["quads"] = UiSystem::lastDrawStats().quads;
        state.counters["drawCalls"] = UiSystem::lastDrawStats().drawCalls;
        UiSystem::ReleaseGpuResources();
    }
}

void BM_UiScreenHeadless(benchmark::State& state) {
    RunScreen(state, false);
}
void BM_UiScreenOffscreenGl(benchmark::State& state) {
    RunScreen(state, true);
}

// The same screen's quads (counted from a drawn frame) straight into the batch, in one run of
// one texture or split into as many texture runs as the screen drew before its sprites shared an
// atlas.
void BM_UiBatchBaseline(benchmark::State& state) {
    GpuContextResult made = GpuContext::CreateOffscreen();
    if (!made) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    auto target = RenderTarget::Create(1280, 720);
    target->Bind();
    auto batch = UiBatch::Create();
    const std::uint8_t white[4] = {255, 255, 255, 255};
    const std::shared_ptr<Texture> textures[2] = {Texture::FromPixels(1, 1, white),
                                                  Texture::FromPixels(1, 1, white)};
    const auto quads = static_cast<int>(state.range(0));
    const auto runs = static_cast<int>(state.range(1));
    const int perRun = std::max(1, quads / runs);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        batch->Begin(1280, 720);
        for (int i = 0; i < quads; ++i) {
            UiQuad quad{{static_cast<float>(i % 64) * 20.0F, static_cast<float>(i / 64) * 20.0F},
                        {18, 18}};
            quad.color = {1, 1, 1, 1};
            quad.texture = textures[(i / perRun) % 2].get();
            batch->Add(quad);
        }
        batch->End();
    }
    glFinish();
}

}  // namespace

BENCHMARK(BM_UiScreenHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiScreenOffscreenGl)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiBatchBaseline)->Args({787, 1})->Args({787, 160})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
