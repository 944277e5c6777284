// The settings menus' shared widget wiring.
#include "meta/SettingsMenuViews.h"

#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewBinding.h"
#include "ui/ButtonScaleAnimator.h"

void SettingsMenuViews::BindAction(velmora::ui::ViewBinding& view, const Action& action,
                                   std::vector<velmora::Event<>::Subscription>& clicks) {
    if (auto* button = view.Get<velmora::ui::Button>(action.button)) {
        button->clickKind = action.kind;
        button->gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
        clicks.push_back(button->onClick.Subscribe(action.run));
    }
}

void SettingsMenuViews::ShowQualityLevel(std::int32_t level, const QualityIcons& icons) {
    if (level < 0 || level > 2) {
        return;
    }
    const velmora::Ref<velmora::ui::Image>* ordered[] = {&icons.low, &icons.medium, &icons.high};
    for (int i = 0; i < 3; ++i) {
        if (*ordered[i]) {
            (*ordered[i])->SetSprite(i == level ? icons.on : icons.off);
        }
    }
}
