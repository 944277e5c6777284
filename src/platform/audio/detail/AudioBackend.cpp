// The OpenAL backend: opening the output with EFX, the source pool, clip buffers and the tunnel
// reverb slot.
#define AL_ALEXT_PROTOTYPES
#include "platform/audio/detail/AudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>

#include <algorithm>  // std::clamp, std::erase_if
#include <atomic>

#include "platform/audio/AudioClip.h"
#include "platform/audio/detail/QuietDeviceProbe.h"
#include "platform/runtime/Log.h"

namespace velmora::detail {

namespace {

// Mixer groups may lift a source above unity gain (up to +20 dB).
constexpr float MAX_SOURCE_GAIN = 16.0F;

// Counting starts at 1 so that 0 can mean no backend: AudioVoice resets its record of a refusal to
// 0, which then matches no open device. The first successful Open gets 1, the next 2, and a number
// is not handed out twice.
std::atomic<std::uint64_t> nextGeneration{1};

ALCdevice* Device(void* device) {
    return static_cast<ALCdevice*>(device);
}

// A clip that is not mono is treated as stereo, and one that is not Int16 as 32-bit float.
ALenum FormatOf(const AudioClip& clip) {
    const bool mono = clip.channels() == 1;
    if (clip.format() == AudioClip::SampleFormat::Int16) {
        return mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    }
    // The float formats belong to an OpenAL extension. An output without them rejects the upload,
    // and BufferFor then returns 0.
    return mono ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
}

// A long, dark decay with strong early reflections from the walls: a road tunnel.
void LoadTunnel(ALuint effect, bool eax) {
    const EFXEAXREVERBPROPERTIES p = EFX_REVERB_PRESET_DRIVING_TUNNEL;
    // The effect's type must already be set to match `eax`, because each type accepts only its own
    // parameter names and setting the type resets the parameters.
    if (eax) {
        alEffectf(effect, AL_EAXREVERB_DENSITY, p.flDensity);
        alEffectf(effect, AL_EAXREVERB_DIFFUSION, p.flDiffusion);
        alEffectf(effect, AL_EAXREVERB_GAIN, p.flGain);
        alEffectf(effect, AL_EAXREVERB_GAINHF, p.flGainHF);
        alEffectf(effect, AL_EAXREVERB_GAINLF, p.flGainLF);
        alEffectf(effect, AL_EAXREVERB_DECAY_TIME, p.flDecayTime);
        alEffectf(effect, AL_EAXREVERB_DECAY_HFRATIO, p.flDecayHFRatio);
        alEffectf(effect, AL_EAXREVERB_DECAY_LFRATIO, p.flDecayLFRatio);
        alEffectf(effect, AL_EAXREVERB_REFLECTIONS_GAIN, p.flReflectionsGain);
        alEffectf(effect, AL_EAXREVERB_REFLECTIONS_DELAY, p.flReflectionsDelay);
        alEffectfv(effect, AL_EAXREVERB_REFLECTIONS_PAN, p.flReflectionsPan);
        alEffectf(effect, AL_EAXREVERB_LATE_REVERB_GAIN, p.flLateReverbGain);
        alEffectf(effect, AL_EAXREVERB_LATE_REVERB_DELAY, p.flLateReverbDelay);
        alEffectfv(effect, AL_EAXREVERB_LATE_REVERB_PAN, p.flLateReverbPan);
        alEffectf(effect, AL_EAXREVERB_ECHO_TIME, p.flEchoTime);
        alEffectf(effect, AL_EAXREVERB_ECHO_DEPTH, p.flEchoDepth);
        alEffectf(effect, AL_EAXREVERB_MODULATION_TIME, p.flModulationTime);
        alEffectf(effect, AL_EAXREVERB_MODULATION_DEPTH, p.flModulationDepth);
        alEffectf(effect, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, p.flAirAbsorptionGainHF);
        alEffectf(effect, AL_EAXREVERB_HFREFERENCE, p.flHFReference);
        alEffectf(effect, AL_EAXREVERB_LFREFERENCE, p.flLFReference);
        alEffectf(effect, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, p.flRoomRolloffFactor);
        alEffecti(effect, AL_EAXREVERB_DECAY_HFLIMIT, p.iDecayHFLimit);
        return;
    }
    // The standard reverb has no low-frequency, panning, echo, modulation or reference-frequency
    // parameters, so those parts of the preset are left out here.
    alEffectf(effect, AL_REVERB_DENSITY, p.flDensity);
    alEffectf(effect, AL_REVERB_DIFFUSION, p.flDiffusion);
    alEffectf(effect, AL_REVERB_GAIN, p.flGain);
    alEffectf(effect, AL_REVERB_GAINHF, p.flGainHF);
    alEffectf(effect, AL_REVERB_DECAY_TIME, p.flDecayTime);
    alEffectf(effect, AL_REVERB_DECAY_HFRATIO, p.flDecayHFRatio);
    alEffectf(effect, AL_REVERB_REFLECTIONS_GAIN, p.flReflectionsGain);
    alEffectf(effect, AL_REVERB_REFLECTIONS_DELAY, p.flReflectionsDelay);
    alEffectf(effect, AL_REVERB_LATE_REVERB_GAIN, p.flLateReverbGain);
    alEffectf(effect, AL_REVERB_LATE_REVERB_DELAY, p.flLateReverbDelay);
    alEffectf(effect, AL_REVERB_AIR_ABSORPTION_GAINHF, p.flAirAbsorptionGainHF);
    alEffectf(effect, AL_REVERB_ROOM_ROLLOFF_FACTOR, p.flRoomRolloffFactor);
    alEffecti(effect, AL_REVERB_DECAY_HFLIMIT, p.iDecayHFLimit);
}

}  // namespace

std::unique_ptr<AudioBackend> AudioBackend::Open(const std::string& deviceName, int frequency,
                                                 std::string& error) {
    // Until the output is open and has its context, library messages are kept for our warning.
    const QuietDeviceProbe probe;
    const auto withCause = [&probe](std::string text) {
        const std::string cause = probe.LastLibraryError();
        return cause.empty() ? text : text + " (" + cause + ")";
    };
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (device == nullptr) {
        error = withCause(deviceName.empty() ? "no output device"
                                             : "no output device \"" + deviceName + "\"");
        return nullptr;
    }
    const bool efx = alcIsExtensionPresent(device, ALC_EXT_EFX_NAME) == ALC_TRUE;
    std::vector<ALCint> attributes;
    if (frequency > 0) {
        attributes.insert(attributes.end(), {ALC_FREQUENCY, frequency});
    }
    if (efx) {
        attributes.insert(attributes.end(), {ALC_MAX_AUXILIARY_SENDS, 1});
    }
    attributes.push_back(0);
    ALCcontext* context = alcCreateContext(device, attributes.data());
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        error = withCause("the output device refused a context");
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<AudioBackend> backend(new AudioBackend());
    backend->device_ = device;
    backend->context_ = context;
    backend->generation_ = nextGeneration.fetch_add(1);
    if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) {
        backend->deviceName_ = name;
    }
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    backend->frequency_ = rate;
    // Sources compute their own distance attenuation, so OpenAL only pans.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0F);
    if (efx) {
        backend->CreateReverb();
    }
    alGetError();
    return backend;
}

