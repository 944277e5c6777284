// The car sounds of SoundSynth: engine layers built from the engine's firing harmonics and
// combustion noise, a two-tone horn, the indicator relay, tyre screech and the impacts.
#include <algorithm>  // std::min
#include <cmath>      // std::sin, std::cos, std::tanh, std::pow, std::fmod

#include "platform/audio/SoundSynth.h"
#include "platform/audio/detail/CarSounds.h"

namespace velmora::detail::synth {

namespace {

// The highest harmonic an engine layer carries; pitching a layer up by 2.5 still stays far below
// the Nyquist limit.
constexpr float ENGINE_TOP_HZ = 5000.0F;

// Broad resonances of an exhaust and intake: the lift a harmonic at `hz` gets.
float ExhaustResonance(float hz) {
    const auto bump = [hz](float centre, float width) {
        const float d = (hz - centre) / width;
        return std::exp(-d * d);
    };
    return 1.0F + 0.6F * bump(350.0F, 150.0F) + 0.35F * bump(1200.0F, 400.0F);
}

}  // namespace

Buffer EngineLoop(float revolutions, float load) {
    const float rev = std::max(revolutions, 60.0F) / 60.0F;
    const float firing = rev * SoundSynth::ENGINE_FIRINGS_PER_REVOLUTION;
    Buffer out = Silence(1.0F);

    // The harmonic part repeats every revolution; when a revolution is a whole number of samples,
    // one period is computed and tiled.
    const float periodFrames = RATE / rev;
    const bool tiled = std::fmod(periodFrames, 1.0F) == 0.0F;
    const std::size_t computed = tiled ? static_cast<std::size_t>(periodFrames) : out.size();

    // Orders of the revolution: even ones are the firing harmonics, odd ones the half orders that
    // make an engine rumble rather than hum. The firing fundamental is the strongest.
    const int orders = std::max(2, static_cast<int>(ENGINE_TOP_HZ / rev));
    const float brightness = 1.3F - 0.55F * load;
    // Every layer gives each order the same phase. Played together at pitches proportional to
    // their revolutions, the layers then stay in phase and cross-fade without cancelling.
    Noise phases(7919U);
    for (int k = 1; k <= orders; ++k) {
        const float hz = rev * static_cast<float>(k);
        float level;
        if (k % 2 == 0) {
            const float m = 0.5F * static_cast<float>(k);
            level = k == 2 ? 1.0F
                           : std::min(0.7F, 0.5F * std::pow(m, -brightness) * ExhaustResonance(hz));
        } else {
            level = 0.12F * (1.0F + 0.5F * load) * std::pow(static_cast<float>(k), -0.8F);
        }
        const float phase = TAU * phases.Next();
        const float step = TAU * hz / RATE;
        for (std::size_t i = 0; i < computed; ++i) {
            out[i] += level * std::sin(phase + step * static_cast<float>(i));
        }
    }
    for (std::size_t i = computed; i < out.size(); ++i) {
        out[i] = out[i % computed];
    }

    // Combustion noise, pulsed at the firing rate; louder and rougher under load.
    Noise noise(static_cast<std::uint32_t>(revolutions) + 17U);
    Buffer pulses(out.size());
    for (std::size_t i = 0; i < pulses.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        const float pulse = std::pow(0.5F + 0.5F * std::cos(TAU * firing * t), 4.0F);
        pulses[i] = pulse * noise.Next();
    }
    const Buffer rasp = FilterLoop(pulses, Biquad::BandPass(1500.0F, 0.8F));
    const float raspLevel = 0.25F + 0.5F * load;
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] += raspLevel * rasp[i];
    }
    Normalize(out, load > 0.5F ? 0.8F : 0.55F);
    return out;
}

Buffer Horn() {
    Buffer tones = Silence(1.0F);
    for (std::size_t i = 0; i < tones.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        // A driven sine is a square with rounded edges: the buzz of a horn's diaphragm.
        const float low = std::tanh(2.5F * std::sin(TAU * SoundSynth::HORN_LOW_HZ * t));
        const float high = std::tanh(2.5F * std::sin(TAU * SoundSynth::HORN_HIGH_HZ * t));
        tones[i] = 0.55F * low + 0.45F * high;
    }
    // The trumpet of the horn lifts the upper harmonics into a nasal bray.
    const Buffer nasal = FilterLoop(tones, Biquad::BandPass(2400.0F, 1.5F));
    Buffer out(tones.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = 0.75F * tones[i] + 0.9F * nasal[i];
    }
    Normalize(out, 0.8F);
    return out;
}

