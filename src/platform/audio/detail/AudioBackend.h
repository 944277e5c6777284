// Internal: the OpenAL side of an open AudioDevice: its context, a pool of sources, the buffers
// uploaded for clips and the reverb effect slot that reverb zones drive. Voices reach the backend
// of the current device through Current(); a backend's generation tells a voice whether the
// source it holds still belongs to the live device.
#pragma once

#include <cstdint>  // std::uint64_t
#include <memory>   // std::shared_ptr, std::weak_ptr, std::unique_ptr
#include <string>
#include <unordered_map>
#include <vector>

namespace velmora {
class AudioClip;
class AudioDevice;
}  // namespace velmora

namespace velmora::detail {

class AudioBackend {
public:
    // Opens the output; nullptr (with `error` set) when there is none.
    static std::unique_ptr<AudioBackend> Open(const std::string& deviceName, int frequency,
                                              std::string& error);
    // The backend of the current device, or nullptr when the game runs silent.
    static AudioBackend* Current();

    ~AudioBackend();
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    // Makes this backend's context the one OpenAL calls act on.
    void MakeCurrent();

    std::uint64_t generation() const { return generation_; }
    const std::string& deviceName() const { return deviceName_; }
    int frequency() const { return frequency_; }
    bool hasEffects() const { return reverbSlot_ != 0; }

    // A source reset to defaults (relative to the listener, no send); 0 when none can be made.
    unsigned AcquireSource();
    // Stops the source, detaches its buffer and keeps it for reuse.
    void ReleaseSource(unsigned source);
    // The buffer holding `clip`, uploaded on first use; 0 when the upload fails.
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    // Sends a source's signal to the reverb slot, or stops sending it.
    void SetReverbSend(unsigned source, bool send);
    // The reverb level the listener hears, 0 (none) to 1.
    void SetReverbLevel(float level);
    int PlayingVoiceCount() const;

private:
    struct CachedBuffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };

    AudioBackend() = default;
    void CreateReverb();
    void DropExpiredBuffers();

    void* device_ = nullptr;
    void* context_ = nullptr;
    std::uint64_t generation_ = 0;
    std::string deviceName_;
    int frequency_ = 0;
    std::vector<unsigned> sources_;
    std::vector<unsigned> freeSources_;
    std::unordered_map<std::uint64_t, CachedBuffer> buffers_;
    unsigned reverbEffect_ = 0;
    unsigned reverbSlot_ = 0;
    float reverbLevel_ = -1.0F;
    bool voiceLimitLogged_ = false;
};

}  // namespace velmora::detail