// A failure leaves both ids at 0 and the backend usable: hasEffects reports false, and
// SetReverbSend and SetReverbLevel do nothing.
void AudioBackend::CreateReverb() {
    alGetError();
    alGenEffects(1, &reverbEffect_);
    if (alGetError() != AL_NO_ERROR) {
        reverbEffect_ = 0;
        return;
    }
    // The richer EAX reverb is tried first. An output that lacks it raises an error, and reading
    // that error also clears it before the standard type is set.
    alEffecti(reverbEffect_, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    const bool eax = alGetError() == AL_NO_ERROR;
    if (!eax) {
        alEffecti(reverbEffect_, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    }
    LoadTunnel(reverbEffect_, eax);
    alGenAuxiliaryEffectSlots(1, &reverbSlot_);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteEffects(1, &reverbEffect_);
        reverbEffect_ = 0;
        reverbSlot_ = 0;
        return;
    }
    // Attaching copies the effect's parameters into the slot, so this must follow LoadTunnel;
    // later changes to the effect would not be heard until it is attached again.
    alAuxiliaryEffectSloti(reverbSlot_, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(reverbEffect_));
    // A new slot has full gain, so it is silenced here. The stored level starts at -1, outside the
    // clamped range, so this first call is not skipped as unchanged.
    SetReverbLevel(0.0F);
}

// Teardown runs from users to what they use: sources let go of buffers and slot, then those are
// deleted, then the context, then the device. OpenAL refuses to delete a buffer or slot that a
// source still refers to.
AudioBackend::~AudioBackend() {
    ALCcontext* context = static_cast<ALCcontext*>(context_);
    alcMakeContextCurrent(context);
    // This list also holds the sources waiting in freeSources_, so idle ones are deleted too.
    for (const ALuint source : sources_) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        if (reverbSlot_ != 0) {
            alSource3i(source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
        }
    }
    if (!sources_.empty()) {
        alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    }
    for (const auto& [id, cached] : buffers_) {
        alDeleteBuffers(1, &cached.buffer);
    }
    if (reverbSlot_ != 0) {
        alDeleteAuxiliaryEffectSlots(1, &reverbSlot_);
        alDeleteEffects(1, &reverbEffect_);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(Device(device_));
}

void AudioBackend::MakeCurrent() {
    alcMakeContextCurrent(static_cast<ALCcontext*>(context_));
}

// Reuses the most recently released source and generates one only when none is free, so the pool
// grows to the peak number in use at once. With three made and one released, the next call returns
// that one and the pool stays at three.
unsigned AudioBackend::AcquireSource() {
    ALuint source = 0;
    if (!freeSources_.empty()) {
        source = freeSources_.back();
        freeSources_.pop_back();
    } else {
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            // The warning is given once per backend, as each further sound could fail the same
            // way.
            if (!voiceLimitLogged_) {
                voiceLimitLogged_ = true;
                Log::Warning(
                    "Audio | Play | the output has no free voice: further sounds play silent");
            }
            return 0;
        }
        sources_.push_back(source);
    }
    // Reused sources still carry their last position, so these are set each time. Gain, pitch,
    // looping and the send are set by the forced Apply in AudioVoice::Bind.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0F, 0.0F, 0.0F);
    // The default maximum of 1 would cut off boosted groups; +20 dB is a factor of 10, which fits
    // under 16.
    alSourcef(source, AL_MAX_GAIN, MAX_SOURCE_GAIN);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0F);
    return source;
}

