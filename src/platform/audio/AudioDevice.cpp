// The audio device: opening the output (or running silent) and the current device.
#include "platform/audio/AudioDevice.h"

#include <vector>

#include "platform/audio/detail/AudioBackend.h"
#include "platform/runtime/Log.h"

namespace velmora {

namespace {

// Live devices in the order they were made; the last one is current.
std::vector<AudioDevice*> liveDevices;

// Keeps the live devices in a list whose newest entry is current: construction appends,
// destruction removes, and the device and backend lookups both read its end. A device whose output
// could not be opened has no backend but still joins the list, so it can be current while the
// backend lookup gives null. Its queries then answer zero or false.
AudioDevice* CurrentDevice() {
    return liveDevices.empty() ? nullptr : liveDevices.back();
}

}  // namespace

AudioDevice::AudioDevice(const Settings& settings) {
    std::string error;
    backend_ = detail::AudioBackend::Open(settings.deviceName, settings.frequency, error);
    if (backend_ == nullptr) {
        Log::Warning("Audio | Open | " + error + ": the game runs silent");
    } else {
        deviceName_ = backend_->deviceName();
        Log::Info("Audio | Open | \"" + deviceName_ + "\" at " +
                  std::to_string(backend_->frequency()) + " Hz" +
                  (backend_->hasEffects() ? ", with reverb" : ", without effects: no reverb"));
    }
    // The list holds plain addresses, which stay valid because a device cannot be copied and
    // removes itself on destruction.
    liveDevices.push_back(this);
}

AudioDevice::~AudioDevice() {
    backend_.reset();
    std::erase(liveDevices, this);
    // Looked up after the removal, so it finds the newest remaining device. If that one is silent
    // or none is left, there is no backend to make current.
    if (detail::AudioBackend* current = detail::AudioBackend::Current()) {
        current->MakeCurrent();
    }
}

AudioDevice* AudioDevice::Current() {
    return CurrentDevice();
}

bool AudioDevice::hasEffects() const {
    return backend_ != nullptr && backend_->hasEffects();
}

int AudioDevice::frequency() const {
    return backend_ != nullptr ? backend_->frequency() : 0;
}

int AudioDevice::PlayingVoiceCount() const {
    return backend_ != nullptr ? backend_->PlayingVoiceCount() : 0;
}

namespace detail {

AudioBackend* AudioBackend::Current() {
    AudioDevice* device = CurrentDevice();
    return device != nullptr ? device->backend_.get() : nullptr;
}

}  // namespace detail

}  // namespace velmora
