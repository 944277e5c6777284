// VehicleController: inputs to engine force, brakes and steering of a raycast vehicle.
//
// Sections: helpers, lifecycle, physics step (direction and inputs, gearbox, engine, forces,
// steering), frame (keyboard, indicators, audio, wheel models), commands.
#include "platform/vehicle/VehicleController.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>  // btRaycastVehicle

#include <algorithm>  // std::clamp, std::max, std::min, std::erase
#include <cmath>      // std::abs, std::fmod
#include <utility>    // std::move

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/EngineSound.h"
#include "platform/audio/SoundSynth.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsWorld.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Time.h"
#include "platform/vehicle/VehicleSceneRegistry.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/WheelCollider.h"
#include "platform/vehicle/detail/WheelRaycaster.h"

namespace velmora {

// --- Helpers ---------------------------------------------------------------------------------

namespace {

// Turns radians per second into revolutions per minute, about 9.55 to one: a wheel spinning at 10
// rad/s turns at roughly 95 rpm.
constexpr float RPM_PER_RADIAN_PER_SECOND = 60.0F / (2.0F * Mathf::PI);
constexpr float AIR_DENSITY = 1.225F;
constexpr float GRAVITY = 9.81F;

// A pedal pressed further than this starts an engine that starts on a pedal.
constexpr float PEDAL_START_THRESHOLD = 0.05F;

// Keyboard driving: per second, how fast a held key moves its pedal or the wheel, and how fast
// the wheel returns to centre once its key is let go.
constexpr float KEY_THROTTLE_RISE = 1.25F;
// At this rate a held brake key reaches full travel in 0.25 s, while the gas key needs 0.8 s.
constexpr float KEY_BRAKE_RISE = 4.0F;
constexpr float KEY_STEER_RISE = 2.5F;
constexpr float KEY_STEER_RETURN = 4.0F;

// Tyres screech once a wheel's skid factor has dropped by this much, and not at walking pace.
constexpr float SCREECH_SLIDE = 0.35F;
constexpr float SCREECH_MIN_SPEED_KMH = 8.0F;
// Contacts slower than this make no sound; from the full speed on the thump is at full volume.
constexpr float COLLISION_SOUND_MIN_SPEED = 0.8F;
constexpr float COLLISION_SOUND_FULL_SPEED = 8.0F;

// A function-local static is built on first use, so the list exists whatever order the program's
// globals are initialised in. It holds plain pointers and owns no car: OnEnable adds one,
// OnDisable and the destructor take it out.
std::vector<VehicleController*>& LiveControllers() {
    static std::vector<VehicleController*> live;
    return live;
}

// Returns null when the clip is not there, so every user of the result has to test it first.
// Whether the sound repeats depends on `loop`: the indicator tick and the collision thump play
// once per Play.
Ref<AudioSource> AddLoopSource(GameObject& object, std::string_view clipPath, bool loop) {
    if (!Resources::Has(clipPath)) {
        return nullptr;
    }
    auto& source = object.AddComponent<AudioSource>();
    source.clip = Resources::Load<AudioClip>(clipPath);
    source.loop = loop;
    source.playOnAwake = false;
    source.spatialBlend = 1.0F;
    source.minDistance = 3.0F;
    source.outputAudioMixerGroup = VehicleSettings::Instance().audioMixer;
    return source;
}

}  // namespace

Event<VehicleController&, const Collision&> VehicleController::OnPlayerCollision;

// This is the live list itself, not a copy: enabling or disabling a car while walking over it
// changes the vector and invalidates the loop's iterators.
const std::vector<VehicleController*>& VehicleController::All() {
    return LiveControllers();
}

// --- Lifecycle -------------------------------------------------------------------------------

VehicleController::VehicleController() = default;

VehicleController::VehicleController(VehicleDefinition vehicleDefinition)
    : definition(std::move(vehicleDefinition)) {}

VehicleController::~VehicleController() {
    // Erasing a pointer that OnDisable already took out does nothing, so a car destroyed in either
    // state leaves no dangling entry.
    std::erase(LiveControllers(), this);
}

void VehicleController::Awake() {
    Rigidbody* body = GetComponent<Rigidbody>();
    if (body == nullptr) {
        // Only a car that arrives without a Rigidbody gets the definition's box; one that brings
        // its own body keeps the colliders it has.
        auto& box = gameObject().AddComponent<BoxCollider>();
        box.SetCenter(definition.bodyCenter);
        box.SetSize(definition.bodySize);
        body = &gameObject().AddComponent<Rigidbody>();
    }
    rigidbody_ = body;
    // A resting car must still answer its pedals, so the chassis never sleeps.
    body->SetSleepThreshold(0.0F);
    hornSource_ = AddLoopSource(gameObject(), SoundSynth::HORN, true);
    indicatorSource_ = AddLoopSource(gameObject(), SoundSynth::INDICATOR_TICK, false);
    screechSource_ = AddLoopSource(gameObject(), SoundSynth::TYRE_SCREECH, true);
    collisionSource_ = AddLoopSource(gameObject(), SoundSynth::COLLISION_THUMP, false);
    // Comes after rigidbody_ is set, because the mass and centre of mass are written through it.
    // It also sizes wheels_, and until then SetWheelModel and SetWheelCollider find every index
    // out of range.
    ApplyDefinition();
}

void VehicleController::Start() {
    // Looked up here so that an engine sound added after the controller is found too.
    engineSound_ = GetComponent<EngineSound>();
}

void VehicleController::OnEnable() {
    world_ = detail::PhysicsWorld::Acquire(true);
    LiveControllers().push_back(this);
}

void VehicleController::OnDisable() {
    // No wheels are simulated while the car is disabled; the first physics step after it is
    // enabled builds them again.
    DestroyVehicle();
    std::erase(LiveControllers(), this);
}

void VehicleController::ApplyDefinition() {
    if (definition.wheels.empty()) {
        Log::Warning("VehicleController | ApplyDefinition | a car without wheels cannot drive");
    }
    if (Rigidbody* body = rigidbody()) {
        body->SetMass(definition.mass);
        body->SetCenterOfMass(definition.centerOfMass);
    }
    // Wheels that remain keep their linked model and wheel object, since resizing only drops or
    // adds entries at the end.
    wheels_.resize(definition.wheels.size());
    // Keeps the gear inside a shorter gearbox: with five ratios, index 6 becomes 4. With no ratios
    // at all the upper bound is held at 0, so the range stays valid.
    currentGear =
        std::clamp(currentGear, 0, std::max(0, static_cast<int>(definition.gearRatios.size()) - 1));
    if (engineRunning && engineRPM < definition.minEngineRPM) {
        engineRPM = definition.minEngineRPM;
    }
    // Only drops the Bullet vehicle. EnsureVehicle builds one from the new numbers at the next
    // physics step, and until then the wheel models stay where they are.
    DestroyVehicle();
}

Rigidbody* VehicleController::rigidbody() const {
    return rigidbody_.get();
}

bool VehicleController::EnsureVehicle() {
    Rigidbody* body = rigidbody();
    btRigidBody* chassis =
        (body != nullptr && body->isActiveAndEnabled() && world_) ? world_->BodyOf(*body) : nullptr;
    if (chassis == nullptr) {
        DestroyVehicle();
        return false;
    }
    if (vehicle_ && chassis == chassis_) {
        raycaster_->SetLayer(gameObject().layer);
        return true;
    }
    DestroyVehicle();
    chassis_ = chassis;
    raycaster_ = std::make_unique<detail::WheelRaycaster>(*world_, *chassis);
    raycaster_->SetLayer(gameObject().layer);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = definition.suspensionStiffness;
    tuning.m_suspensionCompression = definition.suspensionDampingCompression;
    tuning.m_suspensionDamping = definition.suspensionDampingRelaxation;
    tuning.m_maxSuspensionTravelCm = definition.maxSuspensionTravel * 100.0F;
    tuning.m_frictionSlip = definition.frictionSlip;
    // Room for bumps: three times a wheel's share of the car's weight.
    tuning.m_maxSuspensionForce =
        3.0F * definition.mass * GRAVITY /
        static_cast<float>(std::max<std::size_t>(1, definition.wheels.size()));
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    // The chassis body's frame sits at the centre of mass, in the object's axes.
    const Vector3 com = body->centerOfMass();
    for (const VehicleDefinition::WheelDefinition& wheel : definition.wheels) {
        const Vector3 at = wheel.position - com;
        btWheelInfo& info = vehicle_->addWheel(
            btVector3(at.x, at.y, at.z), btVector3(0.0F, -1.0F, 0.0F), btVector3(-1.0F, 0.0F, 0.0F),
            definition.suspensionRestLength, definition.wheelRadius, tuning, wheel.steer);
        info.m_rollInfluence = definition.rollInfluence;
    }
    vehicle_->resetSuspension();
    return true;
}

// The vehicle goes first because it holds a plain pointer to the raycaster. The chassis belongs to
// the physics world and is only forgotten here.
void VehicleController::DestroyVehicle() {
    vehicle_.reset();
    raycaster_.reset();
    chassis_ = nullptr;
}

// --- Physics step ----------------------------------------------------------------------------

float VehicleController::ForwardSpeed() const {
    const Rigidbody* body = rigidbody();
    if (body == nullptr) {
        return 0.0F;
    }
    // Only the part of the velocity along the car's nose counts, so a car sliding sideways reads
    // near 0 here while `speed` still shows its full pace.
    return Vector3::Dot(body->velocity(), transform().forward());
}

void VehicleController::FixedUpdate() {
    if (!EnsureVehicle()) {
        return;
    }
    StartEngineOnPedal();
    const float dt = Time::deltaTime();
    const btVector3 velocity = chassis_->getLinearVelocity();
    speed = velocity.length() * 3.6F;
    UpdateGearbox(dt);
    UpdateDirectionAndInputs();
    UpdateEngine(dt);
    UpdateSteering(dt);
    ApplyForces(dt);
    ApplyWheelSettings();
    raycaster_->BeginRays();
    vehicle_->updateVehicle(dt);
    HoldStill(dt);
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        const btWheelInfo& info = vehicle_->getWheelInfo(static_cast<int>(i));
        wheels_[i].steerAngle = info.m_steering * Mathf::Rad2Deg;
        wheels_[i].isGrounded = info.m_raycastInfo.m_isInContact;
        wheels_[i].rpm = dt > 0.0F ? info.m_deltaRotation / dt * RPM_PER_RADIAN_PER_SECOND : 0.0F;
    }
    // Placed after every step, so that what follows a wheel in Update sees it where it is: the
    // models hang under the car, which the step then carries with them.
    PlaceWheelModels();
    wheelModelsPlacedInStep_ = true;
}

