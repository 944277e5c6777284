// The script driver's built-in commands: time, scenes, the preference store, state, the log,
// expectations and quit.
#include <algorithm>  // std::any_of
#include <charconv>   // std::from_chars
#include <chrono>
#include <cmath>   // std::fabs, std::isfinite
#include <cstdio>  // std::snprintf
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>   // std::this_thread::sleep_until
#include <utility>  // std::exchange

#include "platform/host/FrameStepper.h"
#include "platform/host/ScreenshotFile.h"
#include "platform/host/ScriptDriver.h"
#include "platform/host/ScriptNumbers.h"
#include "platform/input/Input.h"
#include "platform/render/AllocationCounter.h"
#include "platform/render/SceneRenderer.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/LocalClock.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UiSystem.h"

namespace velmora {

namespace {

using Outcome = ScriptDriver::Outcome;
using Call = ScriptDriver::Call;

// Converts the whole text or nothing: from_chars stops at the first character it can't use, so
// "12x" leaves ptr short of end and gives nullopt. It also skips no leading spaces and takes no
// plus sign, and a value too big for Number comes back as an error, not a clamped number.
template <typename Number>
std::optional<Number> ParseNumber(const std::string& text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Lets a handler store its message and return in one statement. RunLine puts "line N: " in front
// of call.error, so messages passed here leave the line number out.
Outcome Fail(Call& call, std::string error) {
    call.error = std::move(error);
    return Outcome::Error;
}

Outcome Usage(Call& call, const char* usage) {
    return Fail(call, std::string("usage: ") + usage);
}

// The words from `first` on, joined by single spaces (quote a text to keep its spacing).
std::string Rest(const Call& call, std::size_t first) {
    // When `first` is at or past the end of the arguments the loop never runs and the result is
    // empty. For the words get-string, k, a, b and first = 2 it gives "a b".
    std::string text;
    for (std::size_t i = first; i < call.args.size(); ++i) {
        if (i > first) {
            text.push_back(' ');
        }
        text += call.args[i];
    }
    return text;
}

// Two minutes: long enough for a second game process to start and reach a room.
constexpr double UNTIL_STATE_SECONDS = 120.0;

std::chrono::steady_clock::duration SteadySeconds(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}

// Frames one at a time in real time, at the game's pace (one each FrameSeconds).
class PacedFrames {
public:
    // False when the host stopped.
    bool Run(ScriptDriver& driver) {
        if (!driver.RunFrames(1)) {
            return false;
        }
        next_ += SteadySeconds(FrameStepper::FrameSeconds);
        std::this_thread::sleep_until(next_);
        return true;
    }

private:
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

// The value at a dotted path of `state` ("multiplayer.actors"), as a script writes it: a text
// without its quotes, anything else as JSON; "absent" when the path reaches nothing.
std::string StateAt(const nlohmann::ordered_json& state, const std::string& path) {
    const nlohmann::ordered_json* at = &state;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t dot = std::min(path.find('.', start), path.size());
        const std::string key = path.substr(start, dot - start);
        if (!at->is_object() || !at->contains(key)) {
            return "absent";
        }
        at = &(*at)[key];
        start = dot + 1;
    }
    return at->is_string() ? at->get<std::string>() : at->dump();
}

// What the scene renderer's last drawn frame cost (all zero when nothing was presented).
// "heapAllocations" is null unless the binary counts allocations.
nlohmann::ordered_json RenderJson(const SceneRenderer::FrameStats& frame) {
    const RenderStats& render = frame.render;
    nlohmann::ordered_json json;
    json["cameras"] = frame.camerasDrawn;
    json["drawItems"] = frame.drawItems;
    json["drawCalls"] = render.drawCalls;
    json["shadowDrawCalls"] = render.shadowDrawCalls;
    json["triangles"] = render.triangles;
    json["shadowTriangles"] = render.shadowTriangles;
    json["programChanges"] = render.programChanges;
    json["materialChanges"] = render.materialChanges;
    json["textureBinds"] = render.textureBinds;
    json["culledItems"] = render.culledItems;
    json["culledCasters"] = render.culledCasters;
    json["heapAllocations"] =
        AllocationCounter::Active() ? nlohmann::ordered_json(frame.heapAllocations) : nullptr;
    return json;
}

// The interface's last drawn frame, drawn over the scene and counted apart from it.
nlohmann::ordered_json UiJson(const ui::UiDrawStats& stats) {
    return {{"graphics", stats.graphics}, {"quads", stats.quads}, {"drawCalls", stats.drawCalls}};
}

// JSON has no literal for NaN or the infinities, and the library would print them as null, which
// these replies use for "no value". They become strings instead, so a caller must check
// is_number() before reading the result as a float.
nlohmann::ordered_json FloatJson(float value) {
    if (std::isfinite(value)) {
        return value;
    }
    return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
}

// A write the store could only keep for the run is a failed command: a script checks what lasts.
Outcome Stored(Call& call, const std::string& key, bool lasting) {
    if (lasting) {
        return Outcome::Ok;
    }
    return Fail(call, "the value of " + key + " holds for this run only: " +
                          PreferenceStore::Current().Health().reason);
}

Outcome Pref(ScriptDriver&, Call& call) {
    constexpr const char* usage =
        "pref get-int|get-float|get-string KEY [DEFAULT] | set-int|set-float|set-string KEY VALUE";
    if (call.args.size() < 2) {
        return Usage(call, usage);
    }
    const std::string& op = call.args[0];
    const std::string& key = call.args[1];
    if (key.empty()) {
        return Fail(call, "the key is empty");
    }
    PreferenceStore& store = PreferenceStore::Current();
    if (op == "get-string") {
        std::optional<std::string> fallback;
        if (call.args.size() > 2) {
            fallback = Rest(call, 2);
        }
        const auto value = store.GetString(key, fallback);
        call.reply["value"] =
            value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
        return Outcome::Ok;
    }
    if (op == "set-string") {
        if (call.args.size() < 3) {
            return Usage(call, usage);
        }
        return Stored(call, key, store.SetString(key, Rest(call, 2)));
    }
    if (call.args.size() != 3) {
        return Usage(call, usage);
    }
    if (op == "get-int" || op == "set-int") {
        const auto number = ParseNumber<std::int32_t>(call.args[2]);
        if (!number) {
            return Fail(call, "not a 32-bit integer: " + call.args[2]);
        }
        if (op == "get-int") {
            call.reply["value"] = store.GetInt(key, *number);
            return Outcome::Ok;
        }
        return Stored(call, key, store.SetInt(key, *number));
    }
    if (op == "get-float" || op == "set-float") {
        const auto number = ParseNumber<float>(call.args[2]);
        if (!number) {
            return Fail(call, "not a number: " + call.args[2]);
        }
        if (op == "get-float") {
            call.reply["value"] = FloatJson(store.GetFloat(key, *number));
            return Outcome::Ok;
        }
        return Stored(call, key, store.SetFloat(key, *number));
    }
    return Usage(call, usage);
}

// Reads a stored value of the given kind; nothing when the key holds no value of that kind. The
// store has no "exists" question, so two reads with different defaults tell an absent key apart.
std::optional<nlohmann::ordered_json> StoredValue(const std::string& kind, const std::string& key) {
    PreferenceStore& store = PreferenceStore::Current();
    if (kind == "int") {
        const std::int32_t a = store.GetInt(key, 0);
        // A first read that isn't 0 must be a stored value and needs no second read. A stored 0
        // reads 0 and then 0 again, so it is returned; an absent key reads 0 and then 1, each time
        // the default, and gives nullopt.
        if (a == 0 && store.GetInt(key, 1) == 1) {
            return std::nullopt;
        }
        return nlohmann::ordered_json(a);
    }
    if (kind == "float") {
        const float a = store.GetFloat(key, 0.0F);
        // The exact comparisons are intended: an absent key hands back the very defaults passed
        // in, 0 and then 1, with no arithmetic in between.
        if (a == 0.0F && store.GetFloat(key, 1.0F) == 1.0F) {
            return std::nullopt;
        }
        return FloatJson(a);
    }
    const auto value = store.GetString(key, std::nullopt);
    if (!value) {
        return std::nullopt;
    }
    return nlohmann::ordered_json(*value);
}

// `expect-pref absent KEY`: the key holds no value of any kind.
Outcome ExpectPrefAbsent(Call& call) {
    const std::string& key = call.args[1];
    call.reply["key"] = key;
    // Each kind has to be asked for separately, since StoredValue looks at one kind at a time. The
    // first one found, in this order, is the one named in the error.
    for (const char* kind : {"int", "float", "string"}) {
        if (const auto found = StoredValue(kind, key)) {
            call.reply["actual"] = *found;
            call.error = "expected " + key + " to be absent, found " + kind + " " + found->dump();
            return Outcome::ExpectFailed;
        }
    }
    call.reply["actual"] = nullptr;
    return Outcome::Ok;
}

Outcome ExpectPref(ScriptDriver&, Call& call) {
    constexpr const char* usage = "expect-pref int|float|string KEY VALUE | absent KEY";
    if (call.args.size() == 2 && call.args[0] == "absent" && !call.args[1].empty()) {
        return ExpectPrefAbsent(call);
    }
    if (call.args.size() < 3 ||
        (call.args[0] != "int" && call.args[0] != "float" && call.args[0] != "string")) {
        return Usage(call, usage);
    }
    const std::string& kind = call.args[0];
    const std::string& key = call.args[1];
    const std::string expected = Rest(call, 2);
    const auto actual = StoredValue(kind, key);
    call.reply["key"] = key;
    call.reply["actual"] = actual ? *actual : nlohmann::ordered_json(nullptr);
    bool holds = false;
    if (!actual) {
        holds = false;
    } else if (kind == "int") {
        const auto number = ParseNumber<std::int32_t>(expected);
        if (!number) {
            return Fail(call, "not a 32-bit integer: " + expected);
        }
        holds = actual->get<std::int32_t>() == *number;
    } else if (kind == "float") {
        const auto number = ParseNumber<float>(expected);
        if (!number) {
            return Fail(call, "not a number: " + expected);
        }
        holds = actual->is_number() && std::fabs(actual->get<float>() - *number) <=
                                           1e-5F * std::max(1.0F, std::fabs(*number));
    } else {
        holds = actual->get<std::string>() == expected;
    }
    if (!holds) {
        call.error = "expected " + kind + " " + key + " = " + expected + ", found " +
                     (actual ? actual->dump() : std::string("no value"));
        return Outcome::ExpectFailed;
    }
    return Outcome::Ok;
}

}  // namespace

void ScriptDriver::FillState(nlohmann::ordered_json& reply) const {
    const Scene scene = SceneManager::GetActiveScene();
    reply["scene"] = scene.buildIndex();
    reply["sceneName"] = scene.name();
    reply["frame"] = Time::frameCount();
    reply["time"] = Time::time();
    reply["timeScale"] = Time::timeScale();
    const LocalDateTime now = LocalClock::Now();
    char clock[32];
    std::snprintf(clock, sizeof clock, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month,
                  now.day, now.hour, now.minute, now.second);
    reply["localTime"] = clock;
    reply["render"] = RenderJson(SceneRenderer::LastFrameStats());
    reply["ui"] = UiJson(ui::UiSystem::lastDrawStats());
    for (const auto& provider : stateProviders_) {
        provider(reply);
    }
}

void ScriptDriver::RegisterBuiltins() {
    RegisterCommand("advance", [](ScriptDriver& driver, Call& call) {
        const auto seconds =
            call.args.size() == 1 ? ScriptNumbers::Seconds(call.args[0]) : std::nullopt;
        if (!seconds) {
            return Usage(call, "advance SECONDS (0 to 3600, an hour of game time)");
        }
        const std::int64_t frames = ScriptNumbers::FramesFor(*seconds);
        if (!driver.RunFrames(frames)) {
            return Fail(call, "the host stopped");
        }
        call.reply["frames"] = frames;
        call.reply["time"] = Time::time();
        return Outcome::Ok;
    });
    RegisterCommand("frames", [](ScriptDriver& driver, Call& call) {
        const auto count =
            call.args.size() == 1 ? ScriptNumbers::Frames(call.args[0]) : std::nullopt;
        if (!count) {
            return Usage(call, "frames N (a whole number from 0 to 216000, an hour of game time)");
        }
        if (!driver.RunFrames(*count)) {
            return Fail(call, "the host stopped");
        }
        call.reply["frames"] = *count;
        call.reply["time"] = Time::time();
        return Outcome::Ok;
    });
    RegisterCommand("scene", [](ScriptDriver&, Call& call) {
        const Scene scene = SceneManager::GetActiveScene();
        call.reply["scene"] = scene.buildIndex();
        call.reply["name"] = scene.name();
        return Outcome::Ok;
    });
    RegisterCommand("pref", Pref);
    RegisterCommand("state", [](ScriptDriver& driver, Call& call) {
        driver.FillState(call.reply);
        return Outcome::Ok;
    });
    // Frames in real time, at the game's pace: what a run in a room with other processes does
    // instead of `advance`, which runs game time as fast as it can (and so would send a car's
    // state faster than a server takes it).
    RegisterCommand("wait", [](ScriptDriver& driver, Call& call) {
        const auto seconds =
            call.args.size() == 1 ? ScriptNumbers::Seconds(call.args[0]) : std::nullopt;
        if (!seconds) {
            call.error = "usage: wait SECONDS";
            return Outcome::Error;
        }
        const std::int64_t frames = ScriptNumbers::FramesFor(*seconds);
        PacedFrames paced;
        for (std::int64_t frame = 0; frame < frames; ++frame) {
            if (!paced.Run(driver)) {
                call.error = "the host stopped";
                return Outcome::Error;
            }
        }
        call.reply["frames"] = frames;
        return Outcome::Ok;
    });
    // Waits for another process (a second player joining a room) as much as for this one, so it
    // runs in real time: the timeout is in real seconds and the frames keep the game's own pace
    // (a frame each FrameSeconds), which leaves the other process the cores and keeps what this
    // one sends (a car's state at its rate) at the rate a server expects. A timeout ends the run
    // like a failed expectation.
    RegisterCommand("until-state", [](ScriptDriver& driver, Call& call) {
        const auto timeout = call.args.size() == 3   ? ScriptNumbers::Seconds(call.args[2])
                             : call.args.size() == 2 ? std::optional<double>(UNTIL_STATE_SECONDS)
                                                     : std::nullopt;
        if (!timeout) {
            call.error = "usage: until-state PATH VALUE [TIMEOUT_SECONDS]";
            return Outcome::Error;
        }
        const auto deadline = std::chrono::steady_clock::now() + SteadySeconds(*timeout);
        std::string seen;
        PacedFrames paced;
        for (std::int64_t frame = 0;; ++frame) {
            nlohmann::ordered_json state;
            driver.FillState(state);
            seen = StateAt(state, call.args[0]);
            if (seen == call.args[1]) {
                call.reply["frames"] = frame;
                return Outcome::Ok;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                break;
            }
            if (!paced.Run(driver)) {
                call.error = "the host stopped";
                return Outcome::Error;
            }
        }
        call.reply["actual"] = seen;
        call.error = call.args[0] + " did not become " + call.args[1] + " within " +
                     std::to_string(std::llround(*timeout)) + " s";
        return Outcome::ExpectFailed;
    });
    RegisterCommand("log", [](ScriptDriver& driver, Call& call) {
        nlohmann::ordered_json lines = nlohmann::ordered_json::array();
        std::vector<LogLine> taken = std::exchange(driver.earlierShown_, true)
                                         ? std::vector<LogLine>{}
                                         : driver.earlierLines_;
        for (LogLine& line : driver.sinceLastLog_->TakeLines()) {
            taken.push_back(std::move(line));
        }
        for (const LogLine& line : taken) {
            lines.push_back({{"level", ToString(line.level)}, {"text", line.text}});
        }
        call.reply["lines"] = std::move(lines);
        return Outcome::Ok;
    });
    RegisterCommand("expect-scene", [](ScriptDriver&, Call& call) {
        const auto index = call.args.size() == 1 ? ParseNumber<int>(call.args[0]) : std::nullopt;
        if (!index) {
            return Usage(call, "expect-scene INDEX");
        }
        const int active = SceneManager::GetActiveScene().buildIndex();
        call.reply["scene"] = active;
        if (active != *index) {
            call.error = "expected scene " + std::to_string(*index) + ", the active scene is " +
                         std::to_string(active);
            return Outcome::ExpectFailed;
        }
        return Outcome::Ok;
    });
    RegisterCommand("expect-pref", ExpectPref);
    RegisterCommand("expect-log", [](ScriptDriver& driver, Call& call) {
        if (call.args.empty()) {
            return Usage(call, "expect-log TEXT");
        }
        const std::string text = Rest(call, 0);
        const bool earlier = std::any_of(
            driver.earlierLines_.begin(), driver.earlierLines_.end(),
            [&](const LogLine& line) { return line.text.find(text) != std::string::npos; });
        if (!earlier && !driver.sinceStart_->Contains(text)) {
            call.error = "no log line contains \"" + text + "\"";
            return Outcome::ExpectFailed;
        }
        return Outcome::Ok;
    });
    RegisterCommand("key", [](ScriptDriver& driver, Call& call) {
        const auto seconds = call.args.size() == 2   ? ScriptNumbers::Seconds(call.args[1])
                             : call.args.size() == 1 ? std::optional<double>(0.0)
                                                     : std::nullopt;
        if (!seconds || call.args[0].empty()) {
            return Usage(call, "key NAME [SECONDS] (for example: key Escape; 0 to 3600 s)");
        }
        // Held for at least one frame; the release is seen in the frame after the last held one.
        const auto held = std::max<std::int64_t>(1, ScriptNumbers::FramesFor(*seconds));
        Input::FeedKey(call.args[0], true);
        bool running = driver.RunFrames(held);
        Input::FeedKey(call.args[0], false);
        running = running && driver.RunFrames(1);
        if (!running) {
            return Fail(call, "the host stopped");
        }
        call.reply["frames"] = held + 1;
        return Outcome::Ok;
    });
    RegisterCommand("screenshot", [](ScriptDriver& driver, Call& call) {
        if (call.args.size() != 1 || call.args[0].empty()) {
            return Usage(call, "screenshot FILE");
        }
        const std::string& path = call.args[0];
        ScreenshotFile file;
        std::string error;
        if (!file.Prepare(path, error) ||
            !driver.host_.CaptureNextFrame(file.temporaryPath(), error)) {
            return Fail(call, error);
        }
        if (!driver.RunFrames(1)) {
            return Fail(call, "the host stopped");
        }
        if (!file.Commit(error)) {
            return Fail(call, error);
        }
        call.reply["path"] = path;
        call.reply["width"] = Screen::width();
        call.reply["height"] = Screen::height();
        return Outcome::Ok;
    });
    RegisterCommand("quit", [](ScriptDriver&, Call&) { return Outcome::Quit; });
}

}  // namespace velmora
