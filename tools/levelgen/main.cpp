// velmora_levelgen: writes the 96 career levels (content/levels/type-<t>/level-<n>.tmj) from the
// plan table below, after checking each one against the content rules; a level that breaks a rule
// is reported and nothing is written. Run by hand when the plans change; the output is committed.
//
//   velmora_levelgen --catalogue content/vehicles/all_vehicles.json --out content/levels
#include <cstdio>  // std::printf
#include <filesystem>
#include <fstream>  // std::ofstream
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "Layouts.h"
#include "LevelChecks.h"
#include "platform/content/LevelContent.h"

namespace {

using velmora::levelgen::Layout;
using velmora::levelgen::LevelPlan;

// Mode 0 teaches one skill at a time with one wide bay; mode 1 asks for the same skills against
// the clock; mode 2 is tight, with several bays in sequence and gated lots; mode 3, driven from
// the driver's seat, has the narrowest bays and the longest sequences.
const std::vector<LevelPlan>& Plans() {
    // One level a line, in play order.
    // clang-format off
    static const std::vector<LevelPlan> plans = {
        // Mode 0: Starter mode.
        {.layout = Layout::Straight, .title = "Straight in"},
        {.layout = Layout::Straight, .title = "Between the cones", .cones = 2},
        {.layout = Layout::Straight, .title = "Next to the neighbours", .cones = 3, .neighbours = true},
        {.layout = Layout::Lot, .title = "First turn", .bays = 5, .width = 9.0, .fill = 0.0},
        {.layout = Layout::Lot, .title = "A car beside", .bays = 5, .width = 9.0, .fill = 0.3},
        {.layout = Layout::Lot, .title = "Turn right", .bays = 5, .width = 9.0, .fill = 0.4, .southRow = true, .targetSouth = true},
        {.layout = Layout::Lot, .title = "Between two cars", .bays = 6, .width = 8.5, .fill = 0.6, .southRow = true},
        {.layout = Layout::Lot, .title = "The other side", .bays = 6, .width = 8.5, .fill = 0.6, .southRow = true, .targetSouth = true},
        {.layout = Layout::Lot, .title = "A longer row", .bays = 8, .width = 8.0, .fill = 0.7},
        {.layout = Layout::Lot, .title = "A busy row", .bays = 8, .width = 8.0, .fill = 0.8, .southRow = true},
        {.layout = Layout::Corridor, .title = "Back it up", .width = 1.6},
        {.layout = Layout::Corridor, .title = "Straight back", .width = 1.3},
        {.layout = Layout::Lot, .title = "Reverse into the bay", .bays = 5, .width = 9.0, .fill = 0.0, .startPast = true},
        {.layout = Layout::Lot, .title = "Reverse beside a car", .bays = 6, .width = 9.0, .fill = 0.4, .startPast = true},
        {.layout = Layout::Lot, .title = "Reverse between rows", .bays = 6, .width = 8.5, .fill = 0.6, .southRow = true, .startPast = true},
        {.layout = Layout::Lot, .title = "Reverse to the right", .bays = 6, .width = 8.5, .fill = 0.6, .southRow = true, .targetSouth = true, .startPast = true},
        {.layout = Layout::Corridor, .title = "The long way back", .width = 1.1},
        {.layout = Layout::Lot, .title = "Full house", .bays = 8, .width = 8.0, .fill = 0.9, .southRow = true},
        {.layout = Layout::Lot, .title = "Reverse into a full row", .bays = 8, .width = 8.0, .fill = 0.9, .southRow = true, .startPast = true},
        {.layout = Layout::Lot, .title = "Reverse, right, full", .bays = 8, .width = 7.5, .fill = 0.9, .southRow = true, .targetSouth = true, .startPast = true},
        {.layout = Layout::Parallel, .title = "Parallel parking", .bays = 5, .width = 8.0},
        {.layout = Layout::Parallel, .title = "A shorter gap", .bays = 6, .width = 7.5},
        {.layout = Layout::Parallel, .title = "Down the street", .bays = 7, .width = 7.0},
        {.layout = Layout::Parallel, .title = "A busy street", .bays = 7, .width = 7.0, .neighbours = true},

        // Mode 1: Time Mode (levels 1 to 9 within 120 s, 10 to 24 within 180 s).
        {.layout = Layout::Straight, .title = "Quick in", .cones = 2},
        {.layout = Layout::Straight, .title = "Quick between neighbours", .cones = 3, .neighbours = true},
        {.layout = Layout::Lot, .title = "Quick turn", .bays = 6, .width = 8.5, .fill = 0.5, .cones = 1},
        {.layout = Layout::Lot, .title = "Quick right", .bays = 6, .width = 8.0, .fill = 0.6, .southRow = true, .targetSouth = true, .cones = 1},
        {.layout = Layout::Lot, .title = "Down the row", .bays = 8, .width = 8.0, .fill = 0.7, .cones = 1},
        {.layout = Layout::Corridor, .title = "Quick back", .width = 1.4},
        {.layout = Layout::Lot, .title = "Quick reverse", .bays = 6, .width = 8.0, .fill = 0.6, .startPast = true, .cones = 1},
        {.layout = Layout::Lot, .title = "Quick reverse right", .bays = 6, .width = 8.0, .fill = 0.7, .southRow = true, .targetSouth = true, .startPast = true},
        {.layout = Layout::Parallel, .title = "Quick parallel", .bays = 5, .width = 7.5},
        {.layout = Layout::Lot, .title = "Two lanes", .bands = 2, .bays = 7, .width = 8.0, .fill = 0.6, .cones = 1},
        {.layout = Layout::Lot, .title = "Two bays, two lanes", .targets = 2, .bands = 2, .bays = 7, .width = 8.0, .fill = 0.6, .cones = 1},
        {.layout = Layout::Lot, .title = "Two in a row", .targets = 2, .bays = 8, .width = 8.0, .fill = 0.7, .southRow = true},
        {.layout = Layout::Corridor, .title = "Back in time", .width = 1.2},
        {.layout = Layout::CornerCorridor, .title = "Round the corner", .width = 1.6},
        {.layout = Layout::Lot, .title = "Through the gate", .targets = 2, .bands = 2, .bays = 7, .width = 8.0, .fill = 0.7, .cones = 1, .gates = true},
        {.layout = Layout::Parallel, .title = "Two gaps", .targets = 2, .bays = 7, .width = 7.5},
        {.layout = Layout::Lot, .title = "Reverse against the clock", .bays = 8, .width = 7.5, .fill = 0.9, .southRow = true, .startPast = true},
        {.layout = Layout::Lot, .title = "Gate and go", .targets = 2, .bands = 2, .bays = 7, .width = 7.5, .fill = 0.8, .gates = true},
        {.layout = Layout::Parallel, .title = "Rush hour", .bays = 7, .width = 7.0, .neighbours = true},
        {.layout = Layout::Lot, .title = "Three lanes", .targets = 2, .bands = 3, .bays = 7, .width = 7.5, .fill = 0.7, .cones = 1, .gates = true},
        {.layout = Layout::CornerCorridor, .title = "Tight corner", .width = 1.4},
        {.layout = Layout::Lot, .title = "Three stops", .targets = 3, .bands = 3, .bays = 7, .width = 7.5, .fill = 0.8, .gates = true},
        {.layout = Layout::Parallel, .title = "Two gaps, busy street", .targets = 2, .bays = 8, .width = 7.0, .neighbours = true},
        {.layout = Layout::Lot, .title = "Beat the clock", .targets = 3, .bands = 3, .bays = 7, .width = 7.0, .fill = 0.9, .gates = true},

        // Mode 2: Hard mode.
        {.layout = Layout::Lot, .title = "Tight pair", .targets = 2, .bands = 2, .bays = 8, .width = 7.5, .fill = 0.8, .gates = true},
        {.layout = Layout::Lot, .title = "Two in a tight row", .targets = 2, .bays = 8, .width = 7.2, .fill = 0.9, .southRow = true},
        {.layout = Layout::Lot, .title = "Gated pair", .targets = 2, .bands = 2, .bays = 8, .width = 7.2, .fill = 0.9, .gates = true},
        {.layout = Layout::CornerCorridor, .title = "Reverse round the corner", .width = 1.2},
        {.layout = Layout::Parallel, .title = "Two tight gaps", .targets = 2, .bays = 8, .width = 7.0, .neighbours = true},
        {.layout = Layout::Lot, .title = "Serpentine", .targets = 3, .bands = 3, .bays = 8, .width = 7.2, .fill = 0.8, .gates = true},
        {.layout = Layout::Lot, .title = "Three in a row", .targets = 3, .bays = 9, .width = 7.0, .fill = 0.9, .southRow = true},
        {.layout = Layout::Lot, .title = "Gates and lanes", .targets = 3, .bands = 3, .bays = 8, .width = 7.0, .fill = 0.9, .gates = true},
        {.layout = Layout::Corridor, .title = "Narrow lane back", .width = 0.9},
        {.layout = Layout::Parallel, .title = "Narrow street", .targets = 2, .bays = 8, .width = 6.8, .neighbours = true},
        {.layout = Layout::Lot, .title = "Three, two lanes", .targets = 3, .bands = 2, .bays = 8, .width = 7.0, .fill = 0.9, .gates = true},
        {.layout = Layout::CornerCorridor, .title = "Narrow corner", .width = 1.1},
        {.layout = Layout::Lot, .title = "The maze", .targets = 3, .bands = 3, .bays = 8, .width = 7.0, .fill = 0.95, .gates = true},
        {.layout = Layout::Parallel, .title = "Three gaps", .targets = 3, .bays = 9, .width = 6.8, .neighbours = true},
        {.layout = Layout::Lot, .title = "No room to spare", .targets = 2, .bands = 3, .bays = 8, .width = 6.8, .fill = 1.0},
        {.layout = Layout::Lot, .title = "A full row, three times", .targets = 3, .bays = 9, .width = 6.8, .fill = 1.0, .southRow = true},
        {.layout = Layout::Lot, .title = "Four lanes", .targets = 3, .bands = 4, .bays = 8, .width = 7.0, .fill = 0.9, .gates = true},
        {.layout = Layout::CornerCorridor, .title = "Tighter corner", .width = 1.0},
        {.layout = Layout::Lot, .title = "Deep maze", .targets = 3, .bands = 4, .bays = 8, .width = 6.8, .fill = 0.95, .gates = true},
        {.layout = Layout::Parallel, .title = "Three narrow gaps", .targets = 3, .bays = 9, .width = 6.5, .neighbours = true},
        {.layout = Layout::Lot, .title = "Packed lanes", .targets = 3, .bands = 4, .bays = 8, .width = 6.8, .fill = 1.0, .gates = true},
        {.layout = Layout::CornerCorridor, .title = "The narrowest corner", .width = 0.9},
        {.layout = Layout::Lot, .title = "Packed maze", .targets = 3, .bands = 4, .bays = 9, .width = 6.8, .fill = 1.0, .gates = true},
        {.layout = Layout::Lot, .title = "Hard finale", .targets = 3, .bands = 4, .bays = 9, .width = 6.6, .fill = 1.0, .gates = true},

        // Mode 3: Hardcore mode (first-person view).
        {.layout = Layout::Lot, .title = "From the driver's seat", .targets = 3, .bands = 2, .bays = 9, .width = 7.0, .fill = 1.0, .gates = true},
        {.layout = Layout::Parallel, .title = "Parallel by eye", .targets = 2, .bays = 8, .width = 6.8, .neighbours = true},
        {.layout = Layout::CornerCorridor, .title = "Blind corner", .width = 1.0},
        {.layout = Layout::Lot, .title = "Three lanes by eye", .targets = 3, .bands = 3, .bays = 9, .width = 6.8, .fill = 1.0, .gates = true},
        {.layout = Layout::Lot, .title = "Three in a full row", .targets = 3, .bays = 9, .width = 6.6, .fill = 1.0, .southRow = true},
        {.layout = Layout::Corridor, .title = "Long narrow reverse", .width = 0.8},
        {.layout = Layout::Parallel, .title = "Three gaps by eye", .targets = 3, .bays = 9, .width = 6.6, .neighbours = true},
        {.layout = Layout::Lot, .title = "Four stops", .targets = 4, .bands = 3, .bays = 9, .width = 6.8, .fill = 1.0, .gates = true},
        {.layout = Layout::CornerCorridor, .title = "Blind narrow corner", .width = 0.9},
        {.layout = Layout::Lot, .title = "Four lanes, four bays", .targets = 4, .bands = 4, .bays = 9, .width = 6.8, .fill = 1.0, .gates = true},
        {.layout = Layout::Parallel, .title = "Narrow street by eye", .targets = 3, .bays = 10, .width = 6.5, .neighbours = true},
        {.layout = Layout::Lot, .title = "Tight serpentine", .targets = 4, .bands = 3, .bays = 9, .width = 6.6, .fill = 1.0, .gates = true},
        {.layout = Layout::CornerCorridor, .title = "Corner without a view", .width = 0.85},
        {.layout = Layout::Lot, .title = "Four in a full row", .targets = 4, .bays = 10, .width = 6.5, .fill = 1.0, .southRow = true},
        {.layout = Layout::Lot, .title = "Gated maze", .targets = 4, .bands = 4, .bays = 9, .width = 6.6, .fill = 1.0, .gates = true},
        {.layout = Layout::Parallel, .title = "Four gaps", .targets = 4, .bays = 11, .width = 6.5, .neighbours = true},
        {.layout = Layout::Lot, .title = "Deep gated maze", .targets = 4, .bands = 4, .bays = 10, .width = 6.6, .fill = 1.0, .gates = true},
        {.layout = Layout::CornerCorridor, .title = "The tightest corner", .width = 0.8},
        {.layout = Layout::Lot, .title = "Hardcore lanes", .targets = 4, .bands = 4, .bays = 10, .width = 6.5, .fill = 1.0, .gates = true},
        {.layout = Layout::Parallel, .title = "Four narrow gaps", .targets = 4, .bays = 11, .width = 6.5, .neighbours = true},
        {.layout = Layout::Lot, .title = "No mistakes", .targets = 4, .bands = 4, .bays = 10, .width = 6.5, .fill = 1.0, .gates = true},
        {.layout = Layout::Corridor, .title = "The longest reverse", .width = 0.7},
        {.layout = Layout::Lot, .title = "Almost there", .targets = 4, .bands = 4, .bays = 10, .width = 6.5, .fill = 1.0, .gates = true},
        {.layout = Layout::Lot, .title = "The last lot", .targets = 4, .bands = 4, .bays = 11, .width = 6.5, .fill = 1.0, .gates = true},
    };
    // clang-format on
    return plans;
}

}  // namespace

