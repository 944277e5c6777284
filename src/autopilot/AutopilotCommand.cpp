// `autopilot on|off` for scripts, tests and bots.
#include "autopilot/AutopilotCommand.h"

#include <nlohmann/json.hpp>

#include "autopilot/Autopilot.h"
#include "platform/host/ScriptDriver.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Object.h"

namespace velmora {

namespace {

using Outcome = ScriptDriver::Outcome;

Outcome AutopilotCall(ScriptDriver&, ScriptDriver::Call& call) {
    const bool on = !call.args.empty() && call.args[0] == "on";
    const bool off = call.args.size() == 1 && call.args[0] == "off";
    if ((!on && !off) || call.args.size() > 2) {
        call.error = "usage: autopilot on [RECORD_FILE] | autopilot off";
        return Outcome::Error;
    }
    Autopilot* autopilot = Object::FindObjectOfType<Autopilot>();
    if (autopilot == nullptr) {
        if (off) {
            call.reply["autopilot"] = "off";
            return Outcome::Ok;
        }
        autopilot = &GameObject::Create("Autopilot").AddComponent<Autopilot>();
    }
    if (call.args.size() == 2 && !autopilot->RecordTo(call.args[1])) {
        call.error = "cannot write the record file \"" + call.args[1] + "\"";
        return Outcome::Error;
    }
    autopilot->Engage(on);
    call.reply["autopilot"] = autopilot->Status();
    return Outcome::Ok;
}

}  // namespace

void RegisterAutopilotCommand(ScriptDriver& driver) {
    driver.RegisterCommand("autopilot", AutopilotCall);
}

}  // namespace velmora
