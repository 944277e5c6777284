// Audio clips: WAV files written and read back, the sample formats the reader accepts, and
// malformed input, which must give an error and never a clip or a crash.
#include <gtest/gtest.h>

#include <unistd.h>  // getpid
#include <cstdint>

#include <cstdio>  // std::remove
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/runtime/Log.h"

namespace velmora {
namespace {

// Builds small WAV files in memory and checks that AudioClip parses them, refuses broken ones, and
// survives a trip through a file on disk. `Wav` assembles the bytes with `Put`, which writes
// integers low byte first, and `Parse` hands the result to the reader without touching the disk.
// Sample values are chosen so that their float forms are exact, which lets the tests compare
// decoded samples for equality. The cases differ in layout, width and declared size, so a change
// to `Wav` shifts the meaning of the tables below.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        // Shifting by 8 * i takes the bytes from the lowest up: 8000 is 0x1F40, so four bytes come
        // out as 40 1F 00 00.
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFU));
    }
}

// A WAV file of `tag` (1 PCM, 3 float) samples, optionally in the extensible layout.
std::string Wav(std::uint16_t tag, int channels, int bits, const std::string& data,
                bool extensible = false, std::uint32_t declaredDataSize = 0xFFFFFFFFU) {
    std::string fmt;
    Put(fmt, extensible ? 0xFFFEU : tag, 2);
    Put(fmt, static_cast<std::uint32_t>(channels), 2);
    Put(fmt, 8000, 4);
    // Bytes per second, then bytes per frame: 16-bit stereo gives 8000 * 2 * 16 / 8 = 32000 and 2
    // * 16 / 8 = 4.
    Put(fmt, static_cast<std::uint32_t>(8000 * channels * bits / 8), 4);
    Put(fmt, static_cast<std::uint32_t>(channels * bits / 8), 2);
    Put(fmt, static_cast<std::uint32_t>(bits), 2);
    if (extensible) {
        // The extension holds 22 bytes after this size field: 2 + 4 + 2 + 14. The whole chunk is
        // then 40 bytes instead of 16.
        Put(fmt, 22, 2);
        Put(fmt, static_cast<std::uint32_t>(bits), 2);
        Put(fmt, 3, 4);
        // The real sample tag moves here, because the field at the front of the chunk only says
        // that the layout is extensible.
        Put(fmt, tag, 2);
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string out = "RIFF";
    // The overall size stays zero, so the files that must parse also show that the reader does not
    // depend on it.
    Put(out, 0, 4);
    out += "WAVE";
    // An unknown chunk first: readers must skip what they do not know.
    out += "LIST";
    // An odd size of 3 is followed by 4 bytes, since chunks are padded to an even length. A reader
    // that forgets the padding would look for the next chunk one byte too early.
    Put(out, 3, 4);
    out += std::string("abc\0", 4);
    out += "fmt ";
    Put(out, static_cast<std::uint32_t>(fmt.size()), 4);
    out += fmt;
    out += "data";
    // The default 0xFFFFFFFF stands for "use the real size", so a test cannot declare that value
    // itself. Any other value, zero included, is written as given.
    Put(out,
        declaredDataSize == 0xFFFFFFFFU ? static_cast<std::uint32_t>(data.size())
                                        : declaredDataSize,
        4);
    out += data;
    return out;
}

AudioClipResult Parse(const std::string& bytes) {
    return AudioClip::ParseWav(std::as_bytes(std::span(bytes.data(), bytes.size())), "test.wav");
}

TEST(AudioClipTest, AClipWrittenAsWavReadsBackTheSame) {
    const std::string path = ::testing::TempDir() + "velmora-clip-roundtrip.wav";
    // Six interleaved values on two channels make three frames, with both ends of the 16-bit range
    // among them.
    const auto stereo =
        AudioClip::FromPcm16("Stereo", 2, 22050, {0, 1, -32768, 32767, 1234, -4321});
    const auto mono = AudioClip::FromFloat("Mono", 1, 48000, {0.0F, 0.5F, -1.0F, 0.25F, 1.0F});
    for (const AudioClipResult* made : {&stereo, &mono}) {
        ASSERT_TRUE(*made) << made->error;
        const AudioClip& clip = *made->clip;
        ASSERT_TRUE(clip.SaveWav(path));
        const AudioClipResult loaded = AudioClip::LoadWav(path);
        ASSERT_TRUE(loaded) << loaded.error;
        EXPECT_EQ(loaded.clip->channels(), clip.channels());
        EXPECT_EQ(loaded.clip->frequency(), clip.frequency());
        EXPECT_EQ(loaded.clip->format(), clip.format());
        EXPECT_EQ(loaded.clip->samples(), clip.samples());
        // Both sample stores are compared for both clips, so a clip that came back in the other
        // format would fail here as well.
        EXPECT_EQ(loaded.clip->pcm16(), clip.pcm16());
        EXPECT_EQ(loaded.clip->pcmFloat(), clip.pcmFloat());
    }
    std::remove(path.c_str());
    EXPECT_NEAR(stereo.clip->length(), 3.0F / 22050.0F, 1e-9F);
    // Frame 1 of the left channel is the third stored value, -32768, which scales to exactly -1.
    // Frame 3 is the first one beyond the three that exist.
    EXPECT_EQ(stereo.clip->Sample(1, 0), -1.0F);
    EXPECT_EQ(stereo.clip->Sample(3, 0), 0.0F) << "past the end";
}

TEST(AudioClipTest, TheReaderDecodesEveryPcmWidthAndFloat) {
    struct Case {
        const char* what;
        std::string file;
        AudioClip::SampleFormat format;
        std::vector<float> values;
    };
    const float floats[] = {0.5F, -0.25F};
    std::string floatData(reinterpret_cast<const char*>(floats), sizeof(floats));
    // Eight-bit samples are unsigned around 0x80: 0xC0 is 192, and (192 - 128) / 128 = 0.5. Wider
    // ones are signed, low byte first: the 24-bit 0xE00000 is -0x200000, and divided by 0x800000
    // that is -0.25. Of these inputs, just the 16-bit ones keep their integer format. A declared
    // data size of 0 or 1000 must still yield the bytes that are there, and the third byte of the
    // truncated case is dropped as half a sample.
    const Case cases[] = {
        {"8-bit",
         Wav(1, 1, 8, std::string("\x80\xC0\x00", 3)),
         AudioClip::SampleFormat::Float32,
         {0.0F, 0.5F, -1.0F}},
        {"16-bit stereo",
         Wav(1, 2, 16, std::string("\x00\x40\x00\xC0", 4)),
         AudioClip::SampleFormat::Int16,
         {0.5F, -0.5F}},
        {"24-bit",
         Wav(1, 1, 24, std::string("\x00\x00\x40\x00\x00\xE0", 6)),
         AudioClip::SampleFormat::Float32,
         {0.5F, -0.25F}},
        {"32-bit",
         Wav(1, 1, 32, std::string("\x00\x00\x00\x40", 4)),
         AudioClip::SampleFormat::Float32,
         {0.5F}},
        {"float", Wav(3, 1, 32, floatData), AudioClip::SampleFormat::Float32, {0.5F, -0.25F}},
        {"extensible float",
         Wav(3, 1, 32, floatData, true),
         AudioClip::SampleFormat::Float32,
         {0.5F, -0.25F}},
        {"unfinished header",
         Wav(1, 1, 16, std::string("\x00\x40\x00\xC0", 4), false, 0),
         AudioClip::SampleFormat::Int16,
         {0.5F, -0.5F}},
        {"truncated data",
         Wav(1, 1, 16, std::string("\x00\x40\x00", 3), false, 1000),
         AudioClip::SampleFormat::Int16,
         {0.5F}},
    };
    for (const Case& c : cases) {
        const AudioClipResult parsed = Parse(c.file);
        ASSERT_TRUE(parsed) << c.what << ": " << parsed.error;
        EXPECT_EQ(parsed.clip->format(), c.format) << c.what;
        EXPECT_EQ(parsed.clip->frequency(), 8000) << c.what;
        std::vector<float> values;
        // `samples()` counts frames, not single values, so walking the channels inside each frame
        // restores the interleaved order of the table.
        for (std::size_t i = 0; i < parsed.clip->samples(); ++i) {
            for (int channel = 0; channel < parsed.clip->channels(); ++channel) {
                values.push_back(parsed.clip->Sample(i, channel));
            }
        }
        EXPECT_EQ(values, c.values) << c.what;
    }
}

TEST(AudioClipTest, MalformedInputGivesAnErrorAndNoClip) {
    const std::string pcm("\x00\x40\x00\xC0", 4);
    // The two cut files end inside their format chunk, whose body starts at byte 32: 40 bytes
    // leave 8 of its 16, and 60 bytes leave 28 of 40. The others break one thing each, such as the
    // channel count, the tag or the width. Literals with zero bytes inside need their explicit
    // length, or they would end at the first zero.
    const std::string cases[] = {
        "",
        "RIFF",
        std::string("RIFF\x04\x00\x00\x00WAVX", 12),
        std::string("RIFF\x04\x00\x00\x00WAVEdata\x04\x00\x00\x00\x00\x00\x00\x00", 24),
        Wav(1, 3, 16, pcm + pcm),
        Wav(2, 1, 4, pcm),
        Wav(3, 1, 64, pcm + pcm),
        Wav(1, 0, 16, pcm),
        Wav(1, 1, 16, pcm).substr(0, 40),
        Wav(3, 1, 32, pcm, true).substr(0, 60),
    };
    LogCapture log;
    for (const std::string& bytes : cases) {
        const AudioClipResult parsed = Parse(bytes);
        EXPECT_FALSE(parsed) << "input of " << bytes.size() << " bytes";
        EXPECT_FALSE(parsed.error.empty());
    }
    // One error per input, neither silent nor reported twice.
    EXPECT_EQ(log.Count(LogLevel::Error, "AudioClip | ParseWav | "), std::size(cases));
    EXPECT_FALSE(AudioClip::LoadWav("/nonexistent/velmora.wav"));
    // Three values cannot fill frames of two channels; six channels and a rate of zero are refused
    // too.
    EXPECT_FALSE(AudioClip::FromPcm16("Odd", 2, 44100, {1, 2, 3}));
    EXPECT_FALSE(AudioClip::FromFloat("Surround", 6, 44100, std::vector<float>(12)));
    EXPECT_FALSE(AudioClip::FromFloat("Rate", 1, 0, {0.0F}));
}

// A WAV file is read whole: one beyond the limit is refused by its size, unread.
TEST(AudioClipTest, RefusesAFileBeyondTheSizeLimitUnread) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("velmora-huge-" + std::to_string(::getpid()) + ".wav");
    std::ofstream(file) << "RIFF";
    std::filesystem::resize_file(file, (std::uintmax_t{64} << 20) + 1);
    LogCapture log;
    const AudioClipResult loaded = AudioClip::LoadWav(file.string());
    std::filesystem::remove(file);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.error, "67108865 bytes is beyond the limit of 67108864 bytes");
    EXPECT_EQ(log.Count(LogLevel::Error, "AudioClip | LoadWav | "), 1U);
}

}  // namespace
}  // namespace velmora