void VehicleController::ApplyWheelSettings() {
    const int count = std::min(vehicle_->getNumWheels(), static_cast<int>(wheels_.size()));
    for (int i = 0; i < count; ++i) {
        const WheelCollider* collider = wheels_[static_cast<std::size_t>(i)].wheelCollider.get();
        if (collider == nullptr) {
            // A wheel without a wheel object keeps the values its Bullet wheel already has, at
            // first those of the definition.
            continue;
        }
        btWheelInfo& info = vehicle_->getWheelInfo(i);
        info.m_frictionSlip = collider->frictionSlip;
        info.m_suspensionStiffness = collider->suspensionStiffness;
        info.m_wheelsDampingRelaxation = collider->suspensionDamping;
        // The flag is turned round: a wheel object that hits vehicles must not ignore them.
        raycaster_->SetIgnoresVehicles(*vehicle_, i, !collider->hitsVehicles);
    }
}

void VehicleController::UpdateDirectionAndInputs() {
    const bool accepting = canControl || externalController;
    const float throttle = accepting ? Mathf::Clamp01(throttleInput) : 0.0F;
    const float brake = std::max(0.0F, brakeInput);
    const bool hold = brake > 1.0F;
    const float forwardSpeed = std::abs(ForwardSpeed());
    const bool standing = forwardSpeed < STANDSTILL_SPEED;
    const bool moving = forwardSpeed >= MOVING_SPEED;
    // A press that began while the car still rolled, however slowly, only brakes and then holds it
    // at the stop: the other way takes a fresh press at rest, so a tap at walking pace or braking
    // to a stop in a bay never backs the car out of it.
    brakeHeldSinceMoving_ = brake > 0.1F && (brakeHeldSinceMoving_ || moving);
    throttleHeldSinceMoving_ = throttle > 0.1F && (throttleHeldSinceMoving_ || moving);
    if (semiAutomaticGear && !hold && standing) {
        if (direction == 1 && brake > 0.1F && throttle < 0.1F && !brakeHeldSinceMoving_) {
            ShiftDirection(-1);
        } else if (direction == -1 && throttle > 0.1F && brake < 0.1F &&
                   !throttleHeldSinceMoving_) {
            ShiftDirection(1);
        }
    }
    if (hold) {
        vehicleThrottleInput = 0.0F;
        vehicleBrakeInput = brake;
    } else if (direction == 1) {
        vehicleThrottleInput = throttle;
        vehicleBrakeInput = brake;
    } else {
        vehicleThrottleInput = brake;
        vehicleBrakeInput = throttle;
    }
    if (!engineRunning) {
        vehicleThrottleInput = 0.0F;
    }
    // Creep off: with no pedal a slow car in gear is braked to a stop and held there, as an
    // automatic gearbox's hold does, instead of rolling on after every tap or reverse.
    idleHolding_ = engineRunning && !NGear && vehicleThrottleInput <= 0.0F &&
                   vehicleBrakeInput <= 0.1F && Mathf::Clamp01(handbrakeInput) <= 0.5F &&
                   forwardSpeed < IDLE_HOLD_SPEED;
}

