// Audio clips: validation of PCM data, and the RIFF WAVE reader and writer.
#include "platform/audio/AudioClip.h"

#include <algorithm>  // std::min
#include <atomic>
#include <cstring>     // std::memcpy
#include <filesystem>  // std::filesystem::file_size
#include <fstream>
#include <iterator>      // std::istreambuf_iterator
#include <system_error>  // std::error_code
#include <utility>       // std::move

#include "platform/runtime/Log.h"

namespace velmora {

namespace {

constexpr int MAX_FREQUENCY = 384000;
// A WAV file is read whole into memory: a file beyond this (over five minutes of CD-quality
// stereo) is no sound of the game's but a wrong or broken file.
constexpr std::uintmax_t MAX_WAV_BYTES = std::uintmax_t{64} << 20;
constexpr std::uint16_t WAVE_FORMAT_PCM = 1;
constexpr std::uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr std::uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// Starts at 1, so 0 is not handed to the first clip; being atomic, it gives clips made on
// different threads different ids.
std::atomic<std::uint64_t> nextClipId{1};

// The caller must make sure that four bytes exist at `at`, since indexing a span is not
// range-checked.
std::uint32_t ReadU32(std::span<const std::byte> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t ReadU16(std::span<const std::byte> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint16_t>(bytes[at]) |
                                      static_cast<std::uint16_t>(bytes[at + 1]) << 8);
}

// Compares four letters and leaves out the literal's terminating zero. The caller guarantees four
// readable bytes.
bool TagIs(std::span<const std::byte> bytes, std::size_t at, const char (&tag)[5]) {
    return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// Returns an empty string for a valid shape, else the reason. The channel test must come first,
// because it keeps the remainder below from dividing by zero. Five values in stereo are refused;
// zero values pass, so an empty clip is valid.
std::string CheckShape(int channels, int frequency, std::size_t valueCount) {
    if (channels != 1 && channels != 2) {
        return std::to_string(channels) + " channels (only mono and stereo are supported)";
    }
    if (frequency < 1 || frequency > MAX_FREQUENCY) {
        return "a sample rate of " + std::to_string(frequency) + " Hz";
    }
    if (valueCount % static_cast<std::size_t>(channels) != 0) {
        return "a partial sample frame";
    }
    return {};
}

AudioClipResult Failure(const char* operation, const std::string& name, const std::string& why) {
    Log::Error(std::string("AudioClip | ") + operation + " | \"" + name + "\": " + why);
    return {nullptr, why};
}

// One value of `bits` at `at` (little endian, signed except 8-bit) as a float in [-1, 1].
float DecodeInteger(std::span<const std::byte> bytes, std::size_t at, int bits) {
    switch (bits) {
        case 8:
            // 8-bit samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 255
            // about 0.992.
            return (static_cast<float>(bytes[at]) - 128.0F) / 128.0F;
        case 24: {
            // The three bytes go into the upper 24 bits so that the sample's sign lands in the
            // sign bit; the shift back by 8 then extends it. Bytes FF FF FF give -256, then -1.
            std::int32_t value =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[at]) << 8 |
                                          static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
                                          static_cast<std::uint32_t>(bytes[at + 2]) << 24);
            return static_cast<float>(value >> 8) / 8388608.0F;
        }
        // Only 32-bit data gets here: ParseWav decodes 16 bits on its own path and refuses other
        // widths.
        default:
            return static_cast<float>(static_cast<std::int32_t>(ReadU32(bytes, at))) /
                   2147483648.0F;
    }
}

void PutU32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFFU));
    }
}

void PutU16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFFU));
    out.push_back(static_cast<char>(value >> 8));
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, SampleFormat format)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      format_(format),
      id_(nextClipId.fetch_add(1)) {}

AudioClipResult AudioClip::FromPcm16(std::string name, int channels, int frequency,
                                     std::vector<std::int16_t> samples) {
    if (const std::string why = CheckShape(channels, frequency, samples.size()); !why.empty()) {
        return Failure("FromPcm16", name, why);
    }
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<AudioClip> clip(
        new AudioClip(std::move(name), channels, frequency, SampleFormat::Int16));
    // Counted before the move below gives the values away. Six stereo values make three frames.
    clip->frames_ = samples.size() / static_cast<std::size_t>(channels);
    clip->pcm16_ = std::move(samples);
    return {std::move(clip), {}};
}

