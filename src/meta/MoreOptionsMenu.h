// MoreOptionsMenu: the main menu's panel of further options, in tabbed pages (content/ui/
// MoreOptions.json). Its first page pays 8000 cash once per option for following the game's pages
// and for sharing an invitation (the key "SHARE_OR_FOLLOW_OPTION_" + option holds 1 once paid);
// the cash comes when the page is opened or the share sheet asked for, and the marks of the paid
// options refresh three seconds later, by when the player is back from the browser or the sheet.
// Its second page opens the game's store page for a rating. The panel opens on the second page
// once every option is paid.
#pragma once

#include <array>
#include <cstdint>  // std::int32_t
#include <memory>   // std::shared_ptr
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Application.h"  // velmora::RuntimePlatform
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"

namespace velmora {
class GameObject;
class Transform;
namespace ui {
class Button;
class Image;
class Text;
struct Sprite;
}  // namespace ui
}  // namespace velmora

class MoreOptionsMenuStateManager;

class MoreOptionsMenu final : public velmora::Component {
public:
    static constexpr std::string_view SCREEN = "MoreOptions";
    static constexpr std::string_view SHARE_OR_FOLLOW_OPTION = "SHARE_OR_FOLLOW_OPTION_";
    static constexpr std::int32_t OPTION_COUNT = 6;
    static constexpr std::int32_t SHARE_OPTION = 3;
    static constexpr std::int32_t REWARD = 8000;
    static constexpr float REFRESH_SECONDS = 3.0F;
    // The pages of options 0, 1, 2, 4 and 5 (option 3 shares instead).
    static constexpr std::array<std::string_view, OPTION_COUNT> PAGE_LINKS = {
        "https://velmora.example/follow/instagram", "https://velmora.example/follow/tiktok",
        "https://velmora.example/follow/youtube",   "",
        "https://velmora.example/follow/facebook",  "https://velmora.example/follow/discord"};
    static constexpr std::string_view DOWNLOAD_LINK = "https://velmora.example/download";
    // The rating page on iOS: the game's own address, as the pages above, which forwards to its
    // App Store listing; the listing's id belongs to the maker's account, not to this source.
    static constexpr std::string_view APP_STORE_LINK = "https://velmora.example/rate/ios";
    static constexpr std::string_view APPLICATION_ID = "example.velmora.game";
    // The share sheet's text (followed by the download link) and subject, and what a desktop
    // says once the text is on its clipboard.
    static constexpr std::string_view INVITATION_TERM =
        "Lets join the Velmora game together! Download now:";
    static constexpr std::string_view INVITATION_SUBJECT_TERM = "Invite Frineds!";
    static constexpr std::string_view COPIED_TERM = "Invitation copied to the clipboard";

    // Builds the panel under `parent` (a root canvas of its own when null); the state manager
    // it returns slides it in and out.
    static MoreOptionsMenuStateManager& Build(velmora::Transform* parent);
    // The main menu's entry to the panel: it toggles `panel`.
    static void BindEntry(velmora::ui::Button& entry, MoreOptionsMenuStateManager& panel);

    // Tab pages and their buttons, in the same order.
    std::vector<velmora::Ref<velmora::GameObject>> Options;
    std::vector<velmora::Ref<velmora::ui::Image>> OptionsButtons;
    std::vector<velmora::Ref<velmora::ui::Text>> OptionsButtonsTexts;
    // One coin icon and one reward text per share-and-follow option.
    std::vector<velmora::Ref<velmora::ui::Image>> coinsIcons;
    std::vector<velmora::Ref<velmora::ui::Text>> coinsTexts;
    std::shared_ptr<const velmora::ui::Sprite> checkedSprite;
    std::shared_ptr<const velmora::ui::Sprite> coinSprite;
    velmora::Ref<velmora::GameObject> MainPanel;
    velmora::Color activeColor{219.0F / 255.0F, 51.0F / 255.0F, 127.0F / 255.0F, 1.0F};
    velmora::Color whiteColor = velmora::Color::White;
    velmora::Color blackColor = velmora::Color::Black;
    velmora::Color checkedColor{123.0F / 255.0F, 123.0F / 255.0F, 123.0F / 255.0F, 1.0F};
    velmora::Color defaultColor{41.0F / 255.0F, 192.0F / 255.0F, 0.0F, 1.0F};

    void SetActiveOption(std::int32_t option);
    void OpenPage(std::int32_t page);
    void GameShared();
    void AddCoins(std::int32_t count, std::int32_t option);
    void UpdateShareOptions();
    void RateGame();
    // The store page RateGame opens on `platform`.
    static std::string RatingLink(velmora::RuntimePlatform platform);

    static bool IsOptionRewarded(std::int32_t option);
    // The page shown now; -1 before the first choice.
    std::int32_t activeOption() const { return activeOption_; }

    void Start() override;

private:
    velmora::Routine RefreshAfterReturn();

    std::int32_t activeOption_ = -1;
};
