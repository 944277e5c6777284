// GameModeView: a label and an icon showing the selected game mode, refreshed whenever the mode
// changes while the view is shown.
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

class GameModeView final : public velmora::Component {
public:
    // Terms of the modes, indexed by mode.
    std::array<std::string, 2> modesTerms{"Career", "Open World"};
    // Set in the scene.
    velmora::Ref<velmora::ui::Text> gameModeText;
    velmora::Ref<velmora::ui::Image> gameModeIcon;
    std::shared_ptr<const velmora::ui::Sprite> careerIcon;
    std::shared_ptr<const velmora::ui::Sprite> openWorldIcon;

    // The translated, upper-cased mode name and the mode's icon.
    void UpdateView();

    void OnEnable() override;
    void OnDisable() override;

private:
    velmora::Event<>::Subscription modeSubscription_;
};
