// The script driver's engine: reading lines, dispatching commands and printing one JSON object
// per command (the words of a line are split in ScriptTokenizer.cpp).
#include "platform/host/ScriptDriver.h"

#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "platform/host/FrameStepper.h"
#include "platform/host/ShownTexts.h"
#include "platform/runtime/Log.h"

namespace velmora {

// Registration runs in the body, after both log captures and shownTexts_ exist. `host` and `out`
// are kept as references and must outlive the driver.
ScriptDriver::ScriptDriver(FrameStepper& host, std::ostream& out)
    : host_(host),
      out_(out),
      sinceStart_(std::make_unique<LogCapture>()),
      sinceLastLog_(std::make_unique<LogCapture>()),
      shownTexts_(std::make_unique<ShownTexts>()) {
    RegisterBuiltins();
    RegisterUiCommands();
    RegisterVehicleCommands();
}

// Defaulted here and not in the header, where ShownTexts is only forward-declared: unique_ptr
// needs the complete type to delete it.
ScriptDriver::~ScriptDriver() = default;

void ScriptDriver::RegisterCommand(std::string name, Command command) {
    // Assigning through the map means a second registration of a name replaces the first.
    commands_[std::move(name)] = std::move(command);
}

void ScriptDriver::AddEarlierLog(std::vector<LogLine> lines) {
    earlierLines_.insert(earlierLines_.end(), lines.begin(), lines.end());
}

void ScriptDriver::AddStateProvider(std::function<void(nlohmann::ordered_json&)> provider) {
    stateProviders_.push_back(std::move(provider));
}

bool ScriptDriver::RunFrames(std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        if (!host_.StepFrame()) {
            return false;
        }
        // Picks the last two frames: for count 5 these are i = 3 and 4. For count 1 the single
        // frame is observed, and pairs up with the one observed by the run before it.
        if (i >= count - 2) {
            shownTexts_->Observe();
        }
    }
    return true;
}

ScriptDriver::Outcome ScriptDriver::RunLine(const std::string& text, int lineNumber) {
    std::vector<std::string> words;
    std::string tokenError;
    nlohmann::ordered_json reply = nlohmann::ordered_json::object();
    if (!Tokenize(text, words, tokenError)) {
        Print({{"ok", false},
               {"line", lineNumber},
               {"error", "line " + std::to_string(lineNumber) + ": " + tokenError}});
        hadErrors_ = true;
        return Outcome::Error;
    }
    if (words.empty()) {
        return Outcome::Ok;
    }
    Call call{words.front(),
              std::vector<std::string>(words.begin() + 1, words.end()),
              lineNumber,
              reply,
              {}};
    Outcome outcome = Outcome::Error;
    const auto found = commands_.find(call.name);
    if (found == commands_.end()) {
        call.error = "unknown command \"" + call.name + "\"";
    } else {
        try {
            outcome = found->second(*this, call);
        } catch (const std::exception& failure) {
            outcome = Outcome::Error;
            call.error = std::string("command failed: ") + failure.what();
        }
    }
    nlohmann::ordered_json printed = {{"ok", outcome == Outcome::Ok || outcome == Outcome::Quit},
                                      {"cmd", call.name},
                                      {"line", lineNumber}};
    if (outcome == Outcome::Error || outcome == Outcome::ExpectFailed) {
        printed["error"] = "line " + std::to_string(lineNumber) + ": " + call.error;
    }
    for (auto& [key, value] : reply.items()) {
        printed[key] = value;
    }
    Print(printed);
    if (outcome == Outcome::Error) {
        hadErrors_ = true;
    }
    return outcome;
}

int ScriptDriver::Run(std::istream& script) {
    std::string text;
    int lineNumber = 0;
    while (std::getline(script, text)) {
        ++lineNumber;
        switch (RunLine(text, lineNumber)) {
            case Outcome::ExpectFailed:
                return ExitExpectFailed;
            case Outcome::Quit:
                return hadErrors_ ? ExitErrors : ExitOk;
            case Outcome::Ok:
            case Outcome::Error:
                break;
        }
    }
    return hadErrors_ ? ExitErrors : ExitOk;
}

void ScriptDriver::Print(const nlohmann::ordered_json& reply) {
    // Indent -1 keeps each object on one line. Invalid UTF-8 is replaced rather than thrown on, as
    // this call is outside RunLine's try block.
    out_ << reply.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    // Flushed so that a program reading the output sees each reply before the next command runs.
    out_.flush();
}

}  // namespace velmora
