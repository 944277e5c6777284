// The script driver's `autopilot on [RECORD_FILE]|off`: the autopilot takes the player's car in
// the running career level (optionally writing its inputs as a script to RECORD_FILE), or gives
// it back. `state` shows under "scene" what it is doing ("autopilot") and its figures.
#pragma once

namespace velmora {

class ScriptDriver;

void RegisterAutopilotCommand(ScriptDriver& driver);

}  // namespace velmora
