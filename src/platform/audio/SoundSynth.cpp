// SoundSynth: the catalogue of synthesised clips, the interface sounds, and registration.
#include "platform/audio/SoundSynth.h"

#include <algorithm>  // std::clamp
#include <cmath>      // std::pow, std::sin, std::tanh
#include <string>
#include <utility>  // std::move

#include "platform/audio/AudioClip.h"
#include "platform/audio/detail/CarSounds.h"
#include "platform/audio/detail/Synth.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"

namespace velmora {

namespace {

using detail::synth::Buffer;

// Notes of the chimes and the fanfare, in Hz.
constexpr float G4 = 392.00F;
constexpr float C5 = 523.25F;
constexpr float E5 = 659.25F;
constexpr float G5 = 783.99F;
constexpr float A5 = 880.00F;
constexpr float C6 = 1046.50F;
constexpr float E6 = 1318.51F;
constexpr float G6 = 1567.98F;
constexpr float C7 = 2093.00F;
constexpr float E7 = 2637.02F;

// This list and the table in Synthesise are kept separately. A path added only here makes
// RegisterAll log a warning and skip it; one added only there can be made on request but is not
// registered by RegisterAll. Engine layers are listed by index, so a further layer needs its own
// two entries.
constexpr SoundSynth::Entry CATALOGUE[] = {
    {SoundSynth::CLICK, false},
    {SoundSynth::POINTER_DOWN, false},
    {SoundSynth::POINTER_UP, false},
    {SoundSynth::BACK, false},
    {SoundSynth::CANCEL, false},
    {SoundSynth::OPTION, false},
    {SoundSynth::STORE_CHIME, false},
    {SoundSynth::RESULT_FANFARE, false},
    {SoundSynth::NEAR_MISS, false},
    {SoundSynth::CASH_REGISTER, false},
    {SoundSynth::CHAT_BLIP, false},
    {SoundSynth::HORN, true},
    {SoundSynth::INDICATOR_TICK, false},
    {SoundSynth::INDICATOR_TOCK, false},
    {SoundSynth::TYRE_SCREECH, true},
    {SoundSynth::COLLISION_THUMP, false},
    {SoundSynth::DOOR_CLUNK, false},
    {SoundSynth::GEAR_CLUNK, false},
    {SoundSynth::ENGINE_LAYERS[0].onLoadPath, true},
    {SoundSynth::ENGINE_LAYERS[0].offLoadPath, true},
    {SoundSynth::ENGINE_LAYERS[1].onLoadPath, true},
    {SoundSynth::ENGINE_LAYERS[1].offLoadPath, true},
    {SoundSynth::ENGINE_LAYERS[2].onLoadPath, true},
    {SoundSynth::ENGINE_LAYERS[2].offLoadPath, true},
};

Buffer Click() {
    Buffer out = detail::synth::Silence(0.045F);
    detail::synth::Noise noise(3U);
    detail::synth::AddBlip(out, 0.0F, 0.045F, 1800.0F, 1500.0F, 1.0F, 0.012F);
    detail::synth::AddNoiseBurst(out, noise, 0.0F, 0.006F, 5000.0F, 1.0F, 0.4F, 0.0003F, 0.0015F);
    // The parts are summed first and the level is set once at the end, so the strengths given
    // above matter only relative to each other.
    detail::synth::Normalize(out, 0.7F);
    return out;
}

// The direction of the glide tells the two pointer sounds apart: Synthesise passes 1100 to 900 Hz
// for down and 1400 to 1600 Hz for up.
Buffer Pointer(float hz, float endHz) {
    Buffer out = detail::synth::Silence(0.035F);
    detail::synth::AddBlip(out, 0.0F, 0.035F, hz, endHz, 1.0F, 0.01F);
    detail::synth::Normalize(out, 0.5F);
    return out;
}

// Two short tones: falling for back, rising for an option.
Buffer TwoTone(float first, float second) {
    Buffer out = detail::synth::Silence(0.16F);
    detail::synth::AddBlip(out, 0.0F, 0.07F, first, first, 1.0F, 0.025F);
    // Starts at 0.06 s, 10 ms before the first tone ends, so the two join without a gap. It ends
    // at 0.15 s, inside the 0.16 s buffer.
    detail::synth::AddBlip(out, 0.06F, 0.09F, second, second, 1.0F, 0.03F);
    detail::synth::Normalize(out, 0.6F);
    return out;
}

// A dull falling buzz that says "no".
Buffer Cancel() {
    Buffer out = detail::synth::Silence(0.14F);
    detail::synth::Biquad soften = detail::synth::Biquad::LowPass(2000.0F, 0.7F);
    // The phase is summed sample by sample because the frequency keeps changing; sin(TAU * hz * t)
    // with a moving hz would bend the glide. A double keeps rounding errors small in the running
    // sum.
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / detail::synth::RATE;
        // Falls by equal ratios in equal times: 330 Hz at the start, about 269 Hz at 0.07 s and
        // close to 220 Hz at the end.
        const float hz = 330.0F * std::pow(220.0F / 330.0F, t / 0.14F);
        phase += static_cast<double>(detail::synth::TAU * hz / detail::synth::RATE);
        // tanh flattens the sine's peaks to about 0.96 and so adds odd harmonics, which make the
        // buzz; the low-pass filter then takes off the harshest of them.
        const float tone = std::tanh(2.0F * static_cast<float>(std::sin(phase)));
        out[i] = detail::synth::Envelope(t, 0.003F, 0.04F) * soften.Process(tone);
    }
    detail::synth::Normalize(out, 0.6F);
    detail::synth::FadeEdges(out, 0.003F);
    return out;
}

Buffer StoreChime() {
    Buffer out = detail::synth::Silence(1.1F);
    const float notes[] = {C6, E6, G6, C7};
    // The bells start at 0, 0.07, 0.14 and 0.21 s and ring into each other as a rising C major
    // chord. The last one still has 0.89 s of buffer to die away in.
    for (int i = 0; i < 4; ++i) {
        detail::synth::AddBell(out, 0.07F * static_cast<float>(i), notes[i], 1.0F, 0.35F);
    }
    detail::synth::Normalize(out, 0.7F);
    detail::synth::FadeEdges(out, 0.002F);
    return out;
}

Buffer ResultFanfare() {
    Buffer out = detail::synth::Silence(1.5F);
    // The three pickup notes last 0.11 s each and start 0.13 s apart, which leaves a gap of 0.02 s
    // so that they sound tongued rather than joined.
    detail::synth::AddBrass(out, 0.0F, 0.11F, G4, 0.8F);
    detail::synth::AddBrass(out, 0.13F, 0.11F, C5, 0.8F);
    detail::synth::AddBrass(out, 0.26F, 0.11F, E5, 0.8F);
    // The closing chord, held.
    for (const float note : {C5, E5, G5}) {
        // The chord follows at the same spacing, 0.39 s, and is held to 1.24 s, leaving 0.26 s of
        // the buffer after it. Each note is weaker than the pickup notes because three of them add
        // up.
        detail::synth::AddBrass(out, 0.39F, 0.85F, note, 0.6F);
    }
    detail::synth::Normalize(out, 0.75F);
    detail::synth::FadeEdges(out, 0.003F);
    return out;
}

// Air rushing past: noise through a band that sweeps up as the car passes and falls away after.
Buffer NearMiss() {
    Buffer out = detail::synth::Silence(0.65F);
    detail::synth::Noise noise(59U);
    detail::synth::Biquad band = detail::synth::Biquad::BandPass(300.0F, 1.2F);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / detail::synth::RATE;
        const float k = t / 0.65F;
        // The centre rises from 300 to 2500 Hz in the first 40 percent, up to 0.26 s, then falls
        // towards 600 Hz. Both branches give 2500 Hz at k = 0.4, so the sweep has no jump there.
        // Halfway up, at k = 0.2, it is about 866 Hz.
        const float centre = k < 0.4F ? 300.0F * std::pow(2500.0F / 300.0F, k / 0.4F)
                                      : 2500.0F * std::pow(600.0F / 2500.0F, (k - 0.4F) / 0.6F);
        // Retuned every 64 samples: often enough for a smooth sweep, keeping the filter's state.
        if (i % 64 == 0) {
            band.Retune(detail::synth::Biquad::BandPass(centre, 1.2F));
        }
        // This is sin² of half a turn: 0 at the start, 1 at k = 0.5 and nearly 0 at the last
        // sample. The ends are therefore already quiet, and the sound needs no separate edge fade.
        const float swell = std::pow(std::sin(detail::synth::TAU * 0.5F * k), 2.0F);
        out[i] = swell * band.Process(noise.Next());
    }
    detail::synth::Normalize(out, 0.7F);
    return out;
}

