// Internal: the small signal toolkit SoundSynth builds its clips with: a deterministic noise
// source, biquad filters, envelopes, tones and bells written into mono float buffers, and the
// conversion of a buffer into a 16-bit clip.
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // std::uint32_t
#include <memory>   // std::shared_ptr
#include <string>
#include <vector>

namespace velmora {
class AudioClip;
}  // namespace velmora

namespace velmora::detail::synth {

inline constexpr int RATE = 44100;
inline constexpr float TAU = 6.28318530717958647692F;

using Buffer = std::vector<float>;

std::size_t Frames(float seconds);
Buffer Silence(float seconds);

// White noise in [-1, 1]; the same seed gives the same sounds on every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 1U) {}
    float Next();

private:
    std::uint32_t state_;
};

// A second-order filter (the usual audio-cookbook designs), direct form I.
class Biquad {
public:
    static Biquad LowPass(float hz, float q);
    static Biquad HighPass(float hz, float q);
    // Unit gain at the centre.
    static Biquad BandPass(float hz, float q);
    float Process(float x);
    // Takes the coefficients of `design` and keeps this filter's state, for sweeps.
    void Retune(const Biquad& design);

private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// 0 for t < 0; a linear rise over `attack` seconds, then an exponential fall with time constant
// `decay`.
float Envelope(float t, float attack, float decay);

// A sine that glides exponentially from `hz` to `endHz` over `length` seconds, with a 2 ms rise
// and an exponential decay, added at `start`.
void AddBlip(Buffer& out, float start, float length, float hz, float endHz, float amplitude,
             float decay);
// A struck bell: a few inharmonic partials, the higher ones dying sooner.
void AddBell(Buffer& out, float start, float hz, float amplitude, float decay);
// A brassy note: a band-limited sawtooth whose brightness opens during the attack.
void AddBrass(Buffer& out, float start, float length, float hz, float amplitude);
// Noise through a band-pass at `hz`, shaped by Envelope(attack, decay), added at `start`.
void AddNoiseBurst(Buffer& out, Noise& noise, float start, float length, float hz, float q,
                   float amplitude, float attack, float decay);

// Scales the buffer so that its largest magnitude is `peak` (a silent buffer stays silent).
void Normalize(Buffer& buffer, float peak);
// Short fades at both ends so a one-shot sound starts and stops without a click.
void FadeEdges(Buffer& buffer, float seconds);
// Runs a filter over one period of a loop twice and keeps the second pass, so the filtered loop
// joins its own start without a step.
Buffer FilterLoop(const Buffer& loop, Biquad filter);

std::shared_ptr<const AudioClip> ToClip(std::string name, const Buffer& buffer);

}  // namespace velmora::detail::synth
