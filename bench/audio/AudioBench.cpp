// The audio pass's cost: a frame of 64 moving objects whose 3D sources play on OpenAL Soft's null
// output (the open world's eight cars with their engine layers and effects), against the same
// frame with the objects and no audio. And the start-up synthesis of every sound, against
// filling as many samples with plain noise.
#include <benchmark/benchmark.h>

#include <cmath>    // std::cos, std::sin
#include <cstdint>  // std::uint32_t
#include <cstdlib>  // setenv
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"

namespace {

using namespace velmora;

constexpr int OBJECT_COUNT = 64;
constexpr double FRAME_SECONDS = 1.0 / 60.0;

// Moves its object round a circle, so every source's place changes every frame.
class Circling final : public Component {
public:
    explicit Circling(float phase) : phase_(phase) {}
    void Update() override {
        phase_ += Time::deltaTime();
        transform().SetPosition(Vector3(20.0F * std::cos(phase_), 0.0F, 20.0F * std::sin(phase_)));
    }

private:
    float phase_;
};

void Populate(bool withAudio) {
    GameObject::Create("Camera").AddComponent<AudioListener>();
    const auto clip = withAudio ? SoundSynth::Make(SoundSynth::TYRE_SCREECH) : nullptr;
    for (int i = 0; i < OBJECT_COUNT; ++i) {
        GameObject& object = GameObject::Create("Car");
        object.AddComponent<Circling>(static_cast<float>(i));
        if (withAudio) {
            AudioSource& source = object.AddComponent<AudioSource>();
            source.clip = clip;
            source.loop = true;
            source.spatialBlend = 1.0F;
            source.minDistance = 3.0F;
            source.Play();
        }
    }
}

void BaselineFrameWithoutAudio(benchmark::State& state) {
    Runtime runtime;
    Populate(false);
    for (auto _ : state) {
        runtime.Tick(FRAME_SECONDS);
    }
}
BENCHMARK(BaselineFrameWithoutAudio);

void BM_FrameWith64PlayingSources(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    Runtime runtime;
    AudioDevice device;
    if (!device.hasSound()) {
        state.SkipWithError("no null output");
        return;
    }
    Populate(true);
    for (auto _ : state) {
        runtime.Tick(FRAME_SECONDS);
    }
    state.counters["voices"] = device.PlayingVoiceCount();
}
BENCHMARK(BM_FrameWith64PlayingSources);

void BaselineFillNoise(benchmark::State& state) {
    std::size_t frames = 0;
    for (const SoundSynth::Entry& entry : SoundSynth::Catalogue()) {
        frames += SoundSynth::Make(entry.path)->samples();
    }
    std::vector<float> samples(frames);
    for (auto _ : state) {
        std::uint32_t x = 1;
        for (float& value : samples) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            value = static_cast<float>(x) / 4294967296.0F;
        }
        benchmark::DoNotOptimize(samples.data());
    }
}
BENCHMARK(BaselineFillNoise)->Unit(benchmark::kMillisecond);

void BM_SynthesiseEverySound(benchmark::State& state) {
    Runtime runtime;
    for (auto _ : state) {
        SoundSynth::RegisterAll();
    }
}
BENCHMARK(BM_SynthesiseEverySound)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
