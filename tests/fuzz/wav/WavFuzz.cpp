// Any bytes as a WAV sound: a clip whose every sample reads back, or an error.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const velmora::AudioClipResult result =
        velmora::AudioClip::ParseWav(std::as_bytes(std::span(data, size)), "fuzz.wav");
    if (result) {
        const velmora::AudioClip& clip = *result.clip;
        for (std::size_t frame = 0; frame < clip.samples(); ++frame) {
            for (int channel = 0; channel < clip.channels(); ++channel) {
                static_cast<void>(clip.Sample(frame, channel));
            }
        }
    }
    return 0;
}
