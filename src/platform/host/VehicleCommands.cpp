// The script driver's vehicle commands: `drive` sets the player vehicle's pedals and steering
// (held until changed), `state` reports its pose, speed and gear, the main camera's pose and the
// fields the scene publishes, and `expect-state` checks one of those readings against a value.
#include <charconv>  // std::from_chars
#include <cmath>     // std::atan2, std::fabs
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

#include "platform/host/ScriptDriver.h"
#include "platform/render/Camera.h"
#include "platform/runtime/ScriptState.h"
#include "platform/runtime/Transform.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneRegistry.h"

namespace velmora {

namespace {

using Outcome = ScriptDriver::Outcome;
using Call = ScriptDriver::Call;

// Brake inputs far above 1 hold the car still; more than this is a typing mistake.
constexpr float MaxBrakeInput = 10.0F;

// Empty when anything is left over: "1.5x" stops at the x and is refused. std::from_chars also
// reads "inf" and "nan", and the finite check turns those away, because NaN would slip through the
// range tests in Drive, where comparisons with it are false.
std::optional<float> Number(const std::string& text) {
    float value = 0.0F;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Null both when there is no registry and when the registry has no active player vehicle, so
// callers need one check for either case.
VehicleController* PlayerVehicle() {
    VehicleSceneRegistry* registry = VehicleSceneRegistry::Instance();
    return registry != nullptr ? registry->activePlayerVehicle() : nullptr;
}

// Degrees clockwise from the world's +z seen from above, in [0, 360).
float HeadingDegrees(const Transform& transform) {
    const Vector3 forward = transform.forward();
    // x comes first and z second, so that +z is 0 and +x is 90. A forward of (-1, 0, 0) gives -90
    // here, which the next line turns into 270.
    const float degrees = std::atan2(forward.x, forward.z) * Mathf::Rad2Deg;
    return degrees < 0.0F ? degrees + 360.0F : degrees;
}

// Degrees above the horizon the transform looks (negative: down).
float PitchDegrees(const Transform& transform) {
    const Vector3 forward = transform.forward();
    return std::atan2(forward.y, std::sqrt(forward.x * forward.x + forward.z * forward.z)) *
           Mathf::Rad2Deg;
}

// The part that vehicle and camera share; each caller adds its own fields to the returned object.
nlohmann::ordered_json PoseJson(const Transform& transform) {
    const Vector3 position = transform.position();
    return {{"position", nlohmann::ordered_json::array({position.x, position.y, position.z})},
            {"heading", HeadingDegrees(transform)}};
}

// What the player sees from: the main camera's position, heading and pitch.
void AddCameraState(nlohmann::ordered_json& reply) {
    const Camera* camera = Camera::main();
    if (camera == nullptr) {
        // An explicit null keeps the "camera" key in the reply, so a script can tell that there is
        // no camera.
        reply["camera"] = nullptr;
        return;
    }
    nlohmann::ordered_json pose = PoseJson(camera->transform());
    pose["pitch"] = PitchDegrees(camera->transform());
    reply["camera"] = std::move(pose);
}

// The fields the running scene publishes, under "scene".
void AddSceneState(nlohmann::ordered_json& reply) {
    // Starts as an object rather than a default JSON null, so a scene that publishes nothing still
    // reports {}.
    nlohmann::ordered_json scene = nlohmann::ordered_json::object();
    for (const auto& [name, value] : ScriptState::ReadAll()) {
        // The generic lambda assigns whichever type the value holds, so numbers stay JSON numbers
        // and texts stay JSON strings.
        std::visit([&scene, &name](const auto& v) { scene[name] = v; }, value);
    }
    reply["scene"] = std::move(scene);
}

// Runs both as a state provider and from ExpectState, which puts the readings into its reply next
// to the verdict.
void AddVehicleState(nlohmann::ordered_json& reply) {
    VehicleController* vehicle = PlayerVehicle();
    if (vehicle == nullptr) {
        reply["vehicle"] = nullptr;
        return;
    }
    nlohmann::ordered_json pose = PoseJson(vehicle->transform());
    pose["speedKmh"] = vehicle->speed;
    pose["gear"] = vehicle->GearText();
    reply["vehicle"] = std::move(pose);
}

std::optional<bool> Compare(float value, const std::string& op, float wanted) {
    if (op == "<")
        return value < wanted;
    if (op == "<=")
        return value <= wanted;
    if (op == ">")
        return value > wanted;
    if (op == ">=")
        return value >= wanted;
    if (op == "==")
        return value == wanted;
    if (op == "!=")
        return value != wanted;
    return std::nullopt;
}

// The numeric readings `expect-state` can check, by field name.
std::optional<float> Reading(const VehicleController& vehicle, const std::string& field) {
    const Vector3 position = vehicle.transform().position();
    if (field == "speedKmh")
        return vehicle.speed;
    if (field == "heading")
        return HeadingDegrees(vehicle.transform());
    if (field == "x")
        return position.x;
    if (field == "y")
        return position.y;
    if (field == "z")
        return position.z;
    return std::nullopt;
}

// Checks one reading against the call's OP VALUE: numbers compare with every operator, texts
// with == and !=.
Outcome CheckReading(Call& call, const ScriptState::Value& value, const char* usage) {
    const std::string& field = call.args[0];
    const std::string& op = call.args[1];
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (op != "==" && op != "!=") {
            call.error = usage;
            return Outcome::Error;
        }
        if ((*text == call.args[2]) != (op == "==")) {
            call.error =
                field + " is \"" + *text + "\", expected " + op + " \"" + call.args[2] + "\"";
            return Outcome::ExpectFailed;
        }
        return Outcome::Ok;
    }
    const auto number = static_cast<float>(std::get<double>(value));
    const auto wanted = Number(call.args[2]);
    const auto holds = wanted ? Compare(number, op, *wanted) : std::nullopt;
    if (!holds) {
        call.error = usage;
        return Outcome::Error;
    }
    if (!*holds) {
        call.error =
            field + " is " + std::to_string(number) + ", expected " + op + " " + call.args[2];
        return Outcome::ExpectFailed;
    }
    return Outcome::Ok;
}

Outcome ExpectState(ScriptDriver&, Call& call) {
    constexpr const char* usage =
        "usage: expect-state FIELD OP VALUE (FIELD speedKmh, heading, x, y, z, gear, "
        "cameraHeading, cameraPitch or a "
        "field of the scene; "
        "OP < <= > >= == !=)";
    if (call.args.size() != 3) {
        call.error = usage;
        return Outcome::Error;
    }
    const std::string& field = call.args[0];
    if (const auto sceneValue = ScriptState::Read(field)) {
        AddSceneState(call.reply);
        return CheckReading(call, *sceneValue, usage);
    }
    if (field == "cameraHeading" || field == "cameraPitch") {
        const Camera* camera = Camera::main();
        if (camera == nullptr) {
            call.error = "no main camera in this scene";
            return Outcome::ExpectFailed;
        }
        AddCameraState(call.reply);
        const Transform& view = camera->transform();
        return CheckReading(call,
                            static_cast<double>(field == "cameraHeading" ? HeadingDegrees(view)
                                                                         : PitchDegrees(view)),
                            usage);
    }
    VehicleController* vehicle = PlayerVehicle();
    if (vehicle == nullptr) {
        call.error = "no player vehicle in this scene";
        return Outcome::ExpectFailed;
    }
    AddVehicleState(call.reply);
    if (field == "gear") {
        return CheckReading(call, vehicle->GearText(), usage);
    }
    const auto reading = Reading(*vehicle, field);
    if (!reading) {
        call.error = usage;
        return Outcome::Error;
    }
    return CheckReading(call, static_cast<double>(*reading), usage);
}

Outcome Drive(ScriptDriver&, Call& call) {
    if (call.args.size() != 3 && call.args.size() != 4) {
        call.error = "usage: drive THROTTLE BRAKE STEER [HANDBRAKE]";
        return Outcome::Error;
    }
    const auto throttle = Number(call.args[0]);
    const auto brake = Number(call.args[1]);
    const auto steer = Number(call.args[2]);
    const auto handbrake =
        call.args.size() == 4 ? Number(call.args[3]) : std::optional<float>(0.0F);
    if (!throttle || !brake || !steer || !handbrake || *throttle < 0.0F || *throttle > 1.0F ||
        *brake < 0.0F || *brake > MaxBrakeInput || std::fabs(*steer) > 1.0F || *handbrake < 0.0F ||
        *handbrake > 1.0F) {
        call.error = "drive wants THROTTLE 0..1, BRAKE 0..10, STEER -1..1 and HANDBRAKE 0..1";
        return Outcome::Error;
    }
    VehicleController* vehicle = PlayerVehicle();
    if (vehicle == nullptr) {
        call.error = "no player vehicle in this scene";
        return Outcome::Error;
    }
    vehicle->throttleInput = *throttle;
    vehicle->brakeInput = *brake;
    vehicle->steerInput = *steer;
    vehicle->handbrakeInput = *handbrake;
    return Outcome::Ok;
}

}  // namespace

void ScriptDriver::RegisterVehicleCommands() {
    RegisterCommand("drive", Drive);
    RegisterCommand("expect-state", ExpectState);
    // Each provider writes a top-level key of its own (vehicle, camera, scene), so none overwrites
    // another.
    AddStateProvider(AddVehicleState);
    AddStateProvider(AddCameraState);
    AddStateProvider(AddSceneState);
}

}  // namespace velmora
