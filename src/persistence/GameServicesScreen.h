// GameServicesScreen: the small status overlay of the cloud synchronisation. Each message opens it
// and shows the message's translated term (the term is the message's name); closing plays the
// closing animation, which hides it after a short pause so the last message can be read. The pause
// runs on unscaled time: the overlay also closes over a paused level.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class GameObject;
class Transform;
namespace ui {
class Text;
}
}  // namespace velmora

namespace QUARVEN {
class UIAnimatorV2;
}

class GameServicesScreen final : public velmora::Component {
public:
    enum class Message {
        SigningIn = 0,
        SignInFail = 1,
        SignInSuccess = 2,
        FetchingGameData = 3,
        UploadingGameData = 4,
        ApplyingData = 5,
        Success = 6,
        Fail = 7,
    };

    // The message's name, which is also its localisation term.
    static std::string_view MessageName(Message message);

    // Opens the overlay with the message's translation, and " | " and `additionalData` after it.
    void SetMessage(Message message, const std::optional<std::string>& additionalData = {});
    void Open();
    void Close();

    // The overlay built from its description under `parent` (it then lives as long as `parent`),
    // closed.
    static GameServicesScreen& Build(velmora::Transform& parent);

    // The pause before a closed overlay is hidden.
    static constexpr float CLOSING_DELAY_SECONDS = 1.5F;

    velmora::Ref<velmora::GameObject> canvas;
    velmora::Ref<velmora::ui::Text> messageView;
    velmora::Ref<QUARVEN::UIAnimatorV2> closingUIAnimator;
    int closingAnimationIndex = 0;
};
