// velmora_levelcheck: checks career level files against the content rules and prints one line per
// failing level. With --levels it checks the whole career (type-1..4/level-1..24.tmj, a missing
// file fails); otherwise the files named. Exit status 0 when every level passes, 1 when one fails,
// 2 when the catalogue cannot be read. --timing prints the time each level took to check.
#include <chrono>  // std::chrono::steady_clock
#include <cstdio>  // std::printf
#include <filesystem>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "LevelChecks.h"

// Turns the arguments into one list of paths and runs a single const checker over it in order. The
// catalogue has to be read first, because the checker's options are derived from it and stay the
// same for every level. A failing level doesn't stop the run: it is printed and counted, and the
// count alone decides between exit status 0 and 1 at the end.
int main(int argc, char** argv) {
    CLI::App app{"Checks career level files against the content rules."};
    std::string cataloguePath;
    std::string levelsFolder;
    std::vector<std::string> files;
    app.add_option("--catalogue", cataloguePath, "the vehicle catalogue (all_vehicles.json)")
        ->required();
    app.add_option("--levels", levelsFolder, "the levels folder holding type-<t>/level-<n>.tmj");
    app.add_option("files", files, "level files to check");
    bool timing = false;
    app.add_flag("--timing", timing, "print the time each level takes to check");
    // On bad arguments or --help this macro returns from main with CLI11's own exit code, so
    // nothing below runs.
    CLI11_PARSE(app, argc, argv);

    const velmora::levelcheck::CarCatalogue catalogue =
        velmora::levelcheck::ReadCarCatalogue(cataloguePath);
    if (!catalogue.error.empty()) {
        std::printf("levelcheck: %s\n", catalogue.error.c_str());
        return 2;
    }
    std::vector<std::filesystem::path> paths;
    // The paths go in without testing that they exist, so a missing level reaches CheckFile and is
    // reported as a failure. Files named as well are added after these 96, and one named both ways
    // is checked and counted twice.
    if (!levelsFolder.empty()) {
        for (int type = 1; type <= 4; ++type) {
            for (int level = 1; level <= 24; ++level) {
                paths.push_back(std::filesystem::path(levelsFolder) /
                                ("type-" + std::to_string(type)) /
                                ("level-" + std::to_string(level) + ".tmj"));
            }
        }
    }
    for (const std::string& file : files) {
        paths.emplace_back(file);
    }
    // An empty list ends with 2, so a script that passes no levels can't mistake it for a pass.
    if (paths.empty()) {
        std::printf("levelcheck: no levels named (use --levels or list files)\n");
        return 2;
    }

    const velmora::levelcheck::LevelCheckOptions options =
        velmora::levelcheck::OptionsForCatalogue(catalogue);
    const velmora::levelcheck::LevelChecker checker(options);
    int failing = 0;
    double slowestMs = 0.0;
    std::string slowest;
    for (const std::filesystem::path& path : paths) {
        // The measured time includes reading the file, since CheckFile does both.
        const auto begin = std::chrono::steady_clock::now();
        const auto issues = checker.CheckFile(path);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count();
        if (timing) {
            std::printf("%s: %.0f ms\n", path.string().c_str(), ms);
        }
        if (ms > slowestMs) {
            slowestMs = ms;
            slowest = path.string();
        }
        if (!issues.empty()) {
            // Counts levels, not issues: a level with three issues adds one.
            ++failing;
            std::printf("%s\n", velmora::levelcheck::FormatIssues(path.string(), issues).c_str());
        }
    }
    std::printf(
        "levelcheck: %zu levels checked for a %.2f x %.2f m car turning at %.2f m, %d "
        "failing\n",
        paths.size(), static_cast<double>(options.carWidthM),
        static_cast<double>(options.carLengthM), static_cast<double>(options.turningRadiusM),
        failing);
    if (timing) {
        std::printf("levelcheck: slowest %s, %.0f ms\n", slowest.c_str(), slowestMs);
    }
    return failing == 0 ? 0 : 1;
}
