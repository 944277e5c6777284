// AudioClip: a sound held in memory as interleaved PCM, mono or stereo, 16-bit or 32-bit float,
// read from and written to WAV files or made by code (SoundSynth). A clip is an immutable shared
// asset: the device uploads it once and every source that plays it shares the upload.
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // std::int16_t, std::uint64_t
#include <memory>   // std::shared_ptr
#include <span>
#include <string>
#include <vector>

namespace velmora {

class AudioClip;

struct AudioClipResult {
    std::shared_ptr<const AudioClip> clip;
    // What failed when `clip` is empty.
    std::string error;

    explicit operator bool() const { return clip != nullptr; }
};

class AudioClip {
public:
    enum class SampleFormat { Int16, Float32 };

    // `samples` are interleaved frames of `channels` (1 or 2) values. Invalid arguments (another
    // channel count, a rate outside 1..384000 Hz, a partial frame) yield an error, never a clip.
    static AudioClipResult FromPcm16(std::string name, int channels, int frequency,
                                     std::vector<std::int16_t> samples);
    static AudioClipResult FromFloat(std::string name, int channels, int frequency,
                                     std::vector<float> samples);

    // Reads a RIFF WAVE file: PCM of 8, 16, 24 or 32 bits or 32-bit float, plain or extensible,
    // one or two channels. 16-bit data stays 16-bit; everything else becomes float. A file over
    // 64 MiB is refused unread.
    static AudioClipResult LoadWav(const std::string& path);
    static AudioClipResult ParseWav(std::span<const std::byte> bytes, std::string name);
    // Writes the clip as a WAV file in its own format; false (logged) when the file cannot be
    // written.
    bool SaveWav(const std::string& path) const;

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    SampleFormat format() const { return format_; }
    // Frames (one value per channel each).
    std::size_t samples() const { return frames_; }
    // Seconds.
    float length() const { return static_cast<float>(frames_) / static_cast<float>(frequency_); }
    // The interleaved data of the clip's format; the other one is empty.
    const std::vector<std::int16_t>& pcm16() const { return pcm16_; }
    const std::vector<float>& pcmFloat() const { return pcmFloat_; }
    // One value in [-1, 1]; 0 outside the clip.
    float Sample(std::size_t frame, int channel) const;
    // Unique in the process, so caches never mistake a new clip for a freed one.
    std::uint64_t id() const { return id_; }

private:
    AudioClip(std::string name, int channels, int frequency, SampleFormat format);

    std::string name_;
    int channels_;
    int frequency_;
    SampleFormat format_;
    std::size_t frames_ = 0;
    std::vector<std::int16_t> pcm16_;
    std::vector<float> pcmFloat_;
    std::uint64_t id_;
};

}  // namespace velmora
