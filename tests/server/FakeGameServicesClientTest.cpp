// The fake game services the game's tests drive: revisions checked as the server checks them,
// and each step failing on demand without changing anything.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services/FakeGameServicesClient.h"

namespace {

using velmora::FakeGameServicesClient;
using velmora::SavedGame;
using velmora::SavedGameVersion;
using Step = FakeGameServicesClient::Step;

// Runs every step once on a signed-in fake with one written slot; the error each step gave.
std::vector<std::string> RunEveryStep(FakeGameServicesClient& services) {
    std::vector<std::string> errors;
    int logins = 0;
    services.OnUserLoginFailed.Add([&] { ++logins; });
    services.Initialize();
    errors.push_back(logins == 1 ? FakeGameServicesClient::InjectedError(Step::SignIn) : "");
    services.initialized = true;
    services.SetLocalUserName("Kemal", [&](std::string error) { errors.push_back(error); });
    services.FetchAllSavedGames(
        [&](std::vector<SavedGame>, std::string error) { errors.push_back(error); });
    services.OpenWithManualConflictResolution(
        "Velmora_Main", [&](SavedGame, std::string error) { errors.push_back(error); });
    const SavedGame game = services.slots["Velmora_Main"].game;
    services.ReadSavedGameData(
        game, [&](SavedGame, std::string, std::string error) { errors.push_back(error); });
    services.WriteSavedGameData(game, "new", {"Default saved game data", 1},
                                [&](SavedGame, std::string error, std::optional<SavedGameVersion>) {
                                    errors.push_back(error);
                                });
    return errors;
}

TEST(FakeGameServicesClientTest, EachStepFailsOnDemandAndChangesNothing) {
    const std::vector<Step> steps = {Step::SignIn, Step::SetName, Step::Fetch,
                                     Step::Open,   Step::Read,    Step::Write};
    for (std::size_t failing = 0; failing < steps.size(); ++failing) {
        FakeGameServicesClient services;
        services.slots["Velmora_Main"] = {{"Velmora_Main", 4, "Default saved game data", 9, false},
                                          "old"};
        services.failing = {steps[failing]};
        const std::vector<std::string> errors = RunEveryStep(services);
        ASSERT_EQ(errors.size(), steps.size());
        for (std::size_t step = 0; step < steps.size(); ++step) {
            EXPECT_EQ(errors[step],
                      step == failing ? FakeGameServicesClient::InjectedError(steps[step]) : "")
                << "failing " << failing << ", step " << step;
        }
        const SavedGameVersion& slot = services.slots["Velmora_Main"];
        EXPECT_EQ(slot.data, steps[failing] == Step::Write ? "old" : "new") << failing;
        EXPECT_EQ(slot.game.revision, steps[failing] == Step::Write ? 4 : 5) << failing;
        EXPECT_EQ(services.userName, steps[failing] == Step::SetName ? "Driver 1" : "Kemal");
    }
}

TEST(FakeGameServicesClientTest, AStaleWriteIsAConflictCarryingTheCurrentVersion) {
    FakeGameServicesClient services;
    services.Initialize();
    std::optional<SavedGame> opened;
    services.OpenWithManualConflictResolution("Velmora_Main",
                                              [&](SavedGame game, std::string) { opened = game; });
    ASSERT_TRUE(opened);
    services.slots["Velmora_Main"] = {{"Velmora_Main", 2, "", 0, false}, "another device"};
    std::optional<SavedGameVersion> conflict;
    std::string error;
    services.WriteSavedGameData(
        *opened, "this device", {},
        [&](SavedGame, std::string text, std::optional<SavedGameVersion> current) {
            error = text;
            conflict = current;
        });
    EXPECT_NE(error, "");
    ASSERT_TRUE(conflict);
    EXPECT_EQ(conflict->game.revision, 2);
    EXPECT_EQ(conflict->data, "another device");
    EXPECT_EQ(services.slots["Velmora_Main"].data, "another device");
}

}  // namespace