// "Cha": the drawer's mechanism, twice; "ching": the bell.
Buffer CashRegister() {
    Buffer out = detail::synth::Silence(1.1F);
    detail::synth::Noise noise(71U);
    // The two strikes are 90 ms apart, each made of a bright burst at 3000 Hz and a duller, weaker
    // one at 800 Hz. The second strike is over at 0.15 s, just before the bell enters at 0.16 s.
    for (const float at : {0.0F, 0.09F}) {
        detail::synth::AddNoiseBurst(out, noise, at, 0.06F, 3000.0F, 1.5F, 0.9F, 0.001F, 0.012F);
        detail::synth::AddNoiseBurst(out, noise, at, 0.05F, 800.0F, 2.0F, 0.6F, 0.001F, 0.01F);
    }
    detail::synth::AddBell(out, 0.16F, E7, 0.8F, 0.6F);
    // A second bell a few hertz off makes the ring shimmer.
    detail::synth::AddBell(out, 0.16F, E7 * 1.335F, 0.45F, 0.5F);
    detail::synth::Normalize(out, 0.75F);
    detail::synth::FadeEdges(out, 0.002F);
    return out;
}

Buffer ChatBlip() {
    Buffer out = detail::synth::Silence(0.13F);
    detail::synth::AddBlip(out, 0.0F, 0.055F, A5, A5, 1.0F, 0.03F);
    // Each note carries a faint octave at a fifth of its strength, with a shorter decay, so the
    // start is bright and the rest mellow.
    detail::synth::AddBlip(out, 0.0F, 0.055F, 2.0F * A5, 2.0F * A5, 0.2F, 0.02F);
    // The second note begins 5 ms after the first one ends and runs to 0.13 s, exactly the length
    // of the buffer; a longer note needs a longer buffer.
    detail::synth::AddBlip(out, 0.06F, 0.07F, E6, E6, 1.0F, 0.035F);
    detail::synth::AddBlip(out, 0.06F, 0.07F, 2.0F * E6, 2.0F * E6, 0.2F, 0.025F);
    detail::synth::Normalize(out, 0.55F);
    return out;
}

