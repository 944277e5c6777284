// Cost of one fixed physics step with 8 cars circling on a lot of 500 static box tiles: through
// VehicleController (the whole frame: the cars' FixedUpdate, the world's step, Update and
// LateUpdate), beside the baseline of the same world in Bullet directly, with 8 raw
// btRaycastVehicles casting Bullet's closest ray in the game's GJK ray mode (ContactRaycaster) and
// no game components. A room's frame of the same lot beside them: the player's car driven here and
// 7 other players' cars shown by VehicleNetworkSync (kinematic, interpolated from states arriving
// at 10 Hz as the room's NetworkObjects raise them on their views).
#include <benchmark/benchmark.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstddef>  // std::size_t
#include <memory>   // std::unique_ptr, std::make_unique
#include <vector>

#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleNetworkSync.h"
#include "support/ContactRaycaster.h"
#include "support/TileLot.h"

namespace velmora {
namespace {

using bench::TILE_COLUMNS;
using bench::TILE_ROWS;
using bench::TILE_SIZE;
using bench::TilePosition;

// 50 steps per simulated second. Both benchmarks advance by this same amount, and the 100 warm-up
// steps make 2 simulated seconds.
constexpr float STEP_SECONDS = 0.02F;
constexpr int WARM_UP_STEPS = 100;
constexpr int CAR_COUNT = 8;
constexpr float THROTTLE = 0.4F;
constexpr float STEER = 0.7F;
// The cars hold about this speed on their circles, so every run sees the same world.
constexpr float CRUISE_KMH = 20.0F;

// A plain on/off rule with no braking: 19.9 km/h gives 0.4, while 20 km/h or more gives 0 and the
// car coasts. Both benchmarks use it, so their cars are driven alike.
float Throttle(float speedKmh) {
    return speedKmh < CRUISE_KMH ? THROTTLE : 0.0F;
}

// Two rows of four: x is -30, -10, 10 or 30 and z is -15 or 15, all within the tiles. Car 5 has
// column 1 and row 1, so it starts at x = -10, z = 15. The row relies on integer division
// happening before the cast.
Vector3 CarPosition(int car) {
    return {static_cast<float>(car % 4) * 20.0F - 30.0F, 0.3F,
            static_cast<float>(car / 4) * 30.0F - 15.0F};
}

void BM_VehicleControllerStep(benchmark::State& state) {
    Runtime runtime;
    bench::BuildTileLot();
    for (int car = 0; car < CAR_COUNT; ++car) {
        GameObject& object = GameObject::Create("Car");
        object.layer = 8;
        object.transform().SetPosition(CarPosition(car));
        // Steering is set once and held, which keeps each car on its circle; only the throttle
        // changes from step to step.
        object.AddComponent<VehicleController>().steerInput = STEER;
    }
    // The throttle is chosen before the tick, from the speed the previous step left behind.
    const auto step = [&runtime] {
        for (VehicleController* car : VehicleController::All()) {
            car->throttleInput = Throttle(car->speed);
        }
        runtime.Tick(STEP_SECONDS);
    };
    for (int i = 0; i < WARM_UP_STEPS; ++i) {
        step();
    }
    for (auto _ : state) {
        step();
    }
}
BENCHMARK(BM_VehicleControllerStep)->Unit(benchmark::kMicrosecond);

// The remote cars' circles: radius (m) and speed (m/s), about what the driven cars hold.
constexpr float CIRCLE_RADIUS = 9.0F;
constexpr float CIRCLE_SPEED = CRUISE_KMH / 3.6F;
constexpr int FIRST_REMOTE_VIEW = 2001;

// The owner's state of remote car `car` at sequence `sequence` (10 a second).
CarState RemoteState(int car, std::uint32_t sequence) {
    const float t = static_cast<float>(sequence) / VehicleNetworkSync::DEFAULT_SEND_RATE;
    const float angle = t * CIRCLE_SPEED / CIRCLE_RADIUS;
    CarState state;
    state.viewId = FIRST_REMOTE_VIEW + car;
    state.sequence = sequence;
    state.position = CarPosition(car) + Vector3{CIRCLE_RADIUS * std::sin(angle), 0.0F,
                                                CIRCLE_RADIUS * std::cos(angle)};
    state.velocity = Vector3{std::cos(angle), 0.0F, -std::sin(angle)} * CIRCLE_SPEED;
    state.rotation = Quaternion::LookRotation(state.velocity);
    state.steer = STEER;
    state.throttle = THROTTLE;
    state.flags = CarStateFlags::EngineRunning | CarStateFlags::LowBeam;
    return state;
}

void BM_RoomStepOneLocalSevenRemote(benchmark::State& state) {
    Runtime runtime;
    bench::BuildTileLot();
    std::vector<NetworkView*> views;
    for (int car = 0; car < CAR_COUNT; ++car) {
        GameObject& object = GameObject::Create("Car");
        object.layer = 8;
        object.transform().SetPosition(CarPosition(car));
        object.AddComponent<VehicleController>().steerInput = STEER;
        if (car > 0) {
            views.push_back(&object.AddComponent<NetworkView>(FIRST_REMOTE_VIEW + car, 2, false));
            object.AddComponent<VehicleNetworkSync>();
        }
    }
    VehicleController* local = VehicleController::All().front();
    int steps = 0;
    std::uint32_t sequence = 0;
    const auto step = [&] {
        // A state every fifth step of 20 ms: 10 a second.
        if (steps++ % 5 == 0) {
            ++sequence;
            for (std::size_t i = 0; i < views.size(); ++i) {
                views[i]->OnState.Raise(RemoteState(static_cast<int>(i) + 1, sequence), {});
            }
        }
        local->throttleInput = Throttle(local->speed);
        runtime.Tick(STEP_SECONDS);
    };
    for (int i = 0; i < WARM_UP_STEPS; ++i) {
        step();
    }
    for (auto _ : state) {
        step();
    }
}
BENCHMARK(BM_RoomStepOneLocalSevenRemote)->Unit(benchmark::kMicrosecond);

// The same lot and cars in plain Bullet: each car a box chassis with the default definition's
// wheels, the engine force of the controller's first gear at launch, switched by the same cruise
// rule.
void BM_RawBulletVehicleStep(benchmark::State& state) {
    const VehicleDefinition definition;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0.0F, -9.81F, 0.0F));
    // Set up as a careful direct user would: static tiles flagged static, their bounds not
    // refreshed every step.
    world.setForceUpdateAllAabbs(false);