// Stopping comes first because OpenAL will not change the buffer of a playing source. Release once
// per acquire: a second release would list the source twice and hand it to two voices.
void AudioBackend::ReleaseSource(unsigned source) {
    if (source == 0) {
        return;
    }
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    SetReverbSend(source, false);
    freeSources_.push_back(source);
}

// Voices playing the same clip share one buffer, found by the clip's id. A null or empty clip also
// gives 0.
unsigned AudioBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (clip == nullptr || clip->samples() == 0) {
        return 0;
    }
    if (const auto found = buffers_.find(clip->id()); found != buffers_.end()) {
        return found->second.buffer;
    }
    // Sweeping only when a new clip arrives keeps repeated plays to a single lookup.
    DropExpiredBuffers();
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const bool int16 = clip->format() == AudioClip::SampleFormat::Int16;
    const void* data = int16 ? static_cast<const void*>(clip->pcm16().data())
                             : static_cast<const void*>(clip->pcmFloat().data());
    // One second of mono 16-bit sound at 44100 Hz is 44100 * 2 = 88200 bytes.
    const std::size_t bytes = int16 ? clip->pcm16().size() * sizeof(std::int16_t)
                                    : clip->pcmFloat().size() * sizeof(float);
    alBufferData(buffer, FormatOf(*clip), data, static_cast<ALsizei>(bytes), clip->frequency());
    // This one check covers both generating and filling the buffer. A failure is not cached, so a
    // later call tries the upload again.
    if (const ALenum failure = alGetError(); failure != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Log::Error("Audio | Upload | \"" + clip->name() +
                   "\" was refused by the output (AL error " + std::to_string(failure) + ")");
        return 0;
    }
    // The entry holds the clip weakly, so the cache does not keep it alive.
    buffers_.emplace(clip->id(), CachedBuffer{clip, buffer});
    return buffer;
}

void AudioBackend::DropExpiredBuffers() {
    // A clip nobody holds is played by no source, so its buffer is attached nowhere.
    std::erase_if(buffers_, [](const auto& entry) {
        if (!entry.second.clip.expired()) {
            return false;
        }
        // CachedBuffer does not free its OpenAL buffer, so it is deleted here, just before the
        // entry is erased.
        alDeleteBuffers(1, &entry.second.buffer);
        return true;
    });
}

void AudioBackend::SetReverbSend(unsigned source, bool send) {
    if (reverbSlot_ == 0) {
        return;
    }
    alSource3i(source, AL_AUXILIARY_SEND_FILTER,
               send ? static_cast<ALint>(reverbSlot_) : AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
}

// Clamping comes before the comparison, so 1.5 followed by 2.0 both count as 1 and the second sets
// nothing. The gain belongs to the slot and so affects all sources sending to it.
void AudioBackend::SetReverbLevel(float level) {
    level = std::clamp(level, 0.0F, 1.0F);
    if (reverbSlot_ == 0 || level == reverbLevel_) {
        return;
    }
    reverbLevel_ = level;
    alAuxiliaryEffectSlotf(reverbSlot_, AL_EFFECTSLOT_GAIN, level);
}

// Paused and pooled sources are not counted, nor are voices running silently on their own clock.
int AudioBackend::PlayingVoiceCount() const {
    int playing = 0;
    for (const ALuint source : sources_) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        playing += state == AL_PLAYING ? 1 : 0;
    }
    return playing;
}

}  // namespace velmora::detail
