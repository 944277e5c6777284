// The autopilot: plans each leg with the level checker's planner and drives it through the car's
// inputs.
#include "autopilot/Autopilot.h"

#include <algorithm>  // std::clamp, std::max, std::min
#include <cmath>      // std::abs, std::atan2
#include <cstdio>     // std::snprintf

#include "DrivePlanner.h"
#include "LevelChecks.h"
#include "autopilot/PathFollower.h"
#include "career/GameSceneManager.h"
#include "career/ParkingManager.h"
#include "garage/VehicleCustomizationController.h"
#include "platform/content/LevelContent.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneRegistry.h"

namespace velmora {

namespace {

using levelcheck::CarPose;

constexpr const char* CATALOGUE_FILE = "vehicles/all_vehicles.json";
// Pedal travel beyond the gearbox's threshold, so a press always counts as one.
constexpr float PEDAL_MIN = 0.15F;
// The press that selects a direction at rest and sets off in it.
constexpr float SET_OFF_PEDAL = 0.3F;
// A brake input above 1 holds the car where it stands and never selects reverse.
constexpr float HOLD_BRAKE = 5.0F;
// The car has stopped for a change of direction below this speed (the box's rolling threshold).
constexpr float STOPPED_MPS = 0.08F;
// Off the way by more than this, the leg is planned again from where the car is.
constexpr float DRIFT_M = 0.6F;
constexpr float DRIFT_DEGREES = 25.0F;
constexpr int MAX_REPLANS = 12;
// Standing at the end of the way this long without the bay counting as parked, the car is
// shuffled into it by a new plan.
constexpr float HOLD_BEFORE_REPLAN_SECONDS = 4.5F;

float HeadingDegrees(const Transform& transform) {
    const Vector3 forward = transform.forward();
    const float degrees = std::atan2(forward.x, forward.z) * Mathf::Rad2Deg;
    return degrees < 0.0F ? degrees + 360.0F : degrees;
}

CarPose PoseOf(const Transform& transform) {
    const Vector3 position = transform.position();
    return {{position.x, position.z}, HeadingDegrees(transform)};
}

std::string Fixed(float value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return text;
}

std::string Exact(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

}  // namespace

Autopilot::Autopilot() = default;
Autopilot::~Autopilot() = default;

void Autopilot::Awake() {
    const Ref<Autopilot> self(this);
    fields_.push_back(ScriptState::Publish("autopilot", [self]() -> ScriptState::Value {
        return self ? self->status_ : std::string("off");
    }));
    fields_.push_back(ScriptState::Publish("autopilotPathM", [self]() -> ScriptState::Value {
        return self ? static_cast<double>(self->pathM_) : 0.0;
    }));
    fields_.push_back(ScriptState::Publish("autopilotReversals", [self]() -> ScriptState::Value {
        return self ? static_cast<double>(self->reversals_) : 0.0;
    }));
    fields_.push_back(ScriptState::Publish("autopilotClearanceM", [self]() -> ScriptState::Value {
        return self && self->clearanceM_ ? static_cast<double>(*self->clearanceM_) : -1.0;
    }));
}

void Autopilot::OnDestroy() {
    EndRecord();
    fields_.clear();
}

void Autopilot::Engage(bool on) {
    if (engaged_ && !on) {
        if (VehicleController* car = VehicleSceneRegistry::Instance() != nullptr
                                         ? VehicleSceneRegistry::Instance()->activePlayerVehicle()
                                         : nullptr) {
            Apply(*car, {});
        }
        EndRecord();
    }
    engaged_ = on;
    status_ = on ? "waiting" : "off";
}

bool Autopilot::RecordTo(const std::filesystem::path& file) {
    EndRecord();
    record_ = std::ofstream(file, std::ios::trunc);
    if (!record_) {
        Log::Warning("Autopilot | RecordTo | cannot write \"" + file.string() + "\"");
        return false;
    }
    record_ << "# The autopilot's inputs, one `drive` a change, from the frame it took the wheel.\n"
               "frames 1\n";
    recorded_ = {};
    pendingFrames_ = 0;
    return true;
}

void Autopilot::FlushRecord() {
    if (record_.is_open() && pendingFrames_ > 0) {
        record_ << "frames " << pendingFrames_ << "\n";
        pendingFrames_ = 0;
    }
    record_.flush();
}

void Autopilot::EndRecord() {
    if (!record_.is_open()) {
        return;
    }
    // The last frame's inputs were set for a frame that has not run yet; the wheel is given back
    // before it, with every pedal released.
    --pendingFrames_;
    FlushRecord();
    record_ << "drive 0 0 0\n";
    record_.close();
}

void Autopilot::Apply(VehicleController& car, const Pedals& pedals) {
    car.throttleInput = pedals.throttle;
    car.brakeInput = pedals.brake;
    car.steerInput = pedals.steer;
    car.handbrakeInput = 0.0F;
    last_ = pedals;
}

bool Autopilot::Prepare(VehicleController& car) {
    if (level_) {
        return true;
    }
    const ParkingManager* parking = Object::FindObjectOfType<ParkingManager>();
    if (parking == nullptr) {
        return false;
    }
    const auto file = LevelContent::LevelFileForAddress(
        LevelContent::LevelAddress(parking->thisLevelType + 1, parking->thisLevel + 1));
    if (!file) {
        return false;
    }
    LevelContentResult read = LevelContent::Load(Application::contentPath() / *file);
    if (!read.level) {
        Log::Warning("Autopilot | Prepare | the level \"" + *file + "\" cannot be read");
        return false;
    }
    level_ = std::make_unique<LevelDescription>(std::move(*read.level));
    levelName_ =
        std::to_string(parking->thisLevelType + 1) + "-" + std::to_string(parking->thisLevel + 1);

    const levelcheck::CarCatalogue catalogue =
        levelcheck::ReadCarCatalogue(Application::contentPath() / CATALOGUE_FILE);
    const levelcheck::LevelCheckOptions worst = levelcheck::OptionsForCatalogue(catalogue);
    const auto* custom = car.GetComponent<VehicleCustomizationController>();
    const levelcheck::CatalogueCar* own = nullptr;
    for (const levelcheck::CatalogueCar& entry : catalogue.cars) {
        if (custom != nullptr && entry.vehicleID == custom->id) {
            own = &entry;
        }
    }
    if (own != nullptr && own->TurningRadiusM() > 0.0F) {
        carLengthM_ = own->lengthM;
        carWidthM_ = own->widthM;
        wheelbaseM_ = own->wheelbaseM;
        maxSteerAngleDegrees_ = own->maxSteerAngleDegrees;
    } else {
        carLengthM_ = worst.carLengthM;
        carWidthM_ = worst.carWidthM;
        wheelbaseM_ = worst.wheelbaseM;
        maxSteerAngleDegrees_ = car.definition.maxSteerAngle;
    }
    // First a plan with room for the car's slip and for following errors; then one as tight as
    // the car itself; then the checker's own worst-case car, whose way the checker proved; last,
    // for a car already close to something, the car with hardly any room.
    const float radius = wheelbaseM_ / std::tan(maxSteerAngleDegrees_ * Mathf::Deg2Rad);
    const auto addPlanner = [this](levelcheck::CarEnvelope envelope, float clearance) {
        levelcheck::DrivePlannerOptions options;
        options.car = envelope;
        options.clearanceM = clearance;
        planners_.push_back(std::make_unique<levelcheck::DrivePlanner>(*level_, options));
    };
    addPlanner({carLengthM_ + 0.3F, carWidthM_ + 0.2F, wheelbaseM_, radius * 1.12F}, 0.1F);
    addPlanner({carLengthM_, carWidthM_, wheelbaseM_, radius * 1.06F}, 0.08F);
    addPlanner({worst.carLengthM, worst.carWidthM, worst.wheelbaseM, worst.turningRadiusM}, 0.1F);
    addPlanner({carLengthM_, carWidthM_, wheelbaseM_, radius * 1.06F}, 0.02F);
    return true;
}

bool Autopilot::PlanLeg(const CarPose& from) {
    const ParkingManager* parking = Object::FindObjectOfType<ParkingManager>();
    const auto target = static_cast<std::size_t>(parking->currentTarget);
    if (target >= level_->targets.size()) {
        return false;
    }
    const OrientedBox& bay = level_->targets[target].bay;
    std::vector<CarPose> way;
    for (const auto& planner : planners_) {
        const levelcheck::DriveLeg leg = planner->Drive(from, bay);
        if (leg.outcome == levelcheck::DriveLeg::Outcome::Driven) {
            way = leg.way;
            break;
        }
    }
    // Wedged in a tight bay, the car first retraces the way it came in by to where a way on
    // sets off, as the checker proves it can.
    for (std::size_t i = 0; way.empty() && i < planners_.size() && !previousWay_.empty(); ++i) {
        const levelcheck::DriveLeg leg = planners_[i]->DriveOn(previousWay_, bay);
        if (leg.outcome != levelcheck::DriveLeg::Outcome::Driven || leg.way.empty()) {
            continue;
        }
        std::size_t setOff = 0;
        for (std::size_t k = 0; k < previousWay_.size(); ++k) {
            if (Vector2::Distance(previousWay_[k].position, leg.way.front().position) <
                Vector2::Distance(previousWay_[setOff].position, leg.way.front().position)) {
                setOff = k;
            }
        }
        way.assign(previousWay_.rbegin(),
                   previousWay_.rend() - static_cast<std::ptrdiff_t>(setOff));
        way.insert(way.end(), leg.way.begin() + 1, leg.way.end());
    }
    if (way.empty()) {
        Log::Warning("Autopilot | PlanLeg | level " + levelName_ + ": no way into target " +
                     std::to_string(target + 1) + " from " + Fixed(from.position.x, 2) + ", " +
                     Fixed(from.position.y, 2) + " heading " + Fixed(from.headingDegrees, 1));
        follower_.reset();
        return false;
    }
    PathFollowerDefinition definition;
    definition.wheelbaseM = wheelbaseM_;
    definition.maxSteerAngleDegrees = maxSteerAngleDegrees_;
    follower_ = std::make_unique<PathFollower>(way, definition);
    legWay_ = std::move(way);
    return true;
}

Autopilot::Pedals Autopilot::Drive(VehicleController& car, const CarPose& pose) {
    const PathCommand command = follower_->Follow(pose);
    const float forwardSpeed = car.ForwardSpeed();
    const float along = forwardSpeed * static_cast<float>(command.direction);
    Pedals pedals;
    pedals.steer = command.steer;

    const bool atEnd = command.remainingM <= 0.12F;
    if (atEnd && std::abs(forwardSpeed) < STOPPED_MPS) {
        follower_->NextRun();
        pedals.brake = HOLD_BRAKE;
        return pedals;
    }
    if (!atEnd && (command.crossTrackM > DRIFT_M || command.headingErrorDegrees > DRIFT_DEGREES)) {
        if (++replans_ > MAX_REPLANS) {
            Log::Warning("Autopilot | Drive | level " + levelName_ + ": off the way " +
                         std::to_string(MAX_REPLANS) + " times on one leg; given up");
            status_ = "stuck";
            follower_.reset();
        } else if (!PlanLeg(pose)) {
            status_ = "stuck";
        }
        pedals.brake = HOLD_BRAKE;
        return pedals;
    }
    // The pedal that drives and the one that brakes swap in reverse gear.
    const auto setPedals = [&pedals, &car](float drive, float slow) {
        if (car.direction == 1) {
            pedals.throttle = drive;
            pedals.brake = slow;
        } else {
            pedals.throttle = slow;
            pedals.brake = drive;
        }
    };
    if (car.direction != command.direction) {
        if (std::abs(forwardSpeed) >= STOPPED_MPS) {
            setPedals(0.0F, 0.6F);
        } else if (last_.throttle > 0.1F || last_.brake > 0.1F) {
            // The other direction takes a fresh press at rest.
        } else if (command.direction == 1) {
            pedals.throttle = SET_OFF_PEDAL;
        } else {
            pedals.brake = SET_OFF_PEDAL;
        }
        return pedals;
    }
    if (along < -STOPPED_MPS) {
        setPedals(0.0F, 0.6F);
        return pedals;
    }
    const float error = command.speedMps - along;
    if (command.speedMps <= 0.0F) {
        setPedals(0.0F, 0.8F);
    } else if (error > 0.0F) {
        setPedals(std::clamp(0.18F + 0.35F * error, PEDAL_MIN, 0.8F), 0.0F);
    } else if (error < -0.3F) {
        setPedals(0.0F, std::clamp(-0.4F * error, PEDAL_MIN, 1.0F));
    }
    return pedals;
}

void Autopilot::Measure(VehicleController& car, const CarPose& pose) {
    if (lastPose_) {
        pathM_ += Vector2::Distance(lastPose_->position, pose.position);
    }
    lastPose_ = pose;
    if (car.direction != lastDirection_) {
        ++reversals_;
        lastDirection_ = car.direction;
    }
    const OrientedBox body{
        pose.position, {carWidthM_ * 0.5F, carLengthM_ * 0.5F}, pose.headingDegrees};
    const auto bodyCorners = body.Corners();
    for (const LevelObstacle& obstacle : level_->obstacles) {
        if (obstacle.kind == LevelObstacle::Kind::Kerb) {
            continue;
        }
        // Between two boxes apart, the nearest points include a corner of one of them.
        float gap = 1e30F;
        for (const Vector2 corner : bodyCorners) {
            gap = std::min(gap, levelcheck::DistanceToBox(obstacle.footprint, corner));
        }
        for (const Vector2 corner : obstacle.footprint.Corners()) {
            gap = std::min(gap, levelcheck::DistanceToBox(body, corner));
        }
        clearanceM_ = clearanceM_ ? std::min(*clearanceM_, gap) : gap;
    }
}

void Autopilot::Report(bool won, float timeSeconds, int collisions) {
    Log::Info("Autopilot | Report | level " + levelName_ + (won ? " won" : " failed") + " time " +
              Fixed(timeSeconds, 2) + " collisions " + std::to_string(collisions) + " path " +
              Fixed(pathM_, 1) + " clearance " + Fixed(clearanceM_.value_or(-1.0F), 2) +
              " reversals " + std::to_string(reversals_));
}

void Autopilot::LateUpdate() {
    if (!engaged_) {
        return;
    }
    VehicleSceneRegistry* registry = VehicleSceneRegistry::Instance();
    VehicleController* car = registry != nullptr ? registry->activePlayerVehicle() : nullptr;
    const ParkingManager* parking = Object::FindObjectOfType<ParkingManager>();
    const GameSceneManager* manager = Object::FindObjectOfType<GameSceneManager>();
    Pedals pedals;
    if (car != nullptr && parking != nullptr && manager != nullptr && !parking->Targets.empty() &&
        Prepare(*car)) {
        const CarPose pose = PoseOf(car->transform());
        Measure(*car, pose);
        if (manager->Outcome()) {
            if (!reported_) {
                Report(*manager->Outcome(), manager->timeCounter, manager->collisionCount);
                reported_ = true;
            }
            status_ = "done";
            pedals.brake = HOLD_BRAKE;
        } else if (status_ == "stuck") {
            pedals.brake = HOLD_BRAKE;
        } else {
            if (parking->currentTarget != plannedTarget_) {
                if (plannedTarget_ >= 0) {
                    previousWay_ = legWay_;
                }
                plannedTarget_ = parking->currentTarget;
                replans_ = 0;
                heldSeconds_ = 0.0F;
                if (!PlanLeg(pose)) {
                    status_ = "stuck";
                }
            }
            if (follower_ && !follower_->Finished()) {
                status_ = "driving";
                pedals = Drive(*car, pose);
            } else if (follower_) {
                status_ = "holding";
                pedals.brake = HOLD_BRAKE;
                heldSeconds_ += Time::deltaTime();
                if (heldSeconds_ > HOLD_BEFORE_REPLAN_SECONDS) {
                    heldSeconds_ = 0.0F;
                    if (++replans_ > MAX_REPLANS || !PlanLeg(pose)) {
                        status_ = "stuck";
                    }
                }
            }
        }
        Apply(*car, pedals);
    }
    if (record_.is_open()) {
        const bool same = pedals.throttle == recorded_.throttle &&
                          pedals.brake == recorded_.brake && pedals.steer == recorded_.steer;
        if (!same) {
            FlushRecord();
            record_ << "drive " << Exact(pedals.throttle) << " " << Exact(pedals.brake) << " "
                    << Exact(pedals.steer) << "\n";
            recorded_ = pedals;
        }
        ++pendingFrames_;
    }
}

}  // namespace velmora