void VehicleController::UpdateGearbox(float dt) {
    // Gear, direction and neutral all land together once the timer runs out; until then the old
    // values stand. With a shiftTime of 0.3 s and steps of 0.02 s that is about 15 steps.
    if (changingGear) {
        shiftTimer_ -= dt;
        if (shiftTimer_ <= 0.0F) {
            changingGear = false;
            currentGear = targetGear_;
            direction = targetDirection_;
            NGear = targetNeutral_;
        }
        return;
    }
    // The box shifts by itself only in a forward gear with the engine running. Neutral, reverse
    // and manual mode are left to the commands.
    if (!semiAutomaticGear || NGear || direction != 1 || !engineRunning) {
        return;
    }
    const int gearCount = static_cast<int>(definition.gearRatios.size());
    // Needs some throttle, so a car that is only coasting is not shifted up at high revolutions.
    if (engineRPM >= definition.gearShiftUpRPM && currentGear + 1 < gearCount &&
        vehicleThrottleInput > 0.05F) {
        StartShift(currentGear + 1, 1, false);
        return;
    }
    // Uses the revolutions the wheels would give, as engineRPM is held at idle or above by the
    // slipping clutch and so hides how slow the car has become.
    if (currentGear > 0 && wheelEngineRPM_ < definition.gearShiftDownRPM) {
        // Only when the lower gear leaves room below the up-shift point, so the box never hunts.
        const float lower =
            wheelEngineRPM_ * GearRatio(currentGear - 1, 1) / GearRatio(currentGear, 1);
        // Example: 1800 rpm with ratios 2.0 now and 3.0 below would become 2700. With an up-shift
        // at 6000 the bound is 5100, so the shift goes ahead; at 5200 the gear would be kept. The
        // final drive is in both ratios and cancels out.
        if (lower < definition.gearShiftUpRPM * 0.85F) {
            StartShift(currentGear - 1, 1, false);
        }
    }
}

