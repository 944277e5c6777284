// Cost of one fixed physics step: 8 dynamic boxes the size and mass of cars resting on 500 or 5,000
// static box colliders (the argument), through the game components (the step hook alone, and a
// whole frame), beside the baseline of the same world built and stepped in Bullet directly, with
// no components. Nothing static moves: the step should cost what Bullet's does, whatever the
// number of static colliders.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>  // std::unique_ptr, std::make_unique
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsWorld.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "support/TileLot.h"

namespace velmora {
namespace {

using bench::TILE_SIZE;
using bench::TileGrid;
using bench::TilePosition;

constexpr float STEP_SECONDS = 0.02F;
constexpr int WARM_UP_STEPS = 100;
constexpr int CAR_COUNT = 8;
constexpr float CAR_MASS = 1500.0F;
// Width, height, length of a car.
const Vector3 CAR_SIZE{1.8F, 1.5F, 4.5F};
// As the components set it: 0.6 for every contact.
constexpr float FRICTION = 0.7745967F;

// Spread over the tiles, a little above them, some straddling tile edges.
Vector3 CarPosition(int car) {
    return {static_cast<float>(car) * 7.0F - 26.0F, CAR_SIZE.y / 2.0F + 0.05F,
            static_cast<float>(car % 3) * 5.0F - 5.0F};
}

// The lot of the benchmark's argument: 500 or 5,000 tiles.
TileGrid GridOf(const benchmark::State& state) {
    return state.range(0) == bench::LARGE_TILE_LOT.count() ? bench::LARGE_TILE_LOT
                                                           : bench::TILE_LOT;
}

void ComponentScene(TileGrid grid) {
    bench::BuildTileLot(grid);
    for (int car = 0; car < CAR_COUNT; ++car) {
        GameObject& object = GameObject::Create("Car " + std::to_string(car));
        object.layer = 8;
        object.transform().SetPosition(CarPosition(car));
        object.AddComponent<BoxCollider>().SetSize(CAR_SIZE);
        auto& body = object.AddComponent<Rigidbody>();
        body.SetMass(CAR_MASS);
        // Driven cars never sleep: measure the step they cost.
        body.SetSleepThreshold(0.0F);
    }
}

// One fixed step as the runtime's PhysicsStep hook runs it: sync, Bullet, write-back, events.
void ComponentsPhysicsStep(benchmark::State& state) {
    Runtime runtime;
    ComponentScene(GridOf(state));
    for (int i = 0; i < WARM_UP_STEPS; ++i) {
        runtime.Tick(STEP_SECONDS);
    }
    const auto world = detail::PhysicsWorld::Acquire(false);
    for (auto _ : state) {
        world->Step(STEP_SECONDS);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ComponentsPhysicsStep)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A whole frame of one fixed step, with the FixedUpdate, Update and LateUpdate passes over the
// objects' components.
void ComponentsFrameOfOneStep(benchmark::State& state) {
    Runtime runtime;
    ComponentScene(GridOf(state));
    for (int i = 0; i < WARM_UP_STEPS; ++i) {
        runtime.Tick(STEP_SECONDS);
    }
    for (auto _ : state) {
        runtime.Tick(STEP_SECONDS);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ComponentsFrameOfOneStep)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}

void BaselineBulletDirectStep(benchmark::State& state) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0.0F, -9.81F, 0.0F));
    world.setForceUpdateAllAabbs(false);

    btBoxShape tileShape(ToBt(TILE_SIZE * 0.5F));
    btBoxShape carShape(ToBt(CAR_SIZE * 0.5F));
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    const TileGrid grid = GridOf(state);
    for (int column = 0; column < grid.columns; ++column) {
        for (int row = 0; row < grid.rows; ++row) {
            btRigidBody::btRigidBodyConstructionInfo info(0.0F, nullptr, &tileShape);
            info.m_startWorldTransform.setOrigin(ToBt(TilePosition(column, row, grid)));
            info.m_friction = FRICTION;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
        }
    }
    btVector3 inertia;
    carShape.calculateLocalInertia(CAR_MASS, inertia);
    for (int car = 0; car < CAR_COUNT; ++car) {
        btRigidBody::btRigidBodyConstructionInfo info(CAR_MASS, nullptr, &carShape, inertia);
        info.m_startWorldTransform.setOrigin(ToBt(CarPosition(car)));
        info.m_friction = FRICTION;
        info.m_angularDamping = 0.05F;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
    }
    for (int i = 0; i < WARM_UP_STEPS; ++i) {
        world.stepSimulation(STEP_SECONDS, 0, STEP_SECONDS);
    }
    for (auto _ : state) {
        world.stepSimulation(STEP_SECONDS, 0, STEP_SECONDS);
        benchmark::ClobberMemory();
    }
    for (const auto& body : bodies) {
        world.removeRigidBody(body.get());
    }
}
BENCHMARK(BaselineBulletDirectStep)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
