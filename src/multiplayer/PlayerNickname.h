// PlayerNickname: the player's nickname, stored under "USER_NICKNAME" ("Driver" when none), its
// changed event, and the widget that shows it and opens the editor: an input popup that takes 1
// to 20 characters and stores them as typed.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "ui/InputPopup.h"

namespace velmora::ui {
class Text;
}  // namespace velmora::ui

class PlayerNickname final : public velmora::Component {
public:
    static constexpr std::string_view DEFAULT_NICKNAME = "Driver";
    static constexpr int MIN_CHARACTERS = 1;
    static constexpr int MAX_CHARACTERS = 20;

    static std::string Nickname();
    // Stores it, then raises OnNicknameChanged.
    static void SetNickname(const std::string& nickname);
    static inline velmora::Event<> OnNicknameChanged;

    // The editor's popup: its texts, the length limits and the handlers.
    static InputPopup::InputPopupData EditorData();

    velmora::Ref<velmora::ui::Text> nicknameText;

    // Opens the editor (the widget's button).
    void OnPlayerNicknameClicked();
    void UpdateNicknameText();

    void OnEnable() override;
    void OnDisable() override;

private:
    velmora::Event<>::Subscription changed_;
};