// Says nothing about the sense of rotation: ApplyForces multiplies by `direction` for that. In
// reverse `gear` is ignored, and without forward ratios the final drive alone acts as a single
// gear.
float VehicleController::GearRatio(int gear, int gearDirection) const {
    if (gearDirection != 1) {
        return definition.reverseGearRatio * definition.finalDriveRatio;
    }
    if (definition.gearRatios.empty()) {
        return definition.finalDriveRatio;
    }
    const int last = static_cast<int>(definition.gearRatios.size()) - 1;
    return definition.gearRatios[static_cast<std::size_t>(std::clamp(gear, 0, last))] *
           definition.finalDriveRatio;
}

void VehicleController::UpdateEngine(float dt) {
    const float wheelRPM = std::abs(ForwardSpeed()) / std::max(0.05F, definition.wheelRadius) *
                           RPM_PER_RADIAN_PER_SECOND;
    wheelEngineRPM_ = wheelRPM * GearRatio(currentGear, direction);
    const bool coupled = !changingGear && !NGear;
    float target = 0.0F;
    if (!engineRunning) {
        target = 0.0F;
    } else if (coupled) {
        // The clutch slips below launch revolutions: pulling away never stalls the engine.
        target = std::max(wheelEngineRPM_, definition.minEngineRPM +
                                               vehicleThrottleInput * (definition.launchRPM -
                                                                       definition.minEngineRPM));
    } else if (changingGear) {
        // The revolutions meet the next gear's while the clutch is open.
        target =
            std::max(definition.minEngineRPM, wheelRPM * GearRatio(targetGear_, targetDirection_));
    } else {
        target = definition.minEngineRPM +
                 vehicleThrottleInput * (definition.maxEngineRPM - definition.minEngineRPM);
    }
    engineRPM = Mathf::Lerp(engineRPM, target, dt * (coupled ? 20.0F : 10.0F));
    engineRPM = std::clamp(engineRPM, 0.0F, definition.maxEngineRPM + 250.0F);
}

