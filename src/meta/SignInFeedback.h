// SignInFeedback: what the sign-in-required view shows while a sign-in it asked for is under way
// and how it ended. The spinning busy icon (LoadingViewAnimatino) replaces the sign-in button
// while the game services have not signed the player in; once they have, the view closes; if
// they have not after WAIT_SECONDS of real time, a translated line says that it failed and the
// button comes back for another try.
#pragma once

#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

class LoadingViewAnimatino;

namespace velmora {
class GameObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace velmora

class SignInFeedback final : public velmora::Component {
public:
    static constexpr float WAIT_SECONDS = 5.0F;
    static constexpr std::string_view FAILED_TERM =
        "Could not sign in. Check your connection and try again.";

    // Set in the scene.
    velmora::Ref<velmora::GameObject> view;
    velmora::Ref<velmora::ui::Button> signInButton;
    velmora::Ref<LoadingViewAnimatino> busyIcon;
    velmora::Ref<velmora::ui::Text> failedMessage;

    // Called once the sign-in has been asked for.
    void SignInStarted();
    bool IsWaiting() const { return waiting_; }

    void Update() override;
    // A view shown again starts without the last attempt's spinner or message.
    void OnEnable() override;

private:
    void ShowBusy(bool busy);

    bool waiting_ = false;
    float waitedSeconds_ = 0.0F;
};
