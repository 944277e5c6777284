// The script driver: runs a script of one command a line against a host, printing one JSON
// object per command. The first failed expectation ends the run with status 1; a malformed line
// prints an error naming its line and the run goes on (the run then ends with status 2).
// Later modules add commands (tap, drive, ...) and fields of `state` through RegisterCommand and
// AddStateProvider.
#pragma once

#include <cstdint>     // std::int64_t
#include <functional>  // std::function
#include <iosfwd>      // std::istream, std::ostream
#include <map>
#include <memory>  // std::unique_ptr
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/runtime/Log.h"

namespace velmora {

class FrameStepper;
class ShownTexts;

class ScriptDriver {
public:
    enum class Outcome {
        Ok,            // the command did its work; the reply is printed with "ok": true
        Error,         // malformed or impossible; the run goes on
        ExpectFailed,  // an expectation did not hold; the run ends with status 1
        Quit,          // ends the run with status 0
    };

    struct Call {
        std::string name;
        std::vector<std::string> args;
        int line = 0;
        nlohmann::ordered_json& reply;  // fields to print beside "ok"
        std::string error;              // set together with Outcome::Error or ExpectFailed
    };
    using Command = std::function<Outcome(ScriptDriver&, Call&)>;

    static constexpr int ExitOk = 0;
    static constexpr int ExitExpectFailed = 1;
    static constexpr int ExitErrors = 2;

    ScriptDriver(FrameStepper& host, std::ostream& out);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    void RegisterCommand(std::string name, Command command);
    // Lines logged before the driver existed (start-up): `log` and `expect-log` see them too.
    void AddEarlierLog(std::vector<LogLine> lines);
    void AddStateProvider(std::function<void(nlohmann::ordered_json&)> provider);
    // What `state` prints: the scene, time, render figures and every provider's fields.
    void FillState(nlohmann::ordered_json& reply) const;

    // Runs the script to its end, a quit or the first failed expectation; returns the exit status.
    int Run(std::istream& script);
    // Runs one line (exposed for tests); returns what the line's command returned.
    Outcome RunLine(const std::string& text, int lineNumber);

    // Runs frames through the host; false when the host stopped before all of them ran. The
    // texts on the screen are looked at after the last two, for the commands that wait for or
    // expect a shown text.
    bool RunFrames(std::int64_t count);

    // Splits a line into words: whitespace separates, double quotes group (with \" and \\),
    // a # outside quotes at the start of a word begins a comment. False on an unclosed quote.
    static bool Tokenize(const std::string& line, std::vector<std::string>& words,
                         std::string& error);

private:
    void RegisterBuiltins();
    void RegisterUiCommands();
    void RegisterVehicleCommands();
    void Print(const nlohmann::ordered_json& reply);

    FrameStepper& host_;
    std::ostream& out_;
    std::unique_ptr<LogCapture> sinceStart_;
    std::unique_ptr<LogCapture> sinceLastLog_;
    std::vector<LogLine> earlierLines_;
    std::map<std::string, Command> commands_;
    std::vector<std::function<void(nlohmann::ordered_json&)>> stateProviders_;
    std::unique_ptr<ShownTexts> shownTexts_;
    bool earlierShown_ = false;
    bool hadErrors_ = false;
};

}  // namespace velmora