void VehicleController::ApplyForces(float dt) {
    const bool coupled = engineRunning && !changingGear && !NGear;
    float torque = 0.0F;
    const float speedLimit =
        direction == 1 ? definition.topSpeedKmh : definition.reverseSpeedLimitKmh;
    if (coupled && vehicleThrottleInput > 0.0F && engineRPM < definition.maxEngineRPM &&
        speed < speedLimit) {
        torque = definition.EngineTorqueAt(engineRPM) * vehicleThrottleInput;
    }
    const float driveForce = torque * GearRatio(currentGear, direction) *
                             definition.drivetrainEfficiency /
                             std::max(0.05F, definition.wheelRadius);
    int driven = 0;
    int handbraked = 0;
    for (const VehicleDefinition::WheelDefinition& wheel : definition.wheels) {
        driven += wheel.drive ? 1 : 0;
        handbraked += wheel.handbrake ? 1 : 0;
    }
    const float wheelCount = static_cast<float>(std::max<std::size_t>(1, definition.wheels.size()));
    const float handbrake = Mathf::Clamp01(handbrakeInput);
    const float rolling = definition.rollingResistance * definition.mass * GRAVITY / wheelCount;
    // The idle hold brakes only while the car rolls: at rest HoldStill keeps it, and a brake on
    // tyres that stand only shakes the suspension.
    const bool idleRolling = idleHolding_ && std::abs(ForwardSpeed()) >= MOVING_SPEED;
    for (std::size_t i = 0; i < definition.wheels.size(); ++i) {
        const VehicleDefinition::WheelDefinition& wheel = definition.wheels[i];
        float engineForce = wheel.drive && driven > 0 ? static_cast<float>(direction) * driveForce /
                                                            static_cast<float>(driven)
                                                      : 0.0F;
        // Inputs above 1 ask to hold still (HoldStill does that near standstill); on the move
        // they brake as a full pedal does.
        float brake =
            rolling + definition.brakeForce * std::min(1.0F, vehicleBrakeInput) / wheelCount;
        if (idleRolling) {
            brake += definition.mass * IDLE_HOLD_DECELERATION / wheelCount;
        }
        if (wheel.handbrake && handbraked > 0) {
            brake += definition.handbrakeForce * handbrake / static_cast<float>(handbraked);
        }
        if (wheel.drive && coupled && vehicleThrottleInput <= 0.0F && driven > 0) {
            brake += definition.engineBrakeForce / static_cast<float>(driven);
        }
        // Bullet ignores a wheel's brake while it has engine force: braking wins.
        if (vehicleBrakeInput > 0.0F || (wheel.handbrake && handbrake > 0.0F)) {
            engineForce = 0.0F;
        }
        const int index = static_cast<int>(i);
        vehicle_->applyEngineForce(engineForce, index);
        vehicle_->setBrake(brake * dt, index);
        vehicle_->setSteeringValue(wheel.steer ? steerAngle_ * Mathf::Deg2Rad : 0.0F, index);
    }
    const btVector3 velocity = chassis_->getLinearVelocity();
    const float v = velocity.length();
    if (v > 0.01F) {
        const float drag =
            0.5F * AIR_DENSITY * definition.dragCoefficient * definition.frontalArea * v * v;
        chassis_->applyCentralForce(velocity * (-drag / v));
    }
}

void VehicleController::HoldStill(float dt) {
    const bool braking = vehicleBrakeInput > 0.1F || Mathf::Clamp01(handbrakeInput) > 0.5F;
    if ((!braking && !idleHolding_) || vehicleThrottleInput > 0.05F) {
        return;
    }
    int grounded = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        grounded += vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    }
    const btVector3 velocity = chassis_->getLinearVelocity();
    const Vector3 forward = transform().forward();
    const Vector3 right = transform().right();
    // The idle hold's brake does the stopping; it takes over once the car rolls no more, whatever
    // the suspension still bounces.
    const float rolling = std::abs(velocity.dot(btVector3(forward.x, forward.y, forward.z)));
    if (grounded < 3 ||
        (braking ? velocity.length() > STANDSTILL_SPEED : rolling >= MOVING_SPEED)) {
        return;
    }
    // Bullet's wheel friction lets a braked car creep down a slope; locked tyres grip statically.
    // So the velocity in the floor's plane is set to what the coming step's gravity cancels.
    const btVector3 gravity = chassis_->getGravity();
    btVector3 change(0.0F, 0.0F, 0.0F);
    for (const Vector3& axis : {forward, right}) {
        const btVector3 a(axis.x, axis.y, axis.z);
        change -= a * (velocity.dot(a) + gravity.dot(a) * dt);
    }
    chassis_->setLinearVelocity(velocity + change);
}