// The buffer of a catalogue path; false for another path.
bool Synthesise(std::string_view path, Buffer& out) {
    using Maker = Buffer (*)();
    struct Plain {
        std::string_view path;
        Maker make;
    };
    // Lambdas without captures convert to the plain function pointer, so makers that need
    // arguments can share the table with those that take none.
    static constexpr Plain PLAIN[] = {
        {SoundSynth::CLICK, Click},
        {SoundSynth::POINTER_DOWN, [] { return Pointer(1100.0F, 900.0F); }},
        {SoundSynth::POINTER_UP, [] { return Pointer(1400.0F, 1600.0F); }},
        {SoundSynth::BACK, [] { return TwoTone(A5, E5); }},
        {SoundSynth::CANCEL, Cancel},
        {SoundSynth::OPTION, [] { return TwoTone(E5, C6 * 0.95F); }},
        {SoundSynth::STORE_CHIME, StoreChime},
        {SoundSynth::RESULT_FANFARE, ResultFanfare},
        {SoundSynth::NEAR_MISS, NearMiss},
        {SoundSynth::CASH_REGISTER, CashRegister},
        {SoundSynth::CHAT_BLIP, ChatBlip},
        {SoundSynth::HORN, detail::synth::Horn},
        {SoundSynth::INDICATOR_TICK, detail::synth::IndicatorTick},
        {SoundSynth::INDICATOR_TOCK, detail::synth::IndicatorTock},
        {SoundSynth::TYRE_SCREECH, detail::synth::TyreScreech},
        {SoundSynth::COLLISION_THUMP, detail::synth::CollisionThump},
        {SoundSynth::DOOR_CLUNK, detail::synth::DoorClunk},
        {SoundSynth::GEAR_CLUNK, detail::synth::GearClunk},
    };
    for (const Plain& entry : PLAIN) {
        if (entry.path == path) {
            out = entry.make();
            return true;
        }
    }
    // Engine paths are matched against the layers themselves, so a changed path or speed in
    // ENGINE_LAYERS is picked up here without an edit. The loaded path is made at load 1 and the
    // coasting one at load 0.
    for (const SoundSynth::EngineLayer& layer : SoundSynth::ENGINE_LAYERS) {
        if (layer.onLoadPath == path || layer.offLoadPath == path) {
            out = detail::synth::EngineLoop(layer.revolutions,
                                            layer.onLoadPath == path ? 1.0F : 0.0F);
            return true;
        }
    }
    // `out` has not been touched at this point, so the caller must go by the return value and not
    // by the buffer.
    return false;
}

}  // namespace

std::span<const SoundSynth::Entry> SoundSynth::Catalogue() {
    return CATALOGUE;
}

// Nothing is cached: each call synthesises the sound again. Callers that want to share a clip
// register the result, as RegisterAll does.
std::shared_ptr<const AudioClip> SoundSynth::Make(std::string_view path) {
    Buffer buffer;
    if (!Synthesise(path, buffer)) {
        Log::Warning("SoundSynth | Make | no sound is made for \"" + std::string(path) + "\"");
        return nullptr;
    }
    return detail::synth::ToClip(std::string(path), buffer);
}

// Makes a loop for any speed and load, outside the catalogue and without registering it. The name
// drops the fraction, so 3250.7 gives "Engine 3250 rpm", and it leaves out the load; different
// loops can therefore carry the same name.
std::shared_ptr<const AudioClip> SoundSynth::EngineLoop(float revolutions, float load) {
    return detail::synth::ToClip(
        "Engine " + std::to_string(static_cast<int>(revolutions)) + " rpm",
        detail::synth::EngineLoop(revolutions, std::clamp(load, 0.0F, 1.0F)));
}

void SoundSynth::RegisterAll() {
    for (const Entry& entry : CATALOGUE) {
        // A path that cannot be made is skipped, Make having logged it, and the rest are still
        // registered. Running this early moves the cost of synthesis up front, since EngineSound
        // then finds its loops in the registry.
        if (std::shared_ptr<const AudioClip> clip = Make(entry.path)) {
            Resources::Register<AudioClip>(std::string(entry.path), std::move(clip));
        }
    }
}

}  // namespace velmora
