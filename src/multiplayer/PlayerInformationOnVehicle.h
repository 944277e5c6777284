// PlayerInformationOnVehicle: the floating name label above a remote car. It grows with the
// distance to the player's camera, from `defaultScale` at `scaleStartDistance` or nearer to
// `maxScale` at `scaleMaxDistance` or farther, and faces the camera; it shows `waitTime` after
// ShowView. Without a known camera it stays unscaled and looks for the scene's player camera again
// every frame.
#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

class PlayerInformationOnVehicle final : public velmora::Component {
public:
    // Enabled while the label shows (its canvas).
    velmora::Ref<velmora::GameObject> canvas;
    // Scaled with the distance.
    velmora::Ref<velmora::Transform> pivot;
    bool enableOnStart = false;
    velmora::Vector3 defaultScale = velmora::Vector3::One;
    velmora::Vector3 maxScale{6.0F, 6.0F, 6.0F};
    float scaleStartDistance = 10.0F;
    float scaleMaxDistance = 100.0F;
    float waitTime = 1.0F;
    float distanceToCamera = 0.0F;

    // The pivot's scale at a distance from the camera.
    velmora::Vector3 ScaleAt(float distance) const;

    void ShowView();
    void ShowViewAnimating();
    void HideView();
    void UpdateInformation(const std::string& pName) { playerName_ = pName; }
    const std::string& playerName() const { return playerName_; }
    bool showing() const;

    void Start() override;
    void Update() override;

private:
    void FindCamera();

    std::string playerName_;
    velmora::Ref<velmora::Transform> playerCameraTransform_;
};
