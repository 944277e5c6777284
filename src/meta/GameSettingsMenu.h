// GameSettingsMenu: the settings menu of the driving scenes (a career parking level and the open
// world), opened from the driving view. When it is created it applies the stored steering kind,
// pedal kind, graphics quality and voice-effects choice, and it lets the player change them
// while driving; it also offers the main menu, a restart and, in career levels, skipping the
// level for gold. Every physics step it shows the pedal of the kind in force, so other code cannot
// leave the wrong one visible.
//
// A restart or a paid skip in a career level is a request that the parking level's manager,
// which stands above this menu, listens to and carries out.
//
// In a career level the open menu pauses the game (time scale 0: the level's clock, physics and
// game-time waits stop); the open world never pauses. The back action closes the open menu.
#pragma once

#include <cstdint>  // std::int32_t
#include <memory>   // std::shared_ptr
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "ui/BackNavigation.h"

namespace QUARVEN::UISystem {
class UITabManager;
}  // namespace QUARVEN::UISystem

namespace velmora {
class GameObject;
class Transform;
namespace ui {
class Canvas;
class CanvasGroup;
class Image;
class ViewBinding;
struct Sprite;
}  // namespace ui
}  // namespace velmora

class GameSettingsMenu final : public velmora::Component {
public:
    // sceneNumber of the career parking scene; any other value is the open world.
    static constexpr int CAREER_SCENE_NUMBER = 0;
    static constexpr std::int32_t SKIP_LEVEL_GOLD_PRICE = 55;
    static constexpr int SORTING_ORDER = 40;

    // Raised by a restart in the career scene: the level is loaded again.
    static inline velmora::Event<> RestartLevelRequested;
    // Asked before a skip is paid for: a listener that can carry the skip out sets it true.
    static inline velmora::Event<bool&> SkipLevelPossible;
    // Raised by a skip once its gold is spent: the saved game is uploaded and the level skipped.
    static inline velmora::Event<> SkipLevelRequested;

    // The menu in the game's look, a canvas of its own under `parent` (nullptr: a scene root).
    // `drivingView` is the driving interface it hides while open; its VehicleMobileControls give
    // the two gas pedals. The skip entry is only kept for the career scene. The menu applies
    // the stored settings and closes itself as it is made.
    static GameSettingsMenu& Build(velmora::Transform* parent, int sceneNumber,
                                   velmora::GameObject* drivingView);

    // Set in the scene.
    int sceneNumber = CAREER_SCENE_NUMBER;
    velmora::Ref<velmora::GameObject> MainUIGO;
    velmora::Ref<velmora::ui::Canvas> SettingsMenuCanvas;
    velmora::Ref<velmora::ui::Image> DarkBackground;
    velmora::Ref<velmora::ui::CanvasGroup> MainElements;
    velmora::Ref<velmora::GameObject> DrivingOptionsContents;
    velmora::Ref<velmora::GameObject> SoundSettingsContents;
    velmora::Ref<velmora::GameObject> GraphicsQualityContents;
    // Selection marks: enabled means selected.
    velmora::Ref<velmora::ui::Image> SteeringWheelController;
    velmora::Ref<velmora::ui::Image> ButtonsController;
    velmora::Ref<velmora::ui::Image> AccelerometerController;
    velmora::Ref<velmora::ui::Image> PedalSimpleController;
    velmora::Ref<velmora::ui::Image> PedalSliderController;
    // The on/off and the gradual gas pedal of the driving interface.
    velmora::Ref<velmora::GameObject> GasPedal;
    velmora::Ref<velmora::GameObject> GradualGasPedal;
    velmora::Ref<velmora::ui::Image> VoiceEffectsCheckImage;
    velmora::Ref<velmora::ui::Image> VibrationCheckImage;
    std::shared_ptr<const velmora::ui::Sprite> CheckIconSprite;
    velmora::Ref<velmora::ui::Image> LowQualityRadioButtonIcon;
    velmora::Ref<velmora::ui::Image> MediumQualityRadioButtonIcon;
    velmora::Ref<velmora::ui::Image> HighQualityRadioButtonIcon;
    std::shared_ptr<const velmora::ui::Sprite> RadioButtonOn;
    std::shared_ptr<const velmora::ui::Sprite> RadioButtonOff;

    // The pedal kind in force: 0 gradual, any other on/off.
    std::int32_t drivingPedalType = 0;
    // Whether the open menu pauses the game: in career levels only.
    bool pausesGame = true;
    // The section list's tabs (driving options, sound, graphics): the open section's is selected.
    velmora::Ref<QUARVEN::UISystem::UITabManager> sectionTabs;

    // Opens on the main list: every tab page hidden, no tab selected; pauses when pausesGame.
    void OpenMenu();
    // The menu's canvas is shown.
    bool IsOpen() const;
    // Driving interface shown, menu canvas disabled, time scale 1.
    void CloseMenu();
    void DrivingOptionsClicked();
    void SoundSettingsClicked();
    void GraphicsQualityClicked();
    // 0 steering wheel, 1 touch-screen buttons, 2 tilt; other values change neither the
    // controller nor the marks. Always ends by re-applying the stored pedal kind.
    void SetDrivingControllerType(std::int32_t type);
    void SetDrivingPedalType(std::int32_t type);
    // Stored and applied through the game manager; the radio icons follow for 0 to 2.
    void SetGraphicsQuality(std::int32_t level);
    void VoiceEffectsButtonClicked();
    void VibrationButtonClicked();
    void EnableCheckImage(velmora::ui::Image* image, bool enable);
    // Leaves the multiplayer room the player is in, if any, and loads the first scene at once.
    void MainMenuButtonClicked();
    void RestartClicked();
    // Career only: when a level manager can skip and there are at least 55 gold, spends them,
    // closes the menu, uploads and skips; otherwise nothing is spent (a log line says why).
    void SkipLevel();
    void ResetTimeScale();
    void SetDrivingControllerTypeToKeyboard();

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    // Takes the described widgets and gives the buttons their actions and the section tabs.
    void Bind(velmora::ui::ViewBinding& view);
    void ShowPage(const velmora::Ref<velmora::GameObject>& page);
    void SelectTab(int index);
    void ApplyPedalVisibility();
    void ApplyVoiceEffects(bool enabled);

    // What the page area shows while no section is open.
    velmora::Ref<velmora::GameObject> hint_;
    std::vector<velmora::Event<>::Subscription> clicks_;
    // The open menu set the time scale to 0.
    bool paused_ = false;
    QUARVEN::UISystem::BackNavigation::Registration back_;
};