void VehicleController::UpdateSteering(float dt) {
    const bool accepting = canControl || externalController;
    const float highSpeedAngle = definition.highSpeedSteerAngle * highSpeedSteerFactor_;
    // The lock narrows with speed: with 35 degrees at rest and 10 at 100 km/h, 50 km/h allows
    // 22.5. The inner minimum stops a generous handling preset from allowing more lock at speed
    // than at rest.
    const float limit =
        Mathf::Lerp(definition.maxSteerAngle, std::min(definition.maxSteerAngle, highSpeedAngle),
                    speed / std::max(1.0F, definition.highSpeedSteerAngleAtSpeed));
    // Losing control sends the wheels back to centre at the normal rate; they do not stay where
    // they were.
    const float target = accepting ? std::clamp(steerInput, -1.0F, 1.0F) * limit : 0.0F;
    // steerSpeed_ starts negative, which means that no preset is set and the definition's rate
    // applies.
    const float rate = steerSpeed_ > 0.0F ? steerSpeed_ : definition.steerSpeed;
    steerAngle_ = Mathf::MoveTowards(steerAngle_, target, rate * dt);
}

// Only records the target and opens the clutch; UpdateGearbox engages it later. Callers first
// check that no shift is under way, since a second call would replace the target and restart the
// timer.
void VehicleController::StartShift(int gear, int newDirection, bool neutral) {
    changingGear = true;
    shiftTimer_ = definition.shiftTime;
    targetGear_ = gear;
    targetDirection_ = newDirection;
    targetNeutral_ = neutral;
}

// --- Frame -----------------------------------------------------------------------------------

void VehicleController::StartEngineOnPedal() {
    // An external controller alone does not start the engine this way: the car itself must be
    // under control.
    if (!autoStartEngine || engineRunning || !canControl) {
        return;
    }
    // A brake above a full pedal only holds the car; it is no request to drive.
    if (throttleInput > PEDAL_START_THRESHOLD ||
        (brakeInput > PEDAL_START_THRESHOLD && brakeInput <= 1.0F)) {
        engineRunning = true;
    }
}

void VehicleController::Update() {
    ReadKeyboard();
    if (indicatorsOn == IndicatorsOn::Off) {
        // Starting from 0 makes the lamps light at once the next time an indicator is switched on.
        indicatorTimer = 0.0F;
    } else {
        // Keeps the remainder when it wraps, so the blinking does not drift: 0.99 plus 0.03
        // continues at 0.02.
        indicatorTimer = std::fmod(indicatorTimer + Time::deltaTime(), 1.0F);
    }
    UpdateAudio();
}

void VehicleController::ReadKeyboard() {
    if (externalController || !VehicleSceneRegistry::IsPlayerVehicle(*this)) {
        return;
    }
    const bool up = Input::GetKey("Up") || Input::GetKey("W");
    const bool down = Input::GetKey("Down") || Input::GetKey("S");
    const bool left = Input::GetKey("Left") || Input::GetKey("A");
    const bool right = Input::GetKey("Right") || Input::GetKey("D");
    const bool space = Input::GetKey("Space");
    // Any one of these keys takes over all four inputs, so a pedal whose key is up is set to 0 at
    // once, while the steering eases back.
    if (up || down || left || right || space) {
        // Keys are all or nothing, so the pedals and the wheel ease in: a tap nudges the car,
        // which a parking game needs, and a held key still reaches full travel.
        const float dt = Time::deltaTime();
        throttleInput = up ? std::min(1.0F, throttleInput + KEY_THROTTLE_RISE * dt) : 0.0F;
        brakeInput = down ? std::min(1.0F, brakeInput + KEY_BRAKE_RISE * dt) : 0.0F;
        // Left and right held together cancel out, and the wheel returns to centre.
        const float steerTarget = (right ? 1.0F : 0.0F) - (left ? 1.0F : 0.0F);
        const float steerRate = steerTarget == 0.0F ? KEY_STEER_RETURN : KEY_STEER_RISE;
        steerInput = Mathf::MoveTowards(steerInput, steerTarget, steerRate * dt);
        handbrakeInput = space ? 1.0F : 0.0F;
        // Remembers that the inputs came from the keys, so that releasing them clears the inputs
        // once and later values from elsewhere survive.
        keyboardDriving_ = true;
    } else if (keyboardDriving_) {
        // Released keys leave the car coasting; inputs fed by others are left alone otherwise.
        throttleInput = brakeInput = steerInput = handbrakeInput = 0.0F;
        keyboardDriving_ = false;
    }
    // Reacts to the press and the release only, so a horn switched on by other means is not
    // silenced on each frame without the key.
    if (Input::GetKeyDown("H")) {
        hornOn = true;
    } else if (Input::GetKeyUp("H")) {
        hornOn = false;
    }
    if (Input::GetKeyDown("L")) {
        // Off, low beam, both beams, off again.
        if (!lowBeamHeadlightsOn) {
            lowBeamHeadlightsOn = true;
            highBeamHeadlightsOn = false;
        } else if (!highBeamHeadlightsOn) {
            highBeamHeadlightsOn = true;
        } else {
            lowBeamHeadlightsOn = highBeamHeadlightsOn = false;
        }
    }
}

