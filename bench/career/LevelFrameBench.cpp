// One frame of a career level in play in the headless host: the parking scene with level 6 of
// hard mode (three bays, two gates, 34 parked cars), the player's car cruising down its first
// lane, the driving view, physics and the level's components. The baseline is the same scene
// and car with the level content, the driving view and the level's managers removed, so the
// difference is the level's own work. Two baselines take the level's own Bullet world directly,
// with no components around it: the level frame should cost little more than the first.
// Baseline BM_LevelBulletFrame: one frame (1/60 s) of btDiscreteDynamicsWorld::stepSimulation at
// the game's fixed step (0.83 steps a frame) with the player's car as Bullet's btRaycastVehicle, an
// action of the world (same chassis, wheels, mounts, radii and suspension, Bullet's closest GJK
// ray test past the chassis and triggers), cruising as BM_LevelFrame's car does.
// Baseline BM_LevelBulletStepWithoutCar: one fixed step of stepSimulation of the same world with
// no vehicle at all: no wheel rays, suspension or tyre forces; the chassis slides as a box.
//
// The mirrors: the level as it starts (mirrors hidden) against the same level with every car's
// mirror views taken off, which shows what hidden mirrors cost; the level with the mirrors shown;
// and frames drawn at quality 2 into an offscreen 1280x720 screen with the mirrors hidden and
// shown, finished on the GPU inside the timing.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>  // glFinish, so the GPU's work is inside the timing

#include <algorithm>  // std::max
#include <cstdlib>    // std::getenv
#include <filesystem>
#include <memory>  // std::unique_ptr
#include <optional>
#include <string>

#include "career/GameSceneManager.h"
#include "career/ParkingManager.h"
#include "core/StaticVariables.h"
#include "garage/MirrorViews.h"
#include "platform/host/FrameStepper.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/ScreenFrame.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsWorld.h"
#include "platform/render/Capture.h"
#include "platform/render/GpuContext.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ScreenSurface.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/vehicle/VehicleController.h"
#include "support/BulletCar.h"
#include "support/ParkingLevelGame.h"

