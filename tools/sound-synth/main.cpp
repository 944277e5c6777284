// velmora_sound_synth: writes each clip SoundSynth makes to <folder>/<resource path>.wav, and with
// --engine-sweep records an engine revving from idle to the limiter and back, played by
// EngineSound through OpenAL Soft's wave writer (in real time), so the whole audio path is heard.
#include <CLI/CLI.hpp>  // CLI::App

#include <chrono>
#include <cmath>    // std::sin
#include <cstdio>   // std::printf
#include <cstdlib>  // setenv
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/EngineSound.h"
#include "platform/audio/SoundSynth.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

using namespace velmora;

namespace {

constexpr float SWEEP_SECONDS = 6.0F;
constexpr float IDLE_RPM = 900.0F;
constexpr float LIMITER_RPM = 6500.0F;

int WriteClips(const std::filesystem::path& folder) {
    int failures = 0;
    for (const SoundSynth::Entry& entry : SoundSynth::Catalogue()) {
        const std::filesystem::path file = folder / (std::string(entry.path) + ".wav");
        std::filesystem::create_directories(file.parent_path());
        const auto clip = SoundSynth::Make(entry.path);
        if (clip != nullptr && clip->SaveWav(file.string())) {
            std::printf("%s  %.2f s%s\n", file.string().c_str(), clip->length(),
                        entry.loop ? "  (loop)" : "");
        } else {
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

// The wave writer takes its file from OpenAL Soft's configuration, read at the first OpenAL call.
int RecordSweep(const std::filesystem::path& wav) {
    const std::filesystem::path config = wav.string() + ".alsoft.conf";
    std::ofstream(config) << "[general]\ndrivers = wave\nfrequency = 44100\n[wave]\nfile = "
                          << std::filesystem::absolute(wav).string() << "\n";
    setenv("ALSOFT_CONF", config.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    {
        Runtime runtime;
        AudioDevice device;
        if (!device.hasSound()) {
            std::filesystem::remove(config);
            return 1;
        }
        SoundSynth::RegisterAll();
        EngineSound& engine = GameObject::Create("Engine").AddComponent<EngineSound>();
        engine.spatialBlend = 0.0F;
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        auto last = start;
        for (float t = 0.0F; t < SWEEP_SECONDS;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const auto now = Clock::now();
            t = std::chrono::duration<float>(now - start).count();
            // Up under full throttle for half the time, then coasting back down.
            const float k = std::sin(Mathf::PI * std::min(t / SWEEP_SECONDS, 1.0F));
            engine.revolutions = IDLE_RPM + (LIMITER_RPM - IDLE_RPM) * k;
            engine.load = t < SWEEP_SECONDS / 2.0F ? 1.0F : 0.0F;
            runtime.Tick(std::chrono::duration<double>(now - last).count());
            last = now;
        }
    }
    std::filesystem::remove(config);
    std::printf("%s  %.1f s engine sweep\n", wav.string().c_str(), SWEEP_SECONDS);
    return 0;
}

int Run(int argc, char** argv) {
    CLI::App app{"Writes Velmora's synthesised sounds to WAV files"};
    std::string folder;
    std::string sweep;
    app.add_option("folder", folder, "folder to write the clips into");
    app.add_option("--engine-sweep", sweep, "WAV file to record an engine sweep into");
    CLI11_PARSE(app, argc, argv);
    if (folder.empty() && sweep.empty()) {
        std::printf("%s", app.help().c_str());
        return 2;
    }
    int result = folder.empty() ? 0 : WriteClips(folder);
    if (!sweep.empty()) {
        result |= RecordSweep(sweep);
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        Log::Error(std::string("velmora_sound_synth | main | ") + error.what());
        return 1;
    }
}