void VehicleController::UpdateAudio() {
    if (engineSound_) {
        engineSound_->revolutions = engineRPM;
        engineSound_->load = vehicleThrottleInput;
        // A stopped engine is silent; it is heard again as soon as it runs.
        engineSound_->volume = engineRunning ? 1.0F : 0.0F;
    }
    if (hornSource_ && hornSource_->isActiveAndEnabled()) {
        if (hornOn && !hornSource_->isPlaying()) {
            hornSource_->Play();
        } else if (!hornOn && hornSource_->isPlaying()) {
            hornSource_->Stop();
        }
    }
    const bool lit = IndicatorsLit();
    if (lit != lastLit_ && indicatorsOn != IndicatorsOn::Off && indicatorSource_ &&
        indicatorSource_->isActiveAndEnabled()) {
        indicatorSource_->Play();
    }
    lastLit_ = lit;
    if (screechSource_ && screechSource_->isActiveAndEnabled()) {
        const float grip = TyreScreech();
        screechSource_->volume = grip;
        if (grip > 0.0F && !screechSource_->isPlaying()) {
            screechSource_->Play();
        } else if (grip <= 0.0F && screechSource_->isPlaying()) {
            screechSource_->Stop();
        }
    }
}

float VehicleController::TyreScreech() const {
    if (tyreSmokePreview) {
        return 1.0F;
    }
    if (!vehicle_ || std::fabs(speed) < SCREECH_MIN_SPEED_KMH) {
        return 0.0F;
    }
    // Bullet's skid factor is 1 while a tyre grips and falls towards 0 as it slides.
    float slide = 0.0F;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        const btWheelInfo& info = vehicle_->getWheelInfo(i);
        if (info.m_raycastInfo.m_isInContact) {
            slide = std::max(slide, 1.0F - static_cast<float>(info.m_skidInfo));
        }
    }
    return slide > SCREECH_SLIDE
               ? std::min(1.0F, (slide - SCREECH_SLIDE) / (1.0F - SCREECH_SLIDE) + 0.3F)
               : 0.0F;
}

void VehicleController::LateUpdate() {
    // A frame with steps has placed the wheels already; one without places them only when the
    // car was moved otherwise (a teleport, a kinematic move).
    if (wheelModelsPlacedInStep_) {
        wheelModelsPlacedInStep_ = false;
        wheelModelsPlacedAt_ = transform().changeCount();
    } else if (transform().changeCount() != wheelModelsPlacedAt_) {
        PlaceWheelModels();
    }
}

void VehicleController::PlaceWheelModels() {
    if (!vehicle_) {
        return;
    }
    wheelModelsPlacedAt_ = transform().changeCount();
    const Quaternion body = transform().rotation();
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        Transform* model = wheels_[i].wheelModel.get();
        if (model == nullptr) {
            continue;
        }
        const int index = static_cast<int>(i);
        vehicle_->updateWheelTransform(index, false);
        const btWheelInfo& info = vehicle_->getWheelInfo(index);
        const btVector3& at = info.m_worldTransform.getOrigin();
        const Quaternion turn =
            Quaternion::Euler(info.m_rotation * Mathf::Rad2Deg, wheels_[i].steerAngle, 0.0F);
        model->SetPositionAndRotation({at.x(), at.y(), at.z()}, body * turn);
    }
}

void VehicleController::OnCollisionEnter(const Collision& collision) {
    const float impact = collision.relativeVelocity.Length();
    if (impact > COLLISION_SOUND_MIN_SPEED && collisionSource_ &&
        collisionSource_->isActiveAndEnabled()) {
        collisionSource_->volume = std::min(1.0F, impact / COLLISION_SOUND_FULL_SPEED);
        collisionSource_->Play();
    }
    if (VehicleSceneRegistry::IsPlayerVehicle(*this)) {
        OnPlayerCollision.Raise(*this, collision);
    }
}