namespace {

using namespace velmora;

constexpr int MAX_LOAD_FRAMES = 600;
constexpr int SETTLE_FRAMES = 120;
// The start lane is about 30 m long: the car is put back at the start before it gets to its end.
constexpr int FRAMES_PER_RUN = 360;
// Bullet steps of the baseline before the car is put back: about the time it takes down the lane.
constexpr int STEPS_PER_RUN = 150;
constexpr float CRUISE_KMH = 12.0F;
constexpr float THROTTLE = 0.35F;
// Frames drawn on a software rasteriser take a good part of a second each.
constexpr int DRAWN_WARM_UP_FRAMES = 3;
constexpr int DRAWN_FRAMES = 12;

using bench::PlayerCar;

// The parking scene with level 6 of hard mode chosen.
class Game : public bench::ParkingLevelGame {
public:
    Game() : ParkingLevelGame(bench::HARD_MODE, bench::LEVEL_SIX) {}
};

// Loads the parking scene and runs frames until the level has placed the car; nullptr on failure.
VehicleController* OpenLevel(Game& game) {
    SceneManager::LoadScene(StaticVariables::SCENE_PARKING_CITY);
    for (int frame = 0; frame < MAX_LOAD_FRAMES && PlayerCar() == nullptr; ++frame) {
        game.host().StepFrame();
    }
    return PlayerCar();
}

void DestroyObjectOf(GameObject* object) {
    if (object != nullptr) {
        Object::Destroy(*object);
    }
}

// Leaves the surroundings, the camera and the car: removes the level content, the driving view,
// the settings and result views and the level's managers.
void StripLevel() {
    if (GameObject* parking = GameObject::Find("ParkingManager")) {
        if (auto* manager = parking->GetComponent<ParkingManager>();
            manager != nullptr && manager->currentLevel) {
            DestroyObjectOf(manager->currentLevel.get());
        }
        Object::Destroy(*parking);
    }
    if (GameSceneManager* level = GameSceneManager::Instance()) {
        DestroyObjectOf(level->MainUIGO.get());
        if (level->SettingsMenuCanvas) {
            Object::Destroy(level->SettingsMenuCanvas->gameObject());
        }
        if (level->gameResultCanvas) {
            Object::Destroy(level->gameResultCanvas->gameObject());
        }
        Object::Destroy(level->gameObject());
    }
}

// One frame of the host, drawn into `screen` and finished on the GPU when there is one.
void Step(Game& game, const RenderTarget* screen) {
    if (screen == nullptr) {
        game.host().StepFrame();
        return;
    }
    BeginScreenFrame(screen->Framebuffer(), screen->Width(), screen->Height());
    {
        const PresentedFrame presented(ScreenSurface::Offscreen(*screen));
        game.host().StepFrame();
    }
    glFinish();
}

// The driving of every case: the throttle at THROTTLE below CRUISE_KMH, off above, no steering.
bool CruiseThrottleOn(float speedKmh) {
    return speedKmh < CRUISE_KMH;
}

void Cruise(VehicleController& car) {
    car.throttleInput = CruiseThrottleOn(car.speed) ? THROTTLE : 0.0F;
    car.steerInput = 0.0F;
}

// What the car's engine gives at the wheels at THROTTLE in first gear at its launch revolutions.
float CruiseDriveForce(const VehicleDefinition& car) {
    const float firstGear = car.gearRatios.empty() ? 1.0F : car.gearRatios.front();
    return car.EngineTorqueAt(car.launchRPM) * THROTTLE * firstGear * car.finalDriveRatio *
           car.drivetrainEfficiency / std::max(0.05F, car.wheelRadius);
}

// Cruises the car down the lane, putting it back at its start pose (outside the timing) before
// the lane ends, so every frame sees a car driving. Reports the car's mean speed, which shows
// that it did drive.
void RunFrames(benchmark::State& state, Game& game, VehicleController& car,
               const RenderTarget* screen = nullptr) {
    const Vector3 start = car.transform().position();
    const Quaternion heading = car.transform().rotation();
    car.SetEngine(true);
    car.SetControl(true);
    int frame = 0;
    double speedSum = 0.0;
    for (auto _ : state) {
        if (++frame == FRAMES_PER_RUN) {
            state.PauseTiming();
            car.Transport(start, heading);
            frame = 0;
            state.ResumeTiming();
        }
        Cruise(car);
        Step(game, screen);
        speedSum += car.speed;
    }
    state.counters["meanKmh"] =
        state.iterations() > 0 ? speedSum / static_cast<double>(state.iterations()) : 0.0;
}

void BM_LevelFrame(benchmark::State& state) {
    Game game;
    VehicleController* car = OpenLevel(game);
    if (car == nullptr) {
        state.SkipWithError("level 6 of hard mode placed no car");
        return;
    }
    for (int i = 0; i < SETTLE_FRAMES; ++i) {
        game.host().StepFrame();
    }
    RunFrames(state, game, *car);
    const GameSceneManager* level = GameSceneManager::Instance();
    if (level == nullptr || level->GameFinished) {
        state.SkipWithError(
            "the level ended during the run; its frames are not those of a level in play");
        return;
    }
    state.counters["collisions"] = static_cast<double>(level->collisionCount);
    if (GameObject* parking = GameObject::Find("ParkingManager")) {
        if (const auto* manager = parking->GetComponent<ParkingManager>()) {
            state.counters["targets"] = static_cast<double>(manager->Targets.size());
        }
    }
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

// Opens the level and lets the player's car cruise for a while; nullptr (the state skipped) on
// failure.
VehicleController* CruisingCar(benchmark::State& state, Game& game) {
    VehicleController* car = OpenLevel(game);
    if (car == nullptr) {
        state.SkipWithError("level 6 of hard mode placed no car");
        return nullptr;
    }
    car->SetEngine(true);
    car->SetControl(true);
    for (int i = 0; i < SETTLE_FRAMES; ++i) {
        Cruise(*car);
        game.host().StepFrame();
    }
    return car;
}

// Baseline of BM_LevelFrame: the level's own Bullet world run by Bullet alone for one frame of
// the host, with the player's car as Bullet's own raycast vehicle driven as the frame drives it.
// Our controller's vehicle is no action of the world, so only Bullet's is stepped.
void BM_LevelBulletFrame(benchmark::State& state) {
    Game game;
    VehicleController* car = CruisingCar(state, game);
    if (car == nullptr) {
        return;
    }
    const auto world = detail::PhysicsWorld::Acquire(false);
    btRigidBody* chassis = world != nullptr && car->rigidbody() != nullptr
                               ? world->BodyOf(*car->rigidbody())
                               : nullptr;
    if (chassis == nullptr) {
        state.SkipWithError("the level has no physics world or the car no chassis");
        return;
    }
    btDiscreteDynamicsWorld& bullet = world->dynamicsWorld();
    bench::BulletCar bulletCar(bullet, *chassis, car->definition, car->rigidbody()->centerOfMass());
    const Vector3 start = car->transform().position();
    const Quaternion heading = car->transform().rotation();
    const float driveForce = CruiseDriveForce(car->definition);
    const auto frame = static_cast<btScalar>(FrameStepper::FrameSeconds);
    const float step = Time::fixedDeltaTime();
    int frames = 0;
    double speedSum = 0.0;
    for (auto _ : state) {
        if (++frames == FRAMES_PER_RUN) {
            state.PauseTiming();
            car->Transport(start, heading);
            bulletCar.ResetSuspension();
            frames = 0;
            state.ResumeTiming();
        }
        const float speed = bulletCar.SpeedKmh();
        bulletCar.Drive(CruiseThrottleOn(speed) ? driveForce : 0.0F, 0.0F);
        bullet.stepSimulation(frame, 2, step);
        speedSum += speed;
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = bullet.getNumCollisionObjects();
    state.counters["meanKmh"] =
        state.iterations() > 0 ? speedSum / static_cast<double>(state.iterations()) : 0.0;
}
BENCHMARK(BM_LevelBulletFrame)->Unit(benchmark::kMicrosecond);

// The older, lighter baseline: one fixed step of the level's own Bullet world called directly,
// with no vehicle in it; the chassis goes on as a box with the speed of its last frame.
void BM_LevelBulletStepWithoutCar(benchmark::State& state) {
    Game game;
    VehicleController* car = CruisingCar(state, game);
    if (car == nullptr) {
        return;
    }
    const Vector3 start = car->transform().position();
    const Quaternion heading = car->transform().rotation();
    const auto world = detail::PhysicsWorld::Acquire(false);
    if (world == nullptr) {
        state.SkipWithError("the level has no physics world");
        return;
    }
    btDiscreteDynamicsWorld& bullet = world->dynamicsWorld();
    const float step = Time::fixedDeltaTime();
    int steps = 0;
    for (auto _ : state) {
        if (++steps == STEPS_PER_RUN) {
            state.PauseTiming();
            car->Transport(start, heading);
            steps = 0;
            state.ResumeTiming();
        }
        bullet.stepSimulation(step, 0, step);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = bullet.getNumCollisionObjects();
}
BENCHMARK(BM_LevelBulletStepWithoutCar)->Unit(benchmark::kMicrosecond);

void BM_CarOnTheGroundFrame(benchmark::State& state) {
    Game game;
    VehicleController* car = OpenLevel(game);
    if (car == nullptr) {
        state.SkipWithError("level 6 of hard mode placed no car");
        return;
    }
    StripLevel();
    for (int i = 0; i < SETTLE_FRAMES; ++i) {
        game.host().StepFrame();
    }
    if (GameObject::Find("Level (6)") != nullptr || GameSceneManager::Instance() != nullptr) {
        state.SkipWithError("the level was not removed");
        return;
    }
    RunFrames(state, game, *car);
}
BENCHMARK(BM_CarOnTheGroundFrame)->Unit(benchmark::kMicrosecond);

// The level in play with its mirrors as the case wants them: hidden as the level starts them,
// shown with the mirrors button, or with no mirror views on any car at all.
enum class Mirrors { Hidden, Shown, Removed };

// Opens level 6, sets the mirrors and lets the level settle; nullptr (the state skipped) on
// failure.
VehicleController* LevelWithMirrors(benchmark::State& state, Game& game, Mirrors mirrors) {
    VehicleController* car = OpenLevel(game);
    GameSceneManager* level = GameSceneManager::Instance();
    if (car == nullptr || level == nullptr) {
        state.SkipWithError("level 6 of hard mode placed no car");
        return nullptr;
    }
    if (mirrors == Mirrors::Shown) {
        level->MirrorsClicked();
    } else if (mirrors == Mirrors::Removed) {
        for (MirrorViews* views : Object::FindObjectsOfType<MirrorViews>(true)) {
            Object::Destroy(views);
        }
    }
    for (int i = 0; i < SETTLE_FRAMES; ++i) {
        game.host().StepFrame();
    }
    const Transform* worn = car->transform().Find("Mirrors");
    const MirrorViews* views =
        worn != nullptr ? worn->gameObject().GetComponent<MirrorViews>() : nullptr;
    if ((views != nullptr && views->shown()) != (mirrors == Mirrors::Shown)) {
        state.SkipWithError("the mirror views are not as the case wants them");
        return nullptr;
    }
    return car;
}

void BM_LevelFrameWithoutMirrorViews(benchmark::State& state) {
    Game game;
    if (VehicleController* car = LevelWithMirrors(state, game, Mirrors::Removed)) {
        RunFrames(state, game, *car);
    }
}
BENCHMARK(BM_LevelFrameWithoutMirrorViews)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameMirrorsShown(benchmark::State& state) {
    Game game;
    if (VehicleController* car = LevelWithMirrors(state, game, Mirrors::Shown)) {
        RunFrames(state, game, *car);
    }
}
BENCHMARK(BM_LevelFrameMirrorsShown)->Unit(benchmark::kMicrosecond);

// How a drawn case is drawn: the quality level, and the file name the last frame is kept under
// in VELMORA_SCREENSHOT_DIR (none: not kept).
struct DrawnCase {
    Mirrors mirrors = Mirrors::Hidden;
    int qualityLevel = 2;
    std::string pictureName;
};

// Drawn into a 1280x720 offscreen screen as the case wants it; the last frame's figures, or none
// when the case was skipped. With VELMORA_SCREENSHOT_DIR set and a picture name, the last frame
// is kept there as a PNG for a person to compare.
std::optional<SceneRenderer::FrameStats> RunDrawnFrames(benchmark::State& state,
                                                        const DrawnCase& drawnCase) {
    static const GpuContextResult gpu = GpuContext::CreateOffscreen();
    if (!gpu) {
        state.SkipWithError("no offscreen GL ES context");
        return std::nullopt;
    }
    Game game;
    const std::unique_ptr<RenderTarget> screen = RenderTarget::Create(1280, 720);
    VehicleController* car = LevelWithMirrors(state, game, drawnCase.mirrors);
    if (car == nullptr || screen == nullptr) {
        return std::nullopt;
    }
    Application::SetQualityLevel(drawnCase.qualityLevel);
    // The first drawn frames upload the meshes and build the shaders.
    for (int i = 0; i < DRAWN_WARM_UP_FRAMES; ++i) {
        Step(game, screen.get());
    }
    RunFrames(state, game, *car, screen.get());
    const SceneRenderer::FrameStats drawn = SceneRenderer::LastFrameStats();
    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR");
        folder != nullptr && !drawnCase.pictureName.empty()) {
        WritePng((std::filesystem::path(folder) / drawnCase.pictureName).string(),
                 Capture(*screen));
    }
    Application::SetQualityLevel(0);
    return drawn;
}

// Argument 1 shows the mirrors. Reports the cameras drawn and the items they were given in the
// last frame.
void BM_LevelFrameDrawn(benchmark::State& state) {
    if (const auto drawn = RunDrawnFrames(
            state, {state.range(0) != 0 ? Mirrors::Shown : Mirrors::Hidden, 2, ""})) {
        state.counters["cameras"] = drawn->camerasDrawn;
        state.counters["drawItems"] = drawn->drawItems;
    }
}
BENCHMARK(BM_LevelFrameDrawn)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(DRAWN_FRAMES)
    ->Unit(benchmark::kMillisecond);

// What the renderer does for the last drawn frame of the level with its mirrors hidden, at the
// quality level of the argument: draw calls, triangles and state changes of both passes, the
// items drawn as instances, with their far meshes or left out for their distance, and the heap
// allocations of the scene renderer's frame (this binary counts them). Compare its time with
// BM_LevelFrame's, the same frame not drawn.
void BM_LevelFrameRenderCost(benchmark::State& state) {
    const int quality = static_cast<int>(state.range(0));
    const auto drawn = RunDrawnFrames(
        state,
        {Mirrors::Hidden, quality, "level-hard-6-quality-" + std::to_string(quality) + ".png"});
    if (!drawn) {
        return;
    }
    const RenderStats& render = drawn->render;
    state.counters["drawCalls"] = render.drawCalls + render.shadowDrawCalls;
    state.counters["mainDraws"] = render.drawCalls;
    state.counters["shadowDraws"] = render.shadowDrawCalls;
    state.counters["triangles"] = render.triangles + render.shadowTriangles;
    state.counters["programChanges"] = render.programChanges;
    state.counters["materialChanges"] = render.materialChanges;
    state.counters["textureBinds"] = render.textureBinds;
    state.counters["culledCasters"] = render.culledCasters;
    state.counters["staticBatches"] = drawn->staticBatches;
    state.counters["instancedItems"] = render.instancedItems;
    state.counters["farMeshItems"] = render.farMeshItems;
    state.counters["distanceCulled"] = render.distanceCulled;
    state.counters["rendererAllocs"] = render.heapAllocations;
    state.counters["frameAllocs"] = drawn->heapAllocations;
}
BENCHMARK(BM_LevelFrameRenderCost)
    ->Arg(2)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(DRAWN_FRAMES)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
