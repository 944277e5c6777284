// Test support for audio: choosing OpenAL Soft's backend for the test process (the null output,
// or the wave writer that records what is played to a WAV file), recording a stretch of the
// game into a signal, and measuring it (RMS, peak, onset, dominant frequency).
#pragma once

#include <cstddef>  // std::size_t
#include <functional>
#include <memory>  // std::shared_ptr
#include <span>
#include <string>
#include <vector>

namespace velmora {
class AudioClip;
class Runtime;
}  // namespace velmora

namespace velmora::testing {

// OpenAL Soft reads its backend once per process, at its first call: these must run before.
void UseNullAudioBackend();
// Returns the WAV file the wave writer records into (in a fresh temporary folder).
std::string UseWaveAudioBackend();

// A mono signal: the channels of a recording averaged.
struct Signal {
    std::vector<float> samples;
    int frequency = 0;

    // Whole samples in `seconds`.
    std::size_t Frames(float seconds) const;
    std::span<const float> Window(float fromSeconds, float seconds) const;
};

Signal ToSignal(const AudioClip& clip);

// Opens a device (recording into `wavPath`), runs `setUp`, then ticks `runtime` in real time for
// `seconds` and closes the device, which completes the file; returns what was recorded.
Signal Record(Runtime& runtime, const std::string& wavPath, float seconds,
              const std::function<void()>& setUp);
// Ticks `runtime` with the real time that passes, for about `seconds` of wall-clock time.
void RunRealTime(Runtime& runtime, float seconds);

float Rms(std::span<const float> samples);
float Peak(std::span<const float> samples);
// The first sample louder than `threshold`, or samples.size() when there is none.
std::size_t Onset(std::span<const float> samples, float threshold);
// The frequency, in 1 Hz steps between lowHz and highHz, where the spectrum is strongest.
float DominantFrequency(std::span<const float> samples, int frequency, float lowHz, float highHz);

// A mono float clip of a sine at `hz`.
std::shared_ptr<const AudioClip> SineClip(float hz, float seconds, float amplitude = 0.5F);

}  // namespace velmora::testing