Buffer IndicatorTick() {
    Buffer out = Silence(0.05F);
    Noise noise(31U);
    AddNoiseBurst(out, noise, 0.0F, 0.05F, 3200.0F, 3.0F, 1.0F, 0.0005F, 0.004F);
    AddBlip(out, 0.0F, 0.03F, 2400.0F, 2300.0F, 0.5F, 0.005F);
    Normalize(out, 0.6F);
    return out;
}

Buffer IndicatorTock() {
    Buffer out = Silence(0.06F);
    Noise noise(37U);
    AddNoiseBurst(out, noise, 0.0F, 0.06F, 1600.0F, 3.0F, 1.0F, 0.0005F, 0.006F);
    AddBlip(out, 0.0F, 0.04F, 1200.0F, 1100.0F, 0.5F, 0.008F);
    Normalize(out, 0.6F);
    return out;
}

Buffer TyreScreech() {
    Noise noise(101U);
    Buffer raw = Silence(1.0F);
    for (float& value : raw) {
        value = noise.Next();
    }
    const Buffer squeal = FilterLoop(raw, Biquad::BandPass(2100.0F, 8.0F));
    const Buffer rough = FilterLoop(raw, Biquad::BandPass(800.0F, 0.9F));
    Buffer out(raw.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        // The rubber's tone wavers at 6 Hz around 1850 Hz; whole cycles of both fit the loop.
        const float tone = std::sin(TAU * 1850.0F * t + (40.0F / 6.0F) * std::sin(TAU * 6.0F * t));
        const float wobble = 1.0F + 0.3F * std::sin(TAU * 3.0F * t);
        out[i] = 3.0F * squeal[i] + 0.6F * rough[i] + 0.25F * wobble * tone;
    }
    Normalize(out, 0.7F);
    return out;
}

Buffer CollisionThump() {
    Buffer out = Silence(0.6F);
    Noise noise(211U);
    Biquad body = Biquad::LowPass(280.0F, 0.9F);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        out[i] += 2.0F * Envelope(t, 0.002F, 0.08F) * body.Process(noise.Next());
    }
    AddBlip(out, 0.0F, 0.5F, 70.0F, 45.0F, 0.9F, 0.12F);
    AddNoiseBurst(out, noise, 0.0F, 0.15F, 1200.0F, 1.2F, 0.5F, 0.001F, 0.03F);
    Normalize(out, 0.9F);
    FadeEdges(out, 0.002F);
    return out;
}

Buffer DoorClunk() {
    Buffer out = Silence(0.35F);
    Noise noise(307U);
    AddBlip(out, 0.0F, 0.3F, 90.0F, 60.0F, 1.0F, 0.06F);
    AddNoiseBurst(out, noise, 0.0F, 0.1F, 400.0F, 1.0F, 0.8F, 0.001F, 0.025F);
    // The latch catches a moment after the door meets the frame.
    AddNoiseBurst(out, noise, 0.015F, 0.05F, 2500.0F, 4.0F, 0.7F, 0.0005F, 0.008F);
    AddNoiseBurst(out, noise, 0.045F, 0.05F, 1800.0F, 5.0F, 0.25F, 0.0005F, 0.01F);
    Normalize(out, 0.85F);
    FadeEdges(out, 0.002F);
    return out;
}

Buffer GearClunk() {
    Buffer out = Silence(0.2F);
    Noise noise(401U);
    AddBlip(out, 0.0F, 0.15F, 140.0F, 110.0F, 0.8F, 0.03F);
    AddBlip(out, 0.0F, 0.08F, 1200.0F, 1180.0F, 0.35F, 0.015F);
    AddBlip(out, 0.0F, 0.06F, 2900.0F, 2880.0F, 0.2F, 0.01F);
    AddNoiseBurst(out, noise, 0.0F, 0.05F, 900.0F, 2.0F, 0.5F, 0.0005F, 0.01F);
    Normalize(out, 0.75F);
    FadeEdges(out, 0.002F);
    return out;
}

}  // namespace velmora::detail::synth
