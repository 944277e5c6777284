// VehicleDefinition: the definition of one car's chassis, wheels, engine, gearbox and brakes, from
// which a VehicleController builds its physics. The defaults describe a small front-driven
// hatchback; catalogue records override what differs. Positions are in the car object's local
// axes (x right, y up, z forward), in metres.
#pragma once

#include <vector>

#include "platform/runtime/Math.h"

namespace velmora {

struct VehicleDefinition {
    struct WheelDefinition {
        // Where the suspension is mounted (the wheel centre with the spring at rest length).
        Vector3 position;
        bool steer = false;
        bool drive = false;
        bool handbrake = false;
    };

    struct TorquePoint {
        float rpm = 0.0F;
        float torque = 0.0F;  // Newton metres at full throttle.
    };

    // --- Chassis ---
    float mass = 1150.0F;
    // Relative to the object's origin; low and slightly forward keeps the car planted.
    Vector3 centerOfMass{0.0F, 0.35F, 0.15F};
    // The body's collision box (centre and size), kept clear of the ground by the wheels.
    Vector3 bodyCenter{0.0F, 0.75F, 0.0F};
    Vector3 bodySize{1.7F, 0.9F, 3.9F};
    float dragCoefficient = 0.32F;
    float frontalArea = 2.1F;  // Square metres.
    float rollingResistance = 0.012F;

    // --- Wheels and suspension ---
    std::vector<WheelDefinition> wheels{
        {{-0.74F, 0.45F, 1.25F}, true, true, false},
        {{0.74F, 0.45F, 1.25F}, true, true, false},
        {{-0.74F, 0.45F, -1.25F}, false, false, true},
        {{0.74F, 0.45F, -1.25F}, false, false, true},
    };
    float wheelRadius = 0.31F;
    float suspensionRestLength = 0.3F;
    float maxSuspensionTravel = 0.25F;
    // Per unit of chassis mass, as Bullet's raycast vehicle takes them.
    float suspensionStiffness = 32.0F;
    float suspensionDampingCompression = 2.6F;
    float suspensionDampingRelaxation = 3.6F;
    float frictionSlip = 1.3F;
    float rollInfluence = 0.1F;

    // --- Steering ---
    float maxSteerAngle = 40.0F;                // Degrees, at parking speeds.
    float highSpeedSteerAngle = 8.0F;           // Degrees, at and above the next speed.
    float highSpeedSteerAngleAtSpeed = 120.0F;  // km/h.
    float steerSpeed = 160.0F;                  // Degrees per second the front wheels turn.

    // --- Engine ---
    std::vector<TorquePoint> torqueCurve{
        {800.0F, 95.0F},   {2000.0F, 135.0F}, {3500.0F, 150.0F},
        {4500.0F, 148.0F}, {5500.0F, 135.0F}, {6500.0F, 110.0F},
    };
    float minEngineRPM = 800.0F;   // Idle: the engine never drops below it while running.
    float maxEngineRPM = 6500.0F;  // The rev limiter cuts the fuel here.
    // The engine slips its clutch up to this speed when pulling away, so it cannot stall.
    float launchRPM = 2500.0F;
    float topSpeedKmh = 185.0F;
    // The engine is cut above this speed in reverse.
    float reverseSpeedLimitKmh = 20.0F;

    // --- Gearbox ---
    std::vector<float> gearRatios{3.45F, 1.95F, 1.35F, 1.03F, 0.82F};
    float reverseGearRatio = 3.3F;
    float finalDriveRatio = 4.1F;
    float drivetrainEfficiency = 0.88F;
    float shiftTime = 0.3F;  // Seconds without drive while a gear changes.
    float gearShiftUpRPM = 6000.0F;
    float gearShiftDownRPM = 2200.0F;
    float engineBrakeForce = 500.0F;  // Newtons at the wheels when coasting in gear.

    // --- Brakes (Newtons at the ground, over all braked wheels) ---
    float brakeForce = 11000.0F;
    float handbrakeForce = 9000.0F;

    // --- Cabin ---
    // The driver's eye, for the first-person camera.
    Vector3 driverEyePosition{-0.36F, 1.15F, -0.1F};

    // Full-throttle torque at `rpm`, linear between the curve's points and flat past its ends.
    float EngineTorqueAt(float rpm) const;
    float MaxEngineTorque() const;
};

}  // namespace velmora
