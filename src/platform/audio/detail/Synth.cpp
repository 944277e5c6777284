// The signal toolkit of SoundSynth: noise, filters, envelopes and simple instruments.
#include "platform/audio/detail/Synth.h"

#include <algorithm>  // std::clamp, std::max
#include <cmath>      // std::sin, std::cos, std::exp, std::log, std::lround
#include <utility>    // std::move

#include "platform/audio/AudioClip.h"

namespace velmora::detail::synth {

// Builds sounds by adding tones and filtered noise into mono float buffers, which ToClip finally
// turns into 16-bit samples. The Add functions mix onto what is already there and stop at the
// buffer's end, so a caller sizes the buffer first, for instance with Silence. Overlapping sounds
// sum and may pass 1, which Normalize can bring back before the conversion clamps it. Seconds
// become sample counts through Frames, which rounds to the nearest sample and takes a negative
// time as 0.
std::size_t Frames(float seconds) {
    return static_cast<std::size_t>(std::lround(std::max(seconds, 0.0F) * RATE));
}

Buffer Silence(float seconds) {
    return Buffer(Frames(seconds), 0.0F);
}

float Noise::Next() {
    // xorshift32: cheap, and identical on every platform.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The state is never 0, since the constructor replaces a zero seed and these steps map only 0
    // to 0. Seed 1 gives the state 270369, which scales to about -0.99987.
    return static_cast<float>(state_) / 2147483648.0F - 1.0F;
}

namespace {

struct Coefficients {
    float cosine;
    float alpha;
};

Coefficients Design(float hz, float q) {
    // The upper limit of 19845 Hz stays below half the sample rate, where the designs stop
    // working, and the floor under q keeps the division finite.
    const float w = TAU * std::clamp(hz, 10.0F, RATE * 0.45F) / RATE;
    return {std::cos(w), std::sin(w) / (2.0F * std::max(q, 0.05F))};
}

}  // namespace

Biquad Biquad::LowPass(float hz, float q) {
    const Coefficients c = Design(hz, q);
    const float a0 = 1.0F + c.alpha;
    Biquad f;
    // Dividing by a0 here spares Process a division per sample. The gain at 0 Hz is (b0 + b1 + b2)
    // / (1 + a1 + a2) = 1, so slow signals pass unchanged.
    f.b0_ = (1.0F - c.cosine) / 2.0F / a0;
    f.b1_ = (1.0F - c.cosine) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.0F * c.cosine / a0;
    f.a2_ = (1.0F - c.alpha) / a0;
    return f;
}

Biquad Biquad::HighPass(float hz, float q) {
    const Coefficients c = Design(hz, q);
    const float a0 = 1.0F + c.alpha;
    Biquad f;
    // The three b coefficients sum to 0, which removes any constant offset from the signal.
    f.b0_ = (1.0F + c.cosine) / 2.0F / a0;
    f.b1_ = -(1.0F + c.cosine) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.0F * c.cosine / a0;
    f.a2_ = (1.0F - c.alpha) / a0;
    return f;
}

Biquad Biquad::BandPass(float hz, float q) {
    const Coefficients c = Design(hz, q);
    const float a0 = 1.0F + c.alpha;
    Biquad f;
    f.b0_ = c.alpha / a0;
    f.b1_ = 0.0F;
    f.b2_ = -c.alpha / a0;
    f.a1_ = -2.0F * c.cosine / a0;
    f.a2_ = (1.0F - c.alpha) / a0;
    return f;
}

float Biquad::Process(float x) {
    const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value moves on before the newer one replaces it; in the other order both history
    // slots would hold the same sample.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

void Biquad::Retune(const Biquad& design) {
    // Assigning the whole filter would also clear its history and put a step into the sound.
    b0_ = design.b0_;
    b1_ = design.b1_;
    b2_ = design.b2_;
    a1_ = design.a1_;
    a2_ = design.a2_;
}

float Envelope(float t, float attack, float decay) {
    if (t < 0.0F) {
        return 0.0F;
    }
    // With an attack of 0 this branch is not taken, so nothing divides by 0. With attack 0.002 and
    // decay 0.1, t = 0.001 gives 0.5 and t = 0.102 gives about 0.37.
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-(t - attack) / decay);
}

void AddBlip(Buffer& out, float start, float length, float hz, float endHz, float amplitude,
             float decay) {
    const std::size_t first = Frames(start);
    const std::size_t count = Frames(length);
    // Chosen so that hz * exp(glide * length) equals endHz; both frequencies must be positive.
    // From 440 to 880 Hz in 0.1 s it is about 6.93, and halfway the tone is at 622 Hz.
    const float glide = std::log(endHz / hz) / length;
    double phase = 0.0;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        // The phase is summed sample by sample because the frequency keeps changing; sin(TAU * f *
        // t) with the momentary f would give the wrong pitch.
        phase += static_cast<double>(TAU * hz * std::exp(glide * t) / RATE);
        // The last 5 ms fade out, so a blip cut by its length ends without a click.
        const float tail = std::clamp((length - t) / 0.005F, 0.0F, 1.0F);
        out[first + i] +=
            amplitude * Envelope(t, 0.002F, decay) * tail * static_cast<float>(std::sin(phase));
    }
}

