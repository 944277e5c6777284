// Autopilot: drives the player's car through the running career level as a player would, through
// the car's own inputs only (gas, brake, steering, with the semi-automatic box's rules for
// changing direction). For each target in play order it plans a way into the bay with the level
// checker's planner, follows it (PathFollower), re-plans when the car drifts off it, and holds the
// car in the bay until the level moves on. The same level, car and seed give the same drive.
//
// While it exists it publishes for scripts "autopilot" (off, waiting, driving, holding, done or
// stuck) and the drive's figures: "autopilotPathM" (metres driven), "autopilotReversals"
// (changes of direction), "autopilotClearanceM" (the smallest gap met between the car's body and
// a solid obstacle). When the level ends it logs one line "Autopilot | Report | ...".
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DrivePlanner.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/ScriptState.h"

namespace velmora {

class PathFollower;
class VehicleController;

class Autopilot final : public Component {
public:
    Autopilot();
    ~Autopilot() override;

    // Takes the wheel (or gives it back, the pedals and the steering released).
    void Engage(bool on);
    bool Engaged() const { return engaged_; }
    // Every frame's inputs from now on are written to `file` as script lines (`drive` and
    // `frames`), which played through the script driver repeat the drive.
    bool RecordTo(const std::filesystem::path& file);
    std::string Status() const { return status_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Pedals {
        float throttle = 0.0F;
        float brake = 0.0F;
        float steer = 0.0F;
    };

    bool Prepare(VehicleController& car);
    bool PlanLeg(const levelcheck::CarPose& from);
    Pedals Drive(VehicleController& car, const levelcheck::CarPose& pose);
    void Measure(VehicleController& car, const levelcheck::CarPose& pose);
    void Apply(VehicleController& car, const Pedals& pedals);
    void Report(bool won, float timeSeconds, int collisions);
    void FlushRecord();
    void EndRecord();

    bool engaged_ = false;
    std::string status_ = "off";
    std::vector<ScriptState::Token> fields_;

    // The level and the car, read once the level has loaded.
    std::unique_ptr<LevelDescription> level_;
    std::vector<std::unique_ptr<levelcheck::DrivePlanner>> planners_;
    float carLengthM_ = 0.0F;
    float carWidthM_ = 0.0F;
    float wheelbaseM_ = 0.0F;
    float maxSteerAngleDegrees_ = 0.0F;
    std::string levelName_;

    std::unique_ptr<PathFollower> follower_;
    // The way of the leg under way, and of the leg before it (the way into the last bay).
    std::vector<levelcheck::CarPose> legWay_;
    std::vector<levelcheck::CarPose> previousWay_;
    int plannedTarget_ = -1;
    int replans_ = 0;
    float heldSeconds_ = 0.0F;
    Pedals last_;
    bool reported_ = false;

    // The drive's figures.
    float pathM_ = 0.0F;
    int reversals_ = 0;
    int lastDirection_ = 1;
    std::optional<float> clearanceM_;
    std::optional<levelcheck::CarPose> lastPose_;

    std::ofstream record_;
    Pedals recorded_;
    int pendingFrames_ = 0;
};

}  // namespace velmora