// --- Commands --------------------------------------------------------------------------------

void VehicleController::SetEngine(bool on) {
    engineRunning = on;
}

void VehicleController::ShiftUp() {
    if (changingGear) {
        return;
    }
    // From neutral or reverse the next step up is first gear; in the top forward gear nothing
    // happens.
    if (NGear || direction == -1) {
        StartShift(0, 1, false);
    } else if (currentGear + 1 < static_cast<int>(definition.gearRatios.size())) {
        StartShift(currentGear + 1, 1, false);
    }
}

void VehicleController::ShiftDown() {
    if (changingGear) {
        return;
    }
    // Steps down through the forward gears, then to neutral, then to reverse. In reverse no branch
    // applies, so a further call changes nothing.
    if (!NGear && direction == 1 && currentGear > 0) {
        StartShift(currentGear - 1, 1, false);
    } else if (!NGear && direction == 1) {
        StartShift(0, 1, true);
    } else if (NGear) {
        StartShift(0, -1, false);
    }
}

void VehicleController::ShiftToNeutral() {
    if (!changingGear && !NGear) {
        StartShift(currentGear, direction, true);
    }
}

void VehicleController::ShiftDirection(int newDirection) {
    // Any value that is not negative counts as forward, 0 included.
    const int wanted = newDirection < 0 ? -1 : 1;
    if (std::abs(ForwardSpeed()) < STANDSTILL_SPEED) {
        // Standing, no gear has to be matched to turning wheels: creeping in and out of a bay,
        // the pedal drives on the very step it asks for the other way.
        if (changingGear || NGear || wanted != direction) {
            // Ends whatever shift was under way, so its old target cannot land later. A car
            // already in gear in the wanted direction skips this block and keeps its gear.
            changingGear = false;
            shiftTimer_ = 0.0F;
            NGear = false;
            currentGear = 0;
            direction = wanted;
        }
        return;
    }
    // On the move, a request made during another shift is dropped, not queued.
    if (!changingGear && (wanted != direction || NGear)) {
        StartShift(0, wanted, false);
    }
}

std::string VehicleController::GearText() const {
    if (changingGear || NGear) {
        return "N";
    }
    if (direction != 1) {
        return "R";
    }
    return std::to_string(currentGear + 1);
}

void VehicleController::SetWheelModel(int index, Transform* model) {
    if (index >= 0 && index < static_cast<int>(wheels_.size())) {
        wheels_[static_cast<std::size_t>(index)].wheelModel = model;
    }
}

// Links both ways and fills the object from the definition. From then on ApplyWheelSettings reads
// the object on each step, so its values can be tuned live; linking it again overwrites such
// changes.
void VehicleController::SetWheelCollider(int index, WheelCollider* collider) {
    if (index < 0 || index >= static_cast<int>(wheels_.size())) {
        return;
    }
    wheels_[static_cast<std::size_t>(index)].wheelCollider = collider;
    if (collider != nullptr) {
        collider->vehicle_ = this;
        collider->wheelIndex_ = index;
        collider->frictionSlip = definition.frictionSlip;
        collider->suspensionStiffness = definition.suspensionStiffness;
        collider->suspensionDamping = definition.suspensionDampingRelaxation;
    }
}

// A steering speed of 0 or less falls back to the definition's. The factor scales the high-speed
// lock, and a negative one is treated as 0.
void VehicleController::ApplyHandling(float steerSpeed, float highSpeedSteerFactor) {
    steerSpeed_ = steerSpeed;
    highSpeedSteerFactor_ = std::max(0.0F, highSpeedSteerFactor);
}

void VehicleController::Transport(const Vector3& position, const Quaternion& rotation) {
    transform().SetPositionAndRotation(position, rotation);
    if (Rigidbody* body = rigidbody()) {
        body->SetPosition(position);
        body->SetRotation(rotation);
        body->SetVelocity(Vector3::Zero);
        body->SetAngularVelocity(Vector3::Zero);
    }
    Physics::SyncTransforms();
    steerAngle_ = 0.0F;
    if (vehicle_) {
        vehicle_->resetSuspension();
        for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
            vehicle_->setSteeringValue(0.0F, i);
            vehicle_->updateWheelTransform(i, false);
        }
        PlaceWheelModels();
    }
}

}  // namespace velmora