// Works in two phases: every level is built and checked in memory first, and files are written
// only after the last one has passed. Both the layouts and the checks draw on the one catalogue
// read here. Exit status 2 means the catalogue could not be read. Status 1 means a wrong number of
// plans, a level with issues or a file that could not be written, and 0 means that the loop over
// the files ran to its end. Command line errors return CLI11's own code.
int main(int argc, char** argv) {
    CLI::App app{"Writes the career levels from their plans."};
    std::string cataloguePath;
    std::string outFolder;
    app.add_option("--catalogue", cataloguePath, "the vehicle catalogue (all_vehicles.json)")
        ->required();
    app.add_option("--out", outFolder, "the levels folder to write type-<t>/level-<n>.tmj into")
        ->required();
    // On a bad command line, or on --help, this macro returns from main with the parser's exit
    // code. The code below can therefore rely on both required paths having been given.
    CLI11_PARSE(app, argc, argv);

    // This has to come first, since the design context and the checker are both derived from the
    // catalogue. Failure is signalled by a non-empty error text, so that text is tested before any
    // of the sizes are used.
    const velmora::levelcheck::CarCatalogue catalogue =
        velmora::levelcheck::ReadCarCatalogue(cataloguePath);
    if (!catalogue.error.empty()) {
        std::printf("levelgen: %s\n", catalogue.error.c_str());
        return 2;
    }
    // The context carries the cars to design for: one overall length and width, and the list of
    // single cars. Length and width come from two separate calls, so the pair need not match any
    // one car in the list.
    velmora::levelgen::DesignContext context;
    context.carLengthM = catalogue.MaxLengthM();
    context.carWidthM = catalogue.MaxWidthM();
    for (const auto& car : catalogue.cars) {
        // The braces fill the fields by position: id, length, width, the order CarSize also uses.
        // Length and width are both plain numbers, so swapping them would still compile and would
        // turn the proportions of every car around.
        context.cars.push_back({car.vehicleID, car.lengthM, car.widthM});
    }
    // One checker serves all levels. Its options come from the same catalogue as the design
    // context, so a changed catalogue alters what the levels are built for and what they are
    // judged by together. Feeding the two from different sources would let them drift apart.
    const velmora::levelcheck::LevelChecker checker(
        velmora::levelcheck::OptionsForCatalogue(catalogue));

    // The table is a static local of Plans, built on the first call and kept until the program
    // ends, so holding a reference to it is fine for the whole run.
    const std::vector<LevelPlan>& plans = Plans();
    // The loop below derives mode and level from the position in the table alone, so the count
    // must be 4 modes times 24 levels. With a 97th plan, index 96 would give mode 4 and a folder
    // type-5. Each mode's block must itself hold 24 lines: the total does not show where one mode
    // ends, and a line moved between blocks shifts the levels after it into other slots.
    if (plans.size() != 96) {
        std::printf("levelgen: %zu plans, expected 96\n", plans.size());
        return 1;
    }
    // One finished level waiting to be written: its full path under the output folder and its
    // exact text.
    struct Output {
        std::filesystem::path file;
        std::string text;
    };
    std::vector<Output> outputs;
    // Counts levels, not issues: a level with five issues adds one.
    int failing = 0;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        // Integer division picks the mode and the remainder the level, the mode counted from 0 and
        // the level from 1. Index 0 is mode 0 level 1, index 23 is mode 0 level 24, index 24 is
        // mode 1 level 1, and the last index, 95, is mode 3 level 24.
        const int mode = static_cast<int>(i / 24);
        const int level = static_cast<int>(i % 24) + 1;
        // The folder number is one higher than the mode used in the code. Index 30 is mode 1 level
        // 7 and becomes type-2/level-7.tmj. The path is kept relative because it also names the
        // level in messages, which then read the same whatever output folder was given.
        const std::filesystem::path relative =
            std::filesystem::path("type-" + std::to_string(mode + 1)) /
            ("level-" + std::to_string(level) + ".tmj");
        // BuildLevel receives the mode counted from 0 and the level counted from 1, not the folder
        // number. The string made here is the one that is parsed, checked and later saved, so the
        // checks apply to the very text that ends up in the file.
        const std::string text =
            velmora::levelgen::BuildLevel(mode, level, plans[i], context).Write();
        // The text is read back through the platform's map reader instead of checking the
        // builder's objects directly. A mistake in the JSON writing therefore shows up here as
        // well, not just a mistake in the layout.
        const velmora::TiledMapResult map = velmora::TiledMapReader::Parse(text, relative.string());
        std::vector<velmora::levelcheck::LevelIssue> issues;
        // Without a parsed map there is nothing to dereference, so the parser's message becomes
        // the level's single issue and the later stages are skipped.
        if (!map.Ok()) {
            issues.push_back(
                {velmora::levelcheck::LevelIssue::Fault::Unreadable, map.error.message});
        } else {
            // Turns the generic map into level content. The result holds a list of errors and a
            // level that may be absent, and the two are looked at separately below. Dereferencing
            // the map relies on the Ok test above.
            const velmora::LevelContentResult read =
                velmora::LevelContent::FromMap(*map.map, relative.string());
            for (const std::string& error : read.errors) {
                issues.push_back({velmora::levelcheck::LevelIssue::Fault::Structure, error});
            }
            // The test is for the level itself, not for an empty error list. A level that was read
            // in spite of structure errors still goes through the rule checks, so one run can
            // report both kinds of issue for it. If no level came back, only the structure errors
            // are reported.
            if (read.level) {
                // The slot passes on the same mode and level that the plan was built with, which
                // lets a check depend on the place in the career. Both numbers must keep the same
                // counting as in the BuildLevel call. The loop variable is not const so that each
                // issue can be moved into the list.
                for (auto& issue :
                     checker.Check(*read.level, velmora::levelcheck::LevelSlot{mode, level})) {
                    issues.push_back(std::move(issue));
                }
            }
        }
        // A level with issues is printed at once and the loop goes on, so a single run lists the
        // problems of all 96 levels instead of stopping at the first.
        if (!issues.empty()) {
            ++failing;
            std::printf("%s\n",
                        velmora::levelcheck::FormatIssues(relative.string(), issues).c_str());
        }
        // The text is stored even for a level with issues. That has no effect on the disk, because
        // the write loop is not reached when any level has failed.
        outputs.push_back({std::filesystem::path(outFolder) / relative, text});
    }
    // This test must stay between the two loops. Files from an earlier run are then left as they
    // were, and a bad plan cannot leave a mixture of old and new levels in the folder.
    if (failing > 0) {
        std::printf("levelgen: %d levels break the rules; nothing written\n", failing);
        return 1;
    }
    // Here the run stops at the first file that fails, and levels written before it stay on disk.
    for (const Output& output : outputs) {
        // An output stream does not create missing folders, so the type folder has to exist before
        // the file is opened. For a folder that is already there the call does nothing.
        std::filesystem::create_directories(output.file.parent_path());
        // Binary mode keeps line ends exactly as they are in the text on every platform, so the
        // files do not differ with the machine that ran the tool. Truncating drops the tail of an
        // older, longer file.
        std::ofstream out(output.file, std::ios::binary | std::ios::trunc);
        out << output.text;
        // A failed open also ends up here: it sets the stream's fail state, and the output above
        // then does nothing.
        if (!out.good()) {
            std::printf("levelgen: cannot write %s\n", output.file.string().c_str());
            return 1;
        }
    }
    std::printf("levelgen: wrote %zu levels to %s\n", outputs.size(), outFolder.c_str());
    return 0;
}