AudioClipResult AudioClip::FromFloat(std::string name, int channels, int frequency,
                                     std::vector<float> samples) {
    if (const std::string why = CheckShape(channels, frequency, samples.size()); !why.empty()) {
        return Failure("FromFloat", name, why);
    }
    std::shared_ptr<AudioClip> clip(
        new AudioClip(std::move(name), channels, frequency, SampleFormat::Float32));
    clip->frames_ = samples.size() / static_cast<std::size_t>(channels);
    clip->pcmFloat_ = std::move(samples);
    return {std::move(clip), {}};
}

float AudioClip::Sample(std::size_t frame, int channel) const {
    if (frame >= frames_ || channel < 0 || channel >= channels_) {
        return 0.0F;
    }
    // Frame 3, channel 1 of a stereo clip is value 3 * 2 + 1 = 7.
    const std::size_t at =
        frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel);
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just below 1.
    return format_ == SampleFormat::Int16 ? static_cast<float>(pcm16_[at]) / 32768.0F
                                          : pcmFloat_[at];
}

AudioClipResult AudioClip::LoadWav(const std::string& path) {
    std::error_code code;
    if (const std::uintmax_t bytes = std::filesystem::file_size(path, code);
        !code && bytes > MAX_WAV_BYTES) {
        return Failure("LoadWav", path,
                       std::to_string(bytes) + " bytes is beyond the limit of " +
                           std::to_string(MAX_WAV_BYTES) + " bytes");
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return Failure("LoadWav", path, "the file cannot be opened");
    }
    const std::string raw{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return ParseWav(std::as_bytes(std::span(raw.data(), raw.size())), path);
}

AudioClipResult AudioClip::ParseWav(std::span<const std::byte> bytes, std::string name) {
    // The overall size at offset 4 is not consulted; the chunk walk relies on the real byte count.
    if (bytes.size() < 12 || !TagIs(bytes, 0, "RIFF") || !TagIs(bytes, 8, "WAVE")) {
        return Failure("ParseWav", name, "not a RIFF WAVE file");
    }
    std::uint16_t formatTag = 0;
    int channels = 0;
    int frequency = 0;
    int bits = 0;
    bool haveFormat = false;
    std::span<const std::byte> data;
    bool haveData = false;
    // A chunk header takes 8 bytes, so a shorter tail is ignored. The condition also keeps `body`
    // within the buffer, which the subtraction below needs to avoid wrapping around.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t declared = ReadU32(bytes, at + 4);
        const std::size_t body = at + 8;
        // A writer that never finished leaves its sizes at 0 or too large: take what is there.
        const std::size_t size = std::min<std::size_t>(declared, bytes.size() - body);
        if (TagIs(bytes, at, "fmt ")) {
            if (size < 16) {
                return Failure("ParseWav", name,
                               "a format chunk of " + std::to_string(size) + " bytes");
            }
            formatTag = ReadU16(bytes, body);
            channels = ReadU16(bytes, body + 2);
            // A rate too large for an int turns negative here and is refused by CheckShape below.
            frequency = static_cast<int>(ReadU32(bytes, body + 4));
            // The byte rate and block size at offsets 8 to 13 are skipped; the frame size is
            // computed from channels and bits instead.
            bits = ReadU16(bytes, body + 14);
            if (formatTag == WAVE_FORMAT_EXTENSIBLE) {
                if (size < 40) {
                    return Failure("ParseWav", name,
                                   "an extensible format chunk without its sub-format");
                }
                // The sub-format GUID starts with the plain format tag.
                formatTag = ReadU16(bytes, body + 24);
            }
            haveFormat = true;
        } else if (TagIs(bytes, at, "data")) {
            haveData = true;
            // With no declared size the end of the samples is unknown, so the rest of the file is
            // taken and the walk stops. The format chunk must have come earlier in this case.
            if (declared == 0) {
                data = bytes.subspan(body);
                break;
            }
            // The walk goes on after a sized data chunk, so the format chunk may also follow it.
            data = bytes.subspan(body, size);
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1U);
    }
    if (!haveFormat || !haveData) {
        return Failure("ParseWav", name, haveFormat ? "no data chunk" : "no format chunk");
    }
    const bool integer =
        formatTag == WAVE_FORMAT_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floating = formatTag == WAVE_FORMAT_IEEE_FLOAT && bits == 32;
    if (!integer && !floating) {
        return Failure(
            "ParseWav", name,
            "format " + std::to_string(formatTag) + " with " + std::to_string(bits) + " bits");
    }
    // Must precede the division by `frameBytes`, which would be zero for zero channels. The value
    // count is not known yet, and 0 passes the partial-frame test.
    if (const std::string why = CheckShape(channels, frequency, 0); !why.empty()) {
        return Failure("ParseWav", name, why);
    }
    const std::size_t width = static_cast<std::size_t>(bits / 8);
    const std::size_t frameBytes = width * static_cast<std::size_t>(channels);
    // Dividing first drops an incomplete last frame: 10 bytes of 16-bit stereo hold 10 / 4 = 2
    // frames, hence 4 values. The factories therefore get whole frames only.
    const std::size_t values = data.size() / frameBytes * static_cast<std::size_t>(channels);
    if (integer && bits == 16) {
        std::vector<std::int16_t> samples(values);
        for (std::size_t i = 0; i < values; ++i) {
            samples[i] = static_cast<std::int16_t>(ReadU16(data, i * 2));
        }
        return FromPcm16(std::move(name), channels, frequency, std::move(samples));
    }
    std::vector<float> samples(values);
    for (std::size_t i = 0; i < values; ++i) {
        if (floating) {
            const std::uint32_t word = ReadU32(data, i * 4);
            // Copies the bit pattern unchanged; a cast would convert the number instead.
            std::memcpy(&samples[i], &word, sizeof(float));
        } else {
            samples[i] = DecodeInteger(data, i * width, bits);
        }
    }
    return FromFloat(std::move(name), channels, frequency, std::move(samples));
}

