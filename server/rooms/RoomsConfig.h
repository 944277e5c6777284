// The rooms settings of the server's config file (TOML), beside the game-services ones:
//
//   [rooms]
//   enabled = true                 # false: the program serves the game services only
//   car_state_hz = 10
//   catalogue = "all_vehicles.json"   # every car of the catalogue may be spawned, as
//                                     # "Vehicles/" + its vehicleDirName
//   templates = ["Vehicles/Extra"]    # more spawnable templates
//   word_lists = "content"            # the game's content folder: its BadWords/ lists mask room
//                                     # names and chat texts (default: relayed as sent)
//   [[rooms.listeners]]            # default: one on 127.0.0.1, a free port, every region
//   bind = "0.0.0.0"
//   port = 8760
//   regions = ["eu", "ru"]         # default: every region
//   [rooms.limits]
//   max_message_bytes = 2048       # and the other fields of RoomsLimits, by their snake-case names
//
// Paths are relative to the file's folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "rooms/RoomsDefinition.h"

namespace velmora::rooms {

struct RoomsSettings {
    bool enabled = true;
    RoomsDefinition definition;
};

struct RoomsConfig {
    // Nothing, with the reason in `error`, when the file cannot be read or holds a wrong value.
    static std::optional<RoomsSettings> Load(const std::filesystem::path& file, std::string& error);
    // The car templates of a catalogue file ("Vehicles/" + each vehicleDirName); nothing when it
    // cannot be read.
    static std::optional<std::vector<std::string>> CatalogueTemplates(
        const std::filesystem::path& catalogue);
};

}  // namespace velmora::rooms