    btBoxShape tileShape(btVector3(TILE_SIZE.x / 2, TILE_SIZE.y / 2, TILE_SIZE.z / 2));
    std::vector<std::unique_ptr<btCollisionObject>> tiles;
    for (int column = 0; column < TILE_COLUMNS; ++column) {
        for (int row = 0; row < TILE_ROWS; ++row) {
            auto tile = std::make_unique<btCollisionObject>();
            tile->setCollisionShape(&tileShape);
            tile->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            tile->forceActivationState(ISLAND_SLEEPING);
            const Vector3 at = TilePosition(column, row);
            tile->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
            world.addCollisionObject(
                tile.get(), btBroadphaseProxy::StaticFilter,
                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            tiles.push_back(std::move(tile));
        }
    }

    const Vector3 half = definition.bodySize * 0.5F;
    btBoxShape box(btVector3(half.x, half.y, half.z));
    btCompoundShape chassisShape;
    const Vector3 offset = definition.bodyCenter - definition.centerOfMass;
    chassisShape.addChildShape(
        btTransform(btQuaternion::getIdentity(), btVector3(offset.x, offset.y, offset.z)), &box);
    btVector3 inertia;
    chassisShape.calculateLocalInertia(definition.mass, inertia);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = definition.suspensionStiffness;
    tuning.m_suspensionCompression = definition.suspensionDampingCompression;
    tuning.m_suspensionDamping = definition.suspensionDampingRelaxation;
    tuning.m_frictionSlip = definition.frictionSlip;
    tuning.m_maxSuspensionForce = 3.0F * definition.mass * 9.81F / 4.0F;
    const float engineForce = definition.EngineTorqueAt(definition.launchRPM) *
                              definition.gearRatios[0] * definition.finalDriveRatio *
                              definition.drivetrainEfficiency / definition.wheelRadius / 2.0F;

    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<bench::ContactRaycaster>> raycasters;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    for (int car = 0; car < CAR_COUNT; ++car) {
        const Vector3 at = CarPosition(car) + definition.centerOfMass;
        btRigidBody::btRigidBodyConstructionInfo info(definition.mass, nullptr, &chassisShape,
                                                      inertia);
        info.m_startWorldTransform =
            btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z));
        auto body = std::make_unique<btRigidBody>(info);
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
        auto raycaster = std::make_unique<bench::ContactRaycaster>(world, *body);
        auto vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        for (const VehicleDefinition::WheelDefinition& wheel : definition.wheels) {
            const Vector3 mount = wheel.position - definition.centerOfMass;
            vehicle->addWheel(btVector3(mount.x, mount.y, mount.z), btVector3(0, -1, 0),
                              btVector3(-1, 0, 0), definition.suspensionRestLength,
                              definition.wheelRadius, tuning, wheel.steer);
        }
        for (int i = 0; i < vehicle->getNumWheels(); ++i) {
            const VehicleDefinition::WheelDefinition& wheel =
                definition.wheels[static_cast<std::size_t>(i)];
            vehicle->getWheelInfo(i).m_rollInfluence = definition.rollInfluence;
            vehicle->setSteeringValue(
                wheel.steer ? STEER * definition.maxSteerAngle * 0.0174533F : 0.0F, i);
        }
        world.addAction(vehicle.get());
        raycasters.push_back(std::move(raycaster));
        bodies.push_back(std::move(body));
        vehicles.push_back(std::move(vehicle));
    }
    const auto step = [&] {
        for (std::size_t car = 0; car < vehicles.size(); ++car) {
            const float force =
                Throttle(bodies[car]->getLinearVelocity().length() * 3.6F) * engineForce;
            for (int i = 0; i < vehicles[car]->getNumWheels(); ++i) {
                const bool drive = definition.wheels[static_cast<std::size_t>(i)].drive;
                vehicles[car]->applyEngineForce(drive ? force : 0.0F, i);
            }
        }
        world.stepSimulation(STEP_SECONDS, 0, STEP_SECONDS);
    };
    for (int i = 0; i < WARM_UP_STEPS; ++i) {
        step();
    }
    for (auto _ : state) {
        step();
    }
    for (auto& vehicle : vehicles) {
        world.removeAction(vehicle.get());
    }
    for (auto& body : bodies) {
        world.removeRigidBody(body.get());
    }
    for (auto& tile : tiles) {
        world.removeCollisionObject(tile.get());
    }
}
BENCHMARK(BM_RawBulletVehicleStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
