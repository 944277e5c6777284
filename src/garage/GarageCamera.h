// The garage's orbit camera and its drag surface. One finger dragged over the surface (the mouse
// on desktop) swings the camera round its target, two fingers pinch to zoom and the mouse wheel
// over the surface zooms too; the camera eases towards the aimed angle and distance while the
// surface is pressed and for 2 seconds after, and otherwise rests looking at its target, so a
// target moved by other code is followed.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/EventSystem.h"

// The full-screen, invisible interface surface whose drags move the garage camera.
class CameraDragController final : public velmora::Component,
                                   public velmora::ui::IDragHandler,
                                   public velmora::ui::IEndDragHandler {
public:
    // True from every drag event until the drag ends.
    bool isPressing = false;

    // The live surface, or one that is never pressed when the scene has none.
    static const CameraDragController& Instance();

    // The mouse wheel of this frame in notches (positive away from the player) when the pointer
    // is over this surface rather than over some other interface; 0 otherwise.
    float ScrollOverSurface() const;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnDrag(velmora::ui::PointerEventData& eventData) override;
    void OnEndDrag(velmora::ui::PointerEventData& eventData) override;

private:
    static inline velmora::Ref<CameraDragController> instance;
};

class GarageCamera final : public velmora::Component {
public:
    // How long the camera keeps easing after the last drag event.
    static constexpr float MOVE_SECONDS = 2.0F;
    // One wheel notch changes the aimed distance by this share of it, per unit of zoomRate.
    static constexpr float WHEEL_ZOOM_PER_NOTCH = 0.01F;

    velmora::Ref<velmora::Transform> target;
    velmora::Vector3 targetOffset;
    float distance = 5.0F;
    float maxDistance = 20.0F;
    float minDistance = 0.6F;
    float xSpeed = 5.0F;
    float ySpeed = 5.0F;
    int yMinLimit = -80;
    int yMaxLimit = 80;
    float zoomRate = 10.0F;
    float zoomDampening = 5.0F;

    float xDeg = 0.0F;
    float yDeg = 0.0F;
    float currentDistance = 0.0F;
    float desiredDistance = 0.0F;
    velmora::Quaternion currentRotation;
    velmora::Quaternion desiredRotation;
    velmora::Quaternion rotation;
    velmora::Vector3 position;
    float timerResetTime = MOVE_SECONDS;
    bool isMoveAllowed = true;
    bool shouldWait = false;

    // The live camera, or nullptr.
    static GarageCamera* Instance() { return instance.get(); }

    // Takes the angle and distance from where the camera is now (making a target ahead of it
    // when none is set).
    void Init();
    // Menus that cover the garage switch movement off; the camera then only looks at its target.
    void allowMove(bool allow) { isMoveAllowed = allow; }
    void SetShouldWait(bool sh) { shouldWait = sh; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static inline velmora::Ref<GarageCamera> instance;
    bool initialised_ = false;
};
