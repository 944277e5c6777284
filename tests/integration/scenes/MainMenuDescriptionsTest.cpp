// The main scene's menus as the game builds them from their descriptions (content/ui): every
// widget their behaviour binds is found, and applying the descriptions again (the desktop host's
// development key) changes nothing a player sees, neither what the behaviour wrote into the
// widgets (the car's name, the balances, the selected mode) nor which views it shows.
#include <gtest/gtest.h>

#include <cstddef>  // std::size_t
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "meta/MainSceneController.h"
#include "platform/host/HeadlessHost.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/ViewLibrary.h"
#include "scenes/GameScenes.h"

namespace velmora {
namespace {

class MainMenuDescriptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousContent_ = Application::contentPath();
        Application::SetContentPath(VELMORA_BUILT_CONTENT);
        ASSERT_TRUE(LocalizationService::Instance().Initialize(VELMORA_TEST_LOCALISATION_DIR));
        scenes::RegisterGameScenes();
        // Every gift claimed: the menus under test, not the calendar over them.
        store.SetInt("LAST_REWARD", 28);
    }
    void TearDown() override { Application::SetContentPath(previousContent_); }

    void Frames(int count) {
        for (int frame = 0; frame < count; ++frame) {
            ASSERT_TRUE(host.StepFrame());
        }
    }

    static void Press(std::string_view selector) {
        const std::optional<ui::WidgetInfo> widget = ui::UiQuery::Find(selector);
        ASSERT_TRUE(widget.has_value()) << selector;
        auto* button = widget->object->GetComponent<ui::Button>();
        ASSERT_NE(button, nullptr) << selector;
        button->Press();
    }

    // Every visible widget: its path, label, whether it takes input and where it lies.
    static std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        for (const ui::WidgetInfo& widget : ui::UiQuery::VisibleWidgets()) {
            const ui::Rect& at = widget.screenRect;
            std::ostringstream line;
            line << widget.path << " \"" << widget.text << "\" "
                 << (widget.interactable ? "takes input " : "") << at.x << "," << at.y << " "
                 << at.width << "x" << at.height;
            shown.push_back(line.str());
        }
        return shown;
    }

    MemoryPreferenceStore store;
    ScopedPreferenceStore storeScope{store};
    Runtime runtime;
    HeadlessHost host{runtime, 1280, 720};

private:
    std::filesystem::path previousContent_;
};

TEST_F(MainMenuDescriptionsTest, EveryBoundWidgetIsFoundAndAReloadKeepsWhatTheMenusShow) {
    struct State {
        const char* name;
        std::function<void()> open;
    };
    const State states[] = {
        {"the main menu", [] {}},
        {"the mode chooser", [] { Press("Game Mode Button"); }},
        {"the sign-in view", [] { MainSceneController::Instance()->ShowSignInRequired(); }},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        LogCapture log;
        SceneManager::LoadScene("main");
        Frames(90);
        state.open();
        Frames(30);
        for (const LogLine& line : log.Lines()) {
            const bool viewFault = line.text.starts_with("[ViewBinding]") ||
                                   line.text.starts_with("[ViewBuilder]") ||
                                   line.text.starts_with("[ViewLibrary]");
            EXPECT_FALSE(line.level == LogLevel::Error && viewFault) << line.text;
        }
        const std::vector<std::string> before = Shown();
        EXPECT_GT(ui::ViewLibrary::Reload(), 0);
        Frames(2);
        const std::vector<std::string> after = Shown();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i], before[i]);
        }
    }
}

}  // namespace
}  // namespace velmora
