// Laying out 1,000 short labels: with the glyph and layout caches warm (the steady state of a
// menu), against fresh caches (the first frame of a screen). The cold case is the baseline.
#include <benchmark/benchmark.h>

#include <memory>  // std::shared_ptr
#include <string>
#include <vector>

#include "platform/text/Font.h"
#include "platform/text/TextShaper.h"

namespace velmora {
namespace {

constexpr int LABEL_COUNT = 1000;

const std::shared_ptr<FontFamily>& Fonts() {
    static const auto family = FontFamily::LoadDefault(VELMORA_BENCH_FONT_DIR);
    return family;
}

// Menu-like labels in Latin, Cyrillic and Arabic, each one distinct.
const std::vector<std::string>& Labels() {
    static const std::vector<std::string> labels = [] {
        const char* stems[] = {
            "LEVEL ",       "Next Level ",
            "УРОВЕНЬ ",     "\xD8\xA7\xD9\x84\xD9\x85\xD8\xB1\xD8\xAD\xD9\x84\xD8\xA9 ",
            "<b>CASH</b> ", "Complete time mode "};
        std::vector<std::string> out;
        for (int i = 0; i < LABEL_COUNT; ++i) {
            out.push_back(stems[i % 6] + std::to_string(i));
        }
        return out;
    }();
    return labels;
}

TextLayoutSettings Settings() {
    TextLayoutSettings settings;
    settings.pixelSize = 28;
    settings.boxWidth = 320.0F;
    settings.boxHeight = 64.0F;
    settings.horizontal = HorizontalAlignment::Center;
    settings.vertical = VerticalAlignment::Middle;
    return settings;
}

void LayoutAll(TextShaper& shaper, const TextLayoutSettings& settings) {
    for (const std::string& label : Labels()) {
        benchmark::DoNotOptimize(shaper.Layout(label, "NotoSans", settings));
    }
}

void BM_LayoutLabelsCold(benchmark::State& state) {
    const TextLayoutSettings settings = Settings();
    for (auto _ : state) {
        TextShaper shaper;
        shaper.RegisterFamily(Fonts());
        LayoutAll(shaper, settings);
    }
    state.SetItemsProcessed(state.iterations() * LABEL_COUNT);
}

void BM_LayoutLabelsWarm(benchmark::State& state) {
    const TextLayoutSettings settings = Settings();
    TextShaper shaper;
    shaper.RegisterFamily(Fonts());
    LayoutAll(shaper, settings);
    for (auto _ : state) {
        LayoutAll(shaper, settings);
    }
    state.SetItemsProcessed(state.iterations() * LABEL_COUNT);
}

BENCHMARK(BM_LayoutLabelsCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutLabelsWarm)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