bool AudioClip::SaveWav(const std::string& path) const {
    const bool floating = format_ == SampleFormat::Float32;
    const std::uint16_t width = floating ? 4 : 2;
    const std::size_t valueCount = frames_ * static_cast<std::size_t>(channels_);
    const auto dataSize = static_cast<std::uint32_t>(valueCount * width);
    std::string out;
    // 44 bytes of headers: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the data
    // chunk's header.
    out.reserve(44 + dataSize);
    out += "RIFF";
    // The size counts what follows this field: 44 header bytes less the first 8, plus the samples.
    // 100 stereo 16-bit frames take 400 bytes, so 436 is written.
    PutU32(out, 36 + dataSize);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, floating ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM);
    PutU16(out, static_cast<std::uint16_t>(channels_));
    PutU32(out, static_cast<std::uint32_t>(frequency_));
    // Bytes per second: 44100 Hz in 16-bit stereo gives 44100 * 2 * 2 = 176400.
    PutU32(out,
           static_cast<std::uint32_t>(frequency_) * static_cast<std::uint32_t>(channels_) * width);
    PutU16(out, static_cast<std::uint16_t>(channels_ * width));
    PutU16(out, static_cast<std::uint16_t>(width * 8));
    out += "data";
    // Values are 2 or 4 bytes wide, so the size is even and the chunk needs no padding byte.
    PutU32(out, dataSize);
    for (std::size_t i = 0; i < valueCount; ++i) {
        if (floating) {
            std::uint32_t word = 0;
            std::memcpy(&word, &pcmFloat_[i], sizeof(float));
            PutU32(out, word);
        } else {
            PutU16(out, static_cast<std::uint16_t>(pcm16_[i]));
        }
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // A failed open is caught here too, because writing to an unopened stream leaves it in a
    // failed state.
    if (!file) {
        Log::Error("AudioClip | SaveWav | \"" + path + "\" cannot be written");
        return false;
    }
    return true;
}

}  // namespace velmora
