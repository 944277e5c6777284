// MainSceneMainMenu: the main menu's title and picture of the selected game mode; the mode
// chooser of the same menu (its GameModeSelection) closes on the back action.
#pragma once

#include <array>
#include <memory>  // std::shared_ptr
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace velmora::ui {
class Image;
class Text;
struct Sprite;
}  // namespace velmora::ui

class MainSceneMainMenu final : public velmora::Component {
public:
    // Terms of the mode titles, indexed by mode.
    std::array<std::string, 2> GameModesTitles{"Career", "Open World"};
    // Set in the scene.
    velmora::Ref<velmora::ui::Text> GameModeText;
    velmora::Ref<velmora::ui::Image> SelectedModeImage;
    std::array<std::shared_ptr<const velmora::ui::Sprite>, 2> gameModeImages;
    // The mode last shown.
    int mode = 0;

    // Shows the stored mode's translated, upper-cased title and its picture.
    void UpdateMenu();

    void Start() override;
    // The title follows the player's choice of language, also one made while it was hidden.
    void OnEnable() override;
    void OnDisable() override;

private:
    velmora::Event<const std::string&>::Subscription languageChanged_;
};