void AddBell(Buffer& out, float start, float hz, float amplitude, float decay) {
    struct Partial {
        float ratio;
        float level;
        float life;
    };
    static constexpr Partial PARTIALS[] = {
        {1.0F, 1.0F, 1.0F}, {2.76F, 0.45F, 0.55F}, {5.40F, 0.22F, 0.3F}, {8.93F, 0.1F, 0.18F}};
    const std::size_t first = Frames(start);
    for (const Partial& partial : PARTIALS) {
        const float f = hz * partial.ratio;
        // A partial this high would fold back as a false tone. At 3000 Hz the last one, 26790 Hz,
        // is left out, while 16200 Hz stays.
        if (f > RATE * 0.45F) {
            continue;
        }
        const float life = decay * partial.life;
        // After seven time constants the level is down to about 0.0009, so the cut is not heard.
        const std::size_t count = Frames(life * 7.0F);
        for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
            const float t = static_cast<float>(i) / RATE;
            out[first + i] +=
                amplitude * partial.level * Envelope(t, 0.001F, life) * std::sin(TAU * f * t);
        }
    }
}

void AddBrass(Buffer& out, float start, float length, float hz, float amplitude) {
    const std::size_t first = Frames(start);
    // The extra 0.12 s holds the release: three time constants of 0.04 s, down to about 5 percent.
    const std::size_t count = Frames(length + 0.12F);
    // Harmonics stop at 17640 Hz to keep the sawtooth free of aliasing: 440 Hz gets 40 of them,
    // and a very high note still gets its fundamental.
    const int harmonics = std::max(1, static_cast<int>(RATE * 0.4F / hz));
    std::vector<float> logK(static_cast<std::size_t>(harmonics) + 1);
    std::vector<float> sawWeight(logK.size());
    for (int k = 1; k <= harmonics; ++k) {
        logK[static_cast<std::size_t>(k)] = std::log(static_cast<float>(k));
        sawWeight[static_cast<std::size_t>(k)] = 1.0F / static_cast<float>(k);
    }
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        // Brightness opens over the first 60 ms; a gentle vibrato sets in after 200 ms.
        const float open = std::clamp(t / 0.06F, 0.15F, 1.0F);
        const float vibrato = t > 0.2F ? 0.004F * std::sin(TAU * 5.5F * t) : 0.0F;
        const float phase = TAU * hz * t * (1.0F + vibrato);
        // sin(k x) by the Chebyshev recurrence: one sine and one cosine per sample, not per
        // harmonic.
        const float twoCos = 2.0F * std::cos(phase);
        // Harmonic k is weighted by k to this power: about -2.3 at the dull start, -1 once fully
        // open. From then on the ready table of 1 / k replaces the costly exp.
        const float exponent = -1.0F - 1.5F * (1.0F - open);
        float previous = 0.0F;
        float current = std::sin(phase);
        float value = 0.0F;
        for (int k = 1; k <= harmonics; ++k) {
            const auto at = static_cast<std::size_t>(k);
            value += (open < 1.0F ? std::exp(exponent * logK[at]) : sawWeight[at]) * current;
            const float next = twoCos * current - previous;
            previous = current;
            current = next;
        }
        const float level =
            t < 0.03F ? t / 0.03F : (t < length ? 1.0F : std::exp(-(t - length) / 0.04F));
        out[first + i] += amplitude * 0.5F * level * value;
    }
}

void AddNoiseBurst(Buffer& out, Noise& noise, float start, float length, float hz, float q,
                   float amplitude, float attack, float decay) {
    Biquad filter = Biquad::BandPass(hz, q);
    const std::size_t first = Frames(start);
    const std::size_t count = Frames(length);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        out[first + i] += amplitude * Envelope(t, attack, decay) * filter.Process(noise.Next());
    }
}

void Normalize(Buffer& buffer, float peak) {
    float largest = 0.0F;
    for (const float value : buffer) {
        largest = std::max(largest, std::abs(value));
    }
    if (largest <= 0.0F) {
        return;
    }
    const float scale = peak / largest;
    for (float& value : buffer) {
        value *= scale;
    }
}

void FadeEdges(Buffer& buffer, float seconds) {
    // Half the buffer is the limit, so the two fades never overlap in a very short sound.
    const std::size_t count = std::min(Frames(seconds), buffer.size() / 2);
    for (std::size_t i = 0; i < count; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(count);
        buffer[i] *= k;
        buffer[buffer.size() - 1 - i] *= k;
    }
}

Buffer FilterLoop(const Buffer& loop, Biquad filter) {
    // This pass only fills the filter's history with the end of the loop; the filter is a copy, so
    // the caller's own state is untouched.
    for (const float value : loop) {
        filter.Process(value);
    }
    Buffer out(loop.size());
    for (std::size_t i = 0; i < loop.size(); ++i) {
        out[i] = filter.Process(loop[i]);
    }
    return out;
}

std::shared_ptr<const AudioClip> ToClip(std::string name, const Buffer& buffer) {
    std::vector<std::int16_t> pcm(buffer.size());
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        // Clamping comes first because a larger value would not fit 16 bits: 1.5 becomes 32767 and
        // -1 becomes -32767.
        pcm[i] =
            static_cast<std::int16_t>(std::lround(std::clamp(buffer[i], -1.0F, 1.0F) * 32767.0F));
    }
    return AudioClip::FromPcm16(std::move(name), 1, RATE, std::move(pcm)).clip;
}

}  // namespace velmora::detail::synth
