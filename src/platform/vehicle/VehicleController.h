// VehicleController: a car on Bullet's raycast vehicle. It needs a Rigidbody on its object (made
// with the definition's mass, centre of mass and body box when missing) and builds four or more
// wheels from its VehicleDefinition. Every physics step it turns the inputs into engine force,
// brakes and steering: an engine with a torque curve, idle revolutions and a rev limiter, a gearbox
// with neutral, reverse and forward gears (semi-automatic: shifts on revolutions, each shift leaves
// `changingGear` set for `shiftTime`; a change of direction at a standstill engages at once, on a
// pedal pressed afresh there; with no pedal a slow car is braked to a stop and held, creep off),
// speed-limited steering, brakes and a handbrake.
//
// A wheel may have a WheelCollider object on the body (SetWheelCollider): the wheel then takes
// that object's grip, spring and damper settings and its vehicle flag every step. In reverse the
// engine is cut above the definition's reverse speed limit.
//
// Inputs: `throttleInput`, `brakeInput`, `steerInput` (-1 left to 1 right) and `handbrakeInput`
// are the player's; `vehicleThrottleInput` and `vehicleBrakeInput` are what the car applies after
// its direction is taken into account (in reverse the brake pedal drives). A brake input above 1
// holds the car where it is and never selects reverse. Without `canControl` throttle and steering
// are ignored (brakes still act). The keyboard (arrows or WASD, Space handbrake, H horn, L lights)
// drives the scene's player vehicle while its keys are held, unless `externalController` is set.
#pragma once

#include <cstdint>  // std::uint64_t
#include <memory>   // std::unique_ptr, std::shared_ptr
#include <string>
#include <vector>

#include "platform/physics/Collision.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/vehicle/VehicleDefinition.h"

class btRaycastVehicle;
class btRigidBody;

namespace velmora {

namespace detail {
class PhysicsWorld;
class WheelRaycaster;
}  // namespace detail

class AudioSource;
class EngineSound;
class Rigidbody;
class WheelCollider;

class VehicleController final : public Component, public ICollisionHandler {
public:
    enum class IndicatorsOn { Off, Right, Left, All };

    struct Wheel {
        // The visible model, placed at the wheel's pose after every step, and in a frame without
        // one when the car was moved (may be empty). It should hang under the car, which carries
        // it between placements.
        Ref<Transform> wheelModel;
        // The wheel's object on the body, whose settings the wheel takes (may be empty).
        Ref<WheelCollider> wheelCollider;
        // Degrees, positive to the right.
        float steerAngle = 0.0F;
        // Revolutions per minute of the wheel's spin.
        float rpm = 0.0F;
        bool isGrounded = false;
    };

    // Below this forward speed (m/s) the car counts as standing: the semi-automatic box may change
    // direction, and a change of direction needs no shift's pause.
    static constexpr float STANDSTILL_SPEED = 0.5F;
    // At or above this speed (m/s) the car rolls: a pedal pressed then only brakes and holds it at
    // the stop, and never selects the other direction, however slow the roll.
    static constexpr float MOVING_SPEED = 0.1F;
    // With no pedal, in gear and with the engine running, below this speed (m/s) the car is braked
    // at this deceleration (m/s², on top of rolling and engine braking) and held once at rest.
    static constexpr float IDLE_HOLD_SPEED = 2.0F;
    static constexpr float IDLE_HOLD_DECELERATION = 0.3F;

    // Raised when the scene's player vehicle starts touching something: (vehicle, collision).
    static Event<VehicleController&, const Collision&> OnPlayerCollision;

    VehicleController();
    explicit VehicleController(VehicleDefinition vehicleDefinition);
    ~VehicleController() override;

    // Editor data; call ApplyDefinition after changing it on a live car.
    VehicleDefinition definition;
    // Rebuilds the wheels and sets the chassis mass and centre of mass from `definition`, keeping
    // the pose and velocity (the body box is the definition's only when the car made its own).
    void ApplyDefinition();

    // --- Control ---
    bool canControl = true;
    bool externalController = false;
    bool semiAutomaticGear = true;
    bool engineRunning = true;
    // With the engine off and the car under control, the first press of the gas (or of the brake
    // up to a full pedal, which reverses) starts the engine.
    bool autoStartEngine = false;
    void SetEngine(bool on);
    void SetControl(bool control) { canControl = control; }

    // --- Inputs ---
    float throttleInput = 0.0F;
    float brakeInput = 0.0F;
    float steerInput = 0.0F;
    float handbrakeInput = 0.0F;
    float vehicleThrottleInput = 0.0F;
    float vehicleBrakeInput = 0.0F;

