// Car sound muting through the mixer of VehicleSettings' sound group.
#include "meta/VehicleAudioMute.h"

#include <memory>

#include "platform/audio/AudioMixer.h"
#include "platform/vehicle/VehicleSettings.h"

namespace {

// Both public calls come down to one write of a decibel level to the volume parameter of the mixer
// behind the vehicle settings' sound group. Without a group or a mixer nothing happens and nothing
// is logged.
void SetVehicleVolume(float decibels) {
    const auto& group = velmora::VehicleSettings::Instance().audioMixer;
    if (!group) {
        return;
    }
    if (const auto mixer = group->audioMixer()) {
        mixer->SetFloat(velmora::AudioMixer::VOLUME_PARAMETER, decibels);
    }
}

}  // namespace

void VehicleAudioMute::MuteVehicleAudio() {
    SetVehicleVolume(MUTED_VOLUME_DB);
}

void VehicleAudioMute::ResumeVehicleAudio() {
    SetVehicleVolume(FULL_VOLUME_DB);
}
