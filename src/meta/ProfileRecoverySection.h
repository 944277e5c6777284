// ProfileRecoverySection: the profile page's place for moving the progress between devices. "Make
// a code" asks the game services for a recovery code and shows it large, with a button that puts
// it on the clipboard and a line saying what it does and to keep it secret; "Enter a code" asks for
// a code made on another device in an input popup and signs this device in to that account, after
// which the synchronisation merges both devices' progress and the page shows the merged figures.
//
// A code is shown again on a later visit only while the services say it can still be used: once
// another device signed in with it (or a newer code replaced it) it is forgotten here. Signed out,
// the section says so and its buttons are disabled. The code never goes to the log.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class GameObject;
namespace ui {
class Button;
class Text;
class ViewBinding;
}  // namespace ui
}  // namespace velmora

class MyProfileManager;

class ProfileRecoverySection final : public velmora::Component {
public:
    enum class State {
        // Not signed in to the game services: nothing to make or enter.
        SignedOut,
        // Signed in, no code shown.
        Ready,
        // Asking whether the code kept from an earlier visit can still be used.
        Checking,
        Making,
        ShowingCode,
        // Signed in with an entered code, waiting for the synchronisation that follows.
        SigningIn,
    };

    // The terms the section shows.
    static constexpr std::string_view SIGNED_OUT_TERM =
        "Sign in to move your progress to another device.";
    static constexpr std::string_view READY_TERM =
        "Make a code here, then enter it on your other device to bring your progress there.";
    static constexpr std::string_view CODE_TERM =
        "This code moves your progress to another device. Keep it secret: anyone who has it can "
        "take your progress.";
    static constexpr std::string_view COPIED_TERM = "The code is on the clipboard.";
    static constexpr std::string_view MAKE_FAILED_TERM = "No code could be made. Try again later.";
    static constexpr std::string_view ENTER_TITLE_TERM = "Enter a code";
    static constexpr std::string_view ENTER_HELP_TERM = "Type the code shown on your other device.";
    static constexpr std::string_view WRONG_CODE_TERM =
        "That code did not work. Check it and try again.";
    static constexpr std::string_view MOVED_TERM = "Your progress from the other device is here.";
    static constexpr std::string_view SYNC_LATER_TERM =
        "Signed in. Your progress will be brought over at the next sync.";
    // The longest code a player may type, with spaces around it.
    static constexpr int MAX_CODE_LENGTH = 48;

    // Binds the section's widgets in the page built from its description; `page` shows the
    // figures again once a code brought progress over.
    static ProfileRecoverySection* Bind(velmora::ui::ViewBinding& view, MyProfileManager& page);

    velmora::Ref<velmora::ui::Text> codeText;
    velmora::Ref<velmora::ui::Button> copyButton;
    velmora::Ref<velmora::ui::Text> helpText;
    velmora::Ref<velmora::ui::Text> statusText;
    velmora::Ref<velmora::GameObject> busyView;
    velmora::Ref<velmora::ui::Button> makeButton;
    velmora::Ref<velmora::ui::Button> enterButton;
    velmora::Ref<MyProfileManager> page;

    State state() const { return state_; }

    void MakeCodeClicked();
    void CopyCodeClicked();
    void EnterCodeClicked();
    // What the input popup confirms: signs this device in with `typed` (spaces around it
    // dropped).
    void SignInWithCode(const std::string& typed);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Listen();
    // The state from the sign-in and the code kept from an earlier visit.
    void Refresh();
    void Enter(State state);
    void ShowCode(const std::string& code);
    void ShowStatus(std::string_view term);
    void ShowTexts();
    void OnLoginFailed();
    void OnCompleted(bool successful);

    State state_ = State::SignedOut;
    std::string shownCode_;
    std::string_view statusTerm_;
    bool loggedIn_ = false;
    velmora::Event<>::Subscription makeClick_;
    velmora::Event<>::Subscription copyClick_;
    velmora::Event<>::Subscription enterClick_;
    velmora::Event<>::Subscription loginFailed_;
    velmora::Event<>::Subscription initialized_;
    velmora::Event<bool>::Subscription completed_;
    velmora::Event<const std::string&>::Subscription languageChanged_;
};
