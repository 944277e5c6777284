// CarLookController: on every car. When the car starts it wires it up for the room it is in: the
// chat relay, the remote player's map icon and join line (RoomPlayersManager), the name label with
// the owner's nickname (shown on other players' networked cars only), and the owner's paint and
// finish from their player properties ("cr_clr_r", "cr_clr_g", "cr_clr_b", "cr_clr_a", "cr_mat";
// without all five, or with one of the wrong type, the car keeps its template look).
//
// It shows the interior model instead of the exterior while the player's camera is first-person;
// another player's networked car never switches. In interior view the cars' mixer group is turned
// from 0 to `interiorVolume` dB and back to 0 after; any other level (a mute) is left alone.
#pragma once

#include <memory>
#include <vector>

#include "multiplayer/PlayerInformationOnVehicle.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class AudioMixerGroup;
class NetworkView;
class VehicleNetworkSync;
}  // namespace velmora

class CarLookController final : public velmora::Component {
public:
    static constexpr const char* COLOR_R = "cr_clr_r";
    static constexpr const char* COLOR_G = "cr_clr_g";
    static constexpr const char* COLOR_B = "cr_clr_b";
    static constexpr const char* COLOR_A = "cr_clr_a";
    static constexpr const char* MATERIAL = "cr_mat";
    static constexpr const char* VOLUME = "volume";

    velmora::Ref<PlayerInformationOnVehicle> playerInformationOnVehicle;
    velmora::Ref<velmora::GameObject> exterior;
    velmora::Ref<velmora::GameObject> interior;
    std::vector<velmora::Ref<velmora::GameObject>> items;
    bool interiorEnabled = false;
    bool enableInteriorOnStart = false;
    // Set on the local player's car by the open-world controller.
    bool isPlayerVehicle = false;
    std::shared_ptr<const velmora::AudioMixerGroup> am;
    velmora::Ref<velmora::VehicleNetworkSync> networkSync;
    float interiorVolume = -15.0F;

    void EnableInterior(bool enable);
    void SetupPlayerProperties();
    // Every mesh renderer under `parent`, `parent`'s own included.
    static void EnableChildrenMeshesInParent(bool enable, velmora::Transform& parent);
    // The level the mixer's "volume" goes to from `current`, or `current` when it stays.
    static float InteriorVolumeStep(float current, bool interiorShown, float interiorVolume);

    void Start() override;
    void Update() override;

private:
    // Another player's networked car.
    bool IsRemote() const;

    velmora::Ref<velmora::NetworkView> view_;
};
