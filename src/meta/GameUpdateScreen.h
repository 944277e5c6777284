// GameUpdateScreen: the screen that asks for an update (content/ui/GameUpdate.json): its store
// button opens the update link and leaves the screen up; its later button, shown only when the
// update may wait, removes it. A forced update has no way to close it, the back action included.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "ui/BackNavigation.h"

namespace velmora {
class GameObject;
namespace ui {
class Text;
}  // namespace ui
}  // namespace velmora

class GameUpdateScreen final : public velmora::Component {
public:
    static constexpr std::string_view SCREEN = "GameUpdate";

    // Registers the screen's template under `path`.
    static void RegisterTemplate(const std::string& path);

    std::string urlLinkToUpdate;
    velmora::Ref<velmora::GameObject> updateLaterButton;
    bool canSkipUpdate = true;
    // Say whether the update may wait.
    velmora::Ref<velmora::ui::Text> titleText;
    velmora::Ref<velmora::ui::Text> messageText;

    void OpenStorePage();
    void OnUpdateLaterButtonClicked();
    void SetCanSkipUpdate(bool canSkip);
    void SetLinkToUpdate(const std::string& linkURL);

    void OnEnable() override;
    void OnDisable() override;

private:
    QUARVEN::UISystem::BackNavigation::Registration back_;
};