    // --- Lights, indicators, horn, effects ---
    bool lowBeamHeadlightsOn = false;
    bool highBeamHeadlightsOn = false;
    IndicatorsOn indicatorsOn = IndicatorsOn::Off;
    // Cycles from 0 to 1 every second while an indicator is on; the lamps are lit below 0.5.
    float indicatorTimer = 0.0F;
    bool IndicatorsLit() const {
        return indicatorsOn != IndicatorsOn::Off && indicatorTimer < 0.5F;
    }
    bool hornOn = false;
    // Shows tyre smoke at the driven wheels whatever the grip, as a burnout does.
    bool tyreSmokePreview = false;
    void SetTyreSmokePreview(bool on) { tyreSmokePreview = on; }
    // How loud the tyres screech, 0 (gripping) to 1: the worst-sliding wheel on the ground, or full
    // during the smoke preview.
    float TyreScreech() const;

    // --- Gearbox ---
    // Index into the definition's forward gears (0 is first).
    int currentGear = 0;
    bool NGear = false;
    bool changingGear = false;
    // 1 forward, -1 reverse.
    int direction = 1;
    // Manual shifting (with `semiAutomaticGear` off, or to override it once).
    void ShiftUp();
    void ShiftDown();
    void ShiftToNeutral();
    // Selects reverse (-1) or forward (1): standing (|ForwardSpeed()| below STANDSTILL_SPEED) R or
    // first gear is in at once, ending any shift under way; on the move it takes `shiftTime` like
    // any shift.
    void ShiftDirection(int newDirection);
    // "N" during a shift or in neutral, "R" in reverse, else the gear number from 1.
    std::string GearText() const;

    // --- Readings ---
    // km/h, whatever the direction.
    float speed = 0.0F;
    float engineRPM = 0.0F;
    float maxspeed() const { return definition.topSpeedKmh; }
    float maxEngineTorque() const { return definition.MaxEngineTorque(); }
    // Metres per second along the car's forward axis (negative backwards).
    float ForwardSpeed() const;
    const std::vector<Wheel>& wheels() const { return wheels_; }
    // Sets the visible model of wheel `index` (in the definition's order); ignored out of range.
    void SetWheelModel(int index, Transform* model);
    // Links wheel `index` with its wheel object and fills the object's settings from the
    // definition; ignored out of range.
    void SetWheelCollider(int index, WheelCollider* collider);
    Rigidbody* rigidbody() const;

    // Teleports the car to the pose, standing still, wheels resting on what is below.
    void Transport(const Vector3& position, const Quaternion& rotation);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    // Live controllers, for settings that apply to every car.
    static const std::vector<VehicleController*>& All();
    // A handling preset: how fast the wheels steer and how much lock high speed leaves.
    void ApplyHandling(float steerSpeed, float highSpeedSteerFactor);

private:
    bool EnsureVehicle();
    void DestroyVehicle();
    void ReadKeyboard();
    void StartEngineOnPedal();
    void UpdateDirectionAndInputs();
    void UpdateGearbox(float dt);
    void UpdateEngine(float dt);
    // Gearbox and final drive together.
    float GearRatio(int gear, int gearDirection) const;
    void ApplyForces(float dt);
    void UpdateSteering(float dt);
    void HoldStill(float dt);
    void StartShift(int gear, int newDirection, bool neutral);
    void PlaceWheelModels();
    void ApplyWheelSettings();
    void UpdateAudio();

    std::shared_ptr<detail::PhysicsWorld> world_;
    std::unique_ptr<detail::WheelRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    btRigidBody* chassis_ = nullptr;
    Ref<Rigidbody> rigidbody_;
    std::vector<Wheel> wheels_;
    Ref<EngineSound> engineSound_;
    Ref<AudioSource> hornSource_;
    Ref<AudioSource> indicatorSource_;
    Ref<AudioSource> screechSource_;
    Ref<AudioSource> collisionSource_;
    float steerAngle_ = 0.0F;
    float steerSpeed_ = -1.0F;
    float highSpeedSteerFactor_ = 1.0F;
    // The revolutions the wheels would turn the engine to in the current gear.
    float wheelEngineRPM_ = 0.0F;
    float shiftTimer_ = 0.0F;
    int targetGear_ = 0;
    int targetDirection_ = 1;
    bool targetNeutral_ = false;
    // The brake or the gas pedal held without a break since the car last moved.
    bool brakeHeldSinceMoving_ = false;
    bool throttleHeldSinceMoving_ = false;
    // No pedal, slow, in gear: the creep-off hold brakes the car.
    bool idleHolding_ = false;
    bool keyboardDriving_ = false;
    bool lastLit_ = false;
    // The wheel models were placed by a step of this frame; the car's change count when they
    // were last placed.
    bool wheelModelsPlacedInStep_ = false;
    std::uint64_t wheelModelsPlacedAt_ = 0;
};

}  // namespace velmora
