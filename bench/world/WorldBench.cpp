// The open world's cost, headless: one frame of the scene with the player's car driving along the
// boulevard, beside the baseline of one raw Bullet step of the same world (every static collider
// the scene made, as plain Bullet boxes, with one car-sized body moving over them); and the
// world's load time from the scene's start to its first drivable frame, beside loading an empty
// scene with the same runtime.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneRegistry.h"
#include "scenes/GameScenes.h"

namespace {

using namespace velmora;

constexpr double FRAME = 1.0 / 60.0;
constexpr float STEP_SECONDS = 0.02F;
// The seed whose spawn point is the boulevard heading for the tunnel.
constexpr std::uint64_t BOULEVARD_SEED = 5;

VehicleController* PlayerCar() {
    VehicleSceneRegistry* registry = VehicleSceneRegistry::Instance();
    return registry != nullptr ? registry->activePlayerVehicle() : nullptr;
}

// Opens the world and runs frames until the player's car stands on its wheels.
void OpenWorld(Runtime& runtime) {
    Application::SetContentPath(VELMORA_BUILT_CONTENT);
    Screen::SetSize(1280, 720);
    Random::InitState(BOULEVARD_SEED);
    scenes::RegisterGameScenes();
    SceneManager::LoadScene(*SceneManager::FindIndex("world"));
    for (int i = 0; i < 90; ++i) {
        runtime.Tick(FRAME);
    }
}

void BM_OpenWorldFrameHeadless(benchmark::State& state) {
    MemoryPreferenceStore store;
    ScopedPreferenceStore current(store);
    Runtime runtime;
    OpenWorld(runtime);
    VehicleController* car = PlayerCar();
    if (car == nullptr) {
        state.SkipWithError("no player car");
        return;
    }
    car->SetEngine(true);
    car->throttleInput = 0.5F;
    for (auto _ : state) {
        runtime.Tick(FRAME);
        // Along the boulevard and back: keep the drive within the city's streets.
        if (car->transform().position().x > -200.0F) {
            car->Transport({-450.0F, 0.2F, -1.9F}, Quaternion::Euler(0.0F, 90.0F, 0.0F));
        }
    }
}
BENCHMARK(BM_OpenWorldFrameHeadless)->Unit(benchmark::kMicrosecond);

// The scene's static boxes as Bullet boxes, with a car-sized body rolling over the ground.
void BM_BaselineWorldBulletStep(benchmark::State& state) {
    MemoryPreferenceStore store;
    ScopedPreferenceStore current(store);
    Runtime runtime;
    OpenWorld(runtime);
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0.0F, -9.81F, 0.0F));
    world.setForceUpdateAllAabbs(false);
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (BoxCollider* box : Object::FindObjectsOfType<BoxCollider>()) {
        if (box->attachedRigidbody() != nullptr || box->isTrigger()) {
            continue;
        }
        const Transform& at = box->transform();
        const Vector3 centre = at.TransformPoint(box->center());
        const Quaternion turn = at.rotation();
        const Vector3 half = box->size() * 0.5F;
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)));
        btRigidBody::btRigidBodyConstructionInfo info(0.0F, nullptr, shapes.back().get());
        info.m_startWorldTransform.setOrigin(btVector3(centre.x, centre.y, centre.z));
        info.m_startWorldTransform.setRotation(btQuaternion(turn.x, turn.y, turn.z, turn.w));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
    btBoxShape carShape(btVector3(0.9F, 0.75F, 2.25F));
    btVector3 inertia;
    carShape.calculateLocalInertia(1500.0F, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1500.0F, nullptr, &carShape, inertia);
    info.m_startWorldTransform.setOrigin(btVector3(-450.0F, 0.8F, -1.9F));
    bodies.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody* car = bodies.back().get();
    car->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(car);
    state.counters["staticBoxes"] = static_cast<double>(shapes.size());
    for (auto _ : state) {
        car->setLinearVelocity(btVector3(15.0F, car->getLinearVelocity().y(), 0.0F));
        world.stepSimulation(STEP_SECONDS, 0, STEP_SECONDS);
        if (car->getWorldTransform().getOrigin().x() > -200.0F) {
            car->getWorldTransform().setOrigin(btVector3(-450.0F, 0.8F, -1.9F));
        }
        benchmark::ClobberMemory();
    }
    for (const auto& body : bodies) {
        world.removeRigidBody(body.get());
    }
}
BENCHMARK(BM_BaselineWorldBulletStep)->Unit(benchmark::kMicrosecond);

// From the world's load to its first frame with the player's car in it.
void BM_OpenWorldLoadToFirstDrivableFrame(benchmark::State& state) {
    MemoryPreferenceStore store;
    ScopedPreferenceStore current(store);
    for (auto _ : state) {
        Runtime runtime;
        Application::SetContentPath(VELMORA_BUILT_CONTENT);
        Random::InitState(BOULEVARD_SEED);
        scenes::RegisterGameScenes();
        SceneManager::LoadScene(*SceneManager::FindIndex("world"));
        int frames = 0;
        while (PlayerCar() == nullptr && frames < 600) {
            runtime.Tick(FRAME);
            ++frames;
        }
        state.counters["frames"] = frames;
    }
}
BENCHMARK(BM_OpenWorldLoadToFirstDrivableFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BaselineEmptySceneLoad(benchmark::State& state) {
    for (auto _ : state) {
        Runtime runtime;
        SceneManager::Register({200, "empty", [] {}});
        SceneManager::LoadScene(*SceneManager::FindIndex("empty"));
        runtime.Tick(FRAME);
    }
}
BENCHMARK(BM_BaselineEmptySceneLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
