// LevelsMenu: the career's screen in the main scene and the static unlock record of the career.
// The screen has two panels: the modes overview (the four modes with their completion
// percentage, a closed mode's warning, and the mark of a completed career) and the level list of
// one mode. A mode's card opens its list; back closes the list first, and from the overview
// passes the back action to the screen manager.
#pragma once

#include <array>    // std::array
#include <cstdint>  // std::int32_t
#include <memory>   // std::shared_ptr
#include <string>

#include "career/CareerProgress.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class GameObject;
namespace ui {
class Image;
class Text;
class ViewBinding;
struct Sprite;
}  // namespace ui
}  // namespace velmora

class LevelSelectionList;

class LevelsMenu final : public velmora::Component {
public:
    // Levels per mode.
    static constexpr std::array<std::int32_t, CareerProgress::MODE_COUNT> levelsCount =
        CareerProgress::LEVELS_PER_MODE;

    // The career's unlock record (CareerProgress), as the level menu offers it.
    static bool IsLevelUnlocked(std::int32_t type, std::int32_t level);
    static void SetLevelUnlocked(std::int32_t type, std::int32_t level, bool unlocked);
    // The level list panel is open: back should close it before leaving the screen.
    static bool IsLevelSelectionOpen() { return isLevelSelectionOpen; }

    // The career screen's panels (content/ui/LevelsMenu.json), built into `screen` (the screen's
    // own object), which gets the LevelsMenu. The screen's back button and the mode cards are
    // bound to it.
    static LevelsMenu& Build(velmora::GameObject& screen);
    // The card and cell background of a mode, drawn once per mode.
    static std::shared_ptr<const velmora::ui::Sprite> ModeBackground(std::int32_t type);

    std::array<std::string, CareerProgress::MODE_COUNT> levelsTitles = {
        std::string(CareerProgress::MODE_TITLES[0]), std::string(CareerProgress::MODE_TITLES[1]),
        std::string(CareerProgress::MODE_TITLES[2]), std::string(CareerProgress::MODE_TITLES[3])};
    std::array<std::string, CareerProgress::MODE_COUNT> levelLockedWarnings = {
        std::string(CareerProgress::LOCKED_WARNINGS[0]),
        std::string(CareerProgress::LOCKED_WARNINGS[1]),
        std::string(CareerProgress::LOCKED_WARNINGS[2]),
        std::string(CareerProgress::LOCKED_WARNINGS[3])};

    // Set in the scene.
    velmora::Ref<velmora::GameObject> MainModesMenu;
    velmora::Ref<velmora::GameObject> LevelSelectionMenu;
    velmora::Ref<velmora::ui::Text> LevelTypeTitle;
    velmora::Ref<velmora::GameObject> LevelLockedWarning;
    velmora::Ref<velmora::ui::Text> LevelLockedWarningText;
    std::array<velmora::Ref<velmora::ui::Text>, CareerProgress::MODE_COUNT> completedPercentType;
    std::array<std::shared_ptr<const velmora::ui::Sprite>, CareerProgress::MODE_COUNT>
        backgroundImagelevelType;
    velmora::Ref<LevelSelectionList> levelSelectionList;
    // Optional looks of the overview: each mode's progress bar (a filled image), each closed
    // mode's lock line, and the mark shown once the whole career is complete.
    std::array<velmora::Ref<velmora::ui::Image>, CareerProgress::MODE_COUNT> completedBarType;
    std::array<velmora::Ref<velmora::GameObject>, CareerProgress::MODE_COUNT> modeLockedType;
    velmora::Ref<velmora::GameObject> careerCompleteMark;

    // Bound to the four mode cards: opens the mode's level list.
    void ModeSelected(std::int32_t mode);
    void OnBackButtonClicked();
    void CloseLevelSelection();
    void UpdateLevelsProgress();
    void SetupLevel(std::int32_t type);

    void Awake() override;
    void OnEnable() override;
    // The level list closes on the system back action while it is shown.
    void Start() override;
    // The screen manager is told to leave the screen alone while the list is open.
    void LateUpdate() override;

private:
    // Takes the described panels, writes the modes' names and warnings, gives the buttons their
    // actions and puts the level list between the warning and the locked-level message.
    void Bind(velmora::ui::ViewBinding& view);
    void ShowOverview();
    // The modes' names and warnings in the current language (a language chosen in the settings
    // while the menu was hidden shows when it opens).
    void ShowModeTexts();

    std::array<velmora::Ref<velmora::ui::Text>, CareerProgress::MODE_COUNT> modeNames_;
    std::array<velmora::Ref<velmora::ui::Text>, CareerProgress::MODE_COUNT> modeWarnings_;
    static inline bool isLevelSelectionOpen = false;
    // What the scene set on the screen for going back, restored whenever the list is closed.
    bool screenDisablesGoingBack_ = false;
};
