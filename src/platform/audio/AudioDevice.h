// AudioDevice: the audio output of the game, OpenAL Soft with its EFX effects. The host makes one
// at start-up and keeps it for the run; while it lives it is the current device that every audio
// source plays on. When no output can be opened (no sound card, a device name that does not
// exist), the device says so once in the log and the game runs silent: sources, listeners,
// mixers and reverb zones keep working and track their state and time without sound.
// Main thread only.
#pragma once

#include <memory>  // std::unique_ptr
#include <string>

namespace velmora {

namespace detail {
class AudioBackend;
}  // namespace detail

class AudioDevice {
public:
    struct Settings {
        // Empty: the system's default output.
        std::string deviceName;
        // The mixing rate in Hz; 0 lets the device choose.
        int frequency = 0;
    };

    explicit AudioDevice(const Settings& settings);
    AudioDevice() : AudioDevice(Settings{}) {}
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The latest device made that is still alive; nullptr when there is none (silent).
    static AudioDevice* Current();

    // False when the device runs silent.
    bool hasSound() const { return backend_ != nullptr; }
    // Reverb zones are heard only with the EFX extension.
    bool hasEffects() const;
    // The name OpenAL reports for the opened output; empty when silent.
    const std::string& deviceName() const { return deviceName_; }
    // The mixing rate in Hz; 0 when silent.
    int frequency() const;
    // Voices the output is playing now (every source and one-shot sound that is heard).
    int PlayingVoiceCount() const;

private:
    friend class detail::AudioBackend;

    std::unique_ptr<detail::AudioBackend> backend_;
    std::string deviceName_;
};

}  // namespace velmora
