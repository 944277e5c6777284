// velmora_worldcheck: checks the open world's map (content/world/world.tmj) against the world's
// content rules and prints one line per fault; exit status 1 when there is any.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "WorldChecks.h"

int main(int argc, char** argv) {
    CLI::App app{"Checks the open world's content"};
    std::string file;
    app.add_option("--world", file, "the world map (.tmj)")->required();
    CLI11_PARSE(app, argc, argv);

    const WorldDescriptionResult read = WorldContent::Load(file);
    int faults = 0;
    for (const std::string& error : read.errors) {
        std::printf("%s\n", error.c_str());
        ++faults;
    }
    if (!read.world) {
        return 1;
    }
    for (const std::string& error : WorldChecks::Check(*read.world)) {
        std::printf("%s: %s\n", file.c_str(), error.c_str());
        ++faults;
    }
    const WorldCheckSummary summary = WorldChecks::Summarise(*read.world);
    std::printf("%s: %d roads, %.0f m of road, %d spawn points, %d respawn points, %d faults\n",
                file.c_str(), summary.roads, static_cast<double>(summary.roadLengthM),
                summary.spawns, summary.respawns, faults);
    return faults == 0 ? 0 : 1;
}
