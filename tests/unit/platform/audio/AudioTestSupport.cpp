// Test support for audio: backend choice, recording and signal measurements.
#include "AudioTestSupport.h"

#include <chrono>
#include <cmath>
#include <cstdlib>  // setenv, mkdtemp, std::atexit
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/runtime/Runtime.h"

namespace velmora::testing {

// Supplies the audio tests with a choice of output, a way to record what was mixed, and
// measurements on the result. A recording test picks the wave backend, passes the returned path to
// `Record`, which plays in real time and loads the file, and then measures windows of the mono
// signal. The backend is chosen through environment variables, so it has to be picked before a
// device opens. `SineClip` makes tones of known pitch and level to measure against.
void UseNullAudioBackend() {
    setenv("ALSOFT_DRIVERS", "null", 1);
}

std::string UseWaveAudioBackend() {
    // A static initializer runs once per process, so later calls return the same path and do not
    // make another folder.
    static const std::string path = [] {
        // `mkdtemp` replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/velmora-audio-XXXXXX";
        const std::string root = mkdtemp(folder) != nullptr ? folder : "/tmp";
        std::string wav = root + "/recording.wav";
        const std::string config = root + "/alsoft.conf";
        // The temporary stream closes at the end of this statement, so the settings are on disk
        // before the variables point to them.
        std::ofstream(config) << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\n"
                                 "[wave]\nfile = "
                              << wav << "\n";
        setenv("ALSOFT_CONF", config.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        return wav;
    }();
    // Registered after `path` was built, and exit runs such steps in reverse order, so the handler
    // still finds the string alive. It needs no capture because `path` is static.
    static const int cleanUp = std::atexit([] {
        // File by file: the folder goes only once empty (never a shared one such as /tmp).
        const std::filesystem::path wav(path);
        // The overloads that take an error code report failure without throwing, which matters
        // because an exception leaving an exit handler ends the program.
        std::error_code ignored;
        std::filesystem::remove(wav, ignored);
        std::filesystem::remove(wav.parent_path() / "alsoft.conf", ignored);
        std::filesystem::remove(wav.parent_path(), ignored);
    });
    (void)cleanUp;
    return path;
}

std::size_t Signal::Frames(float seconds) const {
    return static_cast<std::size_t>(seconds * static_cast<float>(frequency));
}

std::span<const float> Signal::Window(float fromSeconds, float seconds) const {
    // Both ends are clamped. For one second at 44100 Hz, `Window(0.75, 0.5)` starts at 33075 and
    // gets the 11025 samples left, not 22050. A start past the end gives an empty span, and the
    // subtraction below cannot wrap around.
    const std::size_t first = std::min(samples.size(), Frames(fromSeconds));
    const std::size_t count = std::min(samples.size() - first, Frames(seconds));
    return std::span<const float>(samples).subspan(first, count);
}

Signal ToSignal(const AudioClip& clip) {
    Signal signal;
    signal.frequency = clip.frequency();
    signal.samples.resize(clip.samples());
    for (std::size_t i = 0; i < clip.samples(); ++i) {
        float sum = 0.0F;
        for (int c = 0; c < clip.channels(); ++c) {
            sum += clip.Sample(i, c);
        }
        // The mean of the channels keeps the level within that of the loudest one, but opposite
        // channels cancel: 0.5 and -0.5 give 0.
        signal.samples[i] = sum / static_cast<float>(clip.channels());
    }
    return signal;
}

void RunRealTime(Runtime& runtime, float seconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    while (std::chrono::duration<float>(Clock::now() - start).count() < seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto now = Clock::now();
        // The tick gets the measured time, not the 10 ms asked for, since a sleep may last longer.
        // The ticks thus add up to the time that really passed.
        runtime.Tick(std::chrono::duration<double>(now - last).count());
        last = now;
    }
}

Signal Record(Runtime& runtime, const std::string& wavPath, float seconds,
              const std::function<void()>& setUp) {
    {
        // The block ends the device's life before the file is loaded, so the recording is closed
        // by the time it is read.
        AudioDevice device;
        EXPECT_TRUE(device.hasSound()) << "the wave writer did not open";
        // Called once the device exists, so what it starts is heard from the beginning of the
        // recording.
        setUp();
        RunRealTime(runtime, seconds);
    }
    const AudioClipResult recorded = AudioClip::LoadWav(wavPath);
    EXPECT_TRUE(recorded) << recorded.error;
    // A failed load has already been reported as a test failure; the empty signal lets the caller
    // carry on without a null clip.
    return recorded ? ToSignal(*recorded.clip) : Signal{};
}

float Rms(std::span<const float> samples) {
    // Summed in double, because many small squares added in a float would lose precision over a
    // long window.
    double sum = 0.0;
    for (const float value : samples) {
        sum += static_cast<double>(value) * value;
    }
    return samples.empty()
               ? 0.0F
               : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

float Peak(std::span<const float> samples) {
    float peak = 0.0F;
    for (const float value : samples) {
        peak = std::max(peak, std::abs(value));
    }
    return peak;
}

std::size_t Onset(std::span<const float> samples, float threshold) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > threshold) {
            return i;
        }
    }
    // The length itself means that no sample was louder than the threshold, so callers must check
    // before using it as an index.
    return samples.size();
}

float DominantFrequency(std::span<const float> samples, int frequency, float lowHz, float highHz) {
    // Goertzel at every whole hertz: slow in theory, a blink for the short windows tests use.
    float best = lowHz;
    // Below any real power, so the first candidate is taken even for silence, and an empty or
    // silent window returns `lowHz`.
    double bestPower = -1.0;
    for (float hz = lowHz; hz <= highHz; hz += 1.0F) {
        // Depends on the candidate alone, so it is computed once per frequency and not for each
        // sample.
        const double coefficient = 2.0 * std::cos(2.0 * M_PI * hz / frequency);
        double previous = 0.0;
        double beforePrevious = 0.0;
        for (const float value : samples) {
            // Each step needs just the last two values, so one candidate costs a single pass
            // without storing anything.
            const double current = value + coefficient * previous - beforePrevious;
            beforePrevious = previous;
            previous = current;
        }
        const double power = previous * previous + beforePrevious * beforePrevious -
                             coefficient * previous * beforePrevious;
        // Strictly greater, so among equal powers the lowest frequency wins.
        if (power > bestPower) {
            bestPower = power;
            best = hz;
        }
    }
    return best;
}

std::shared_ptr<const AudioClip> SineClip(float hz, float seconds, float amplitude) {
    const int rate = 44100;
    // The fraction is cut off: 0.05 s gives 2205 samples.
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The phase is computed in double from the index, so no rounding error builds up along the
        // clip.
        samples[i] = amplitude *
                     static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
    }
    return AudioClip::FromFloat("Sine", 1, rate, std::move(samples)).clip;
}

}  // namespace velmora::testing
