// VehicleAudioMute: silences or restores every car sound at once through the level of the mixer
// that the cars' sound group belongs to.
#pragma once

class VehicleAudioMute {
public:
    static constexpr float MUTED_VOLUME_DB = -80.0F;
    static constexpr float FULL_VOLUME_DB = 0.0F;

    static void MuteVehicleAudio();
    static void ResumeVehicleAudio();
};
