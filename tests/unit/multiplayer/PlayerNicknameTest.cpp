// The nickname: stored as typed through its editor (1 to 20 characters), "Driver" when none was
// stored, and its widget follows every change.
#include "multiplayer/PlayerNickname.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Object.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "ui/InputPopup.h"
#include "ui/PopupManager.h"
#include "ui/UiTemplates.h"
#include "unit/platform/ui/UiTestFixture.h"

namespace {

using namespace velmora;

class PlayerNicknameTest : public ui::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        QUARVEN::UISystem::RegisterUiTemplates();
    }
    MemoryPreferenceStore store_;
    ScopedPreferenceStore installed_{store_};
};

TEST_F(PlayerNicknameTest, the_editor_refuses_an_empty_name_takes_twenty_and_stores_as_typed) {
    EXPECT_EQ(PlayerNickname::Nickname(), "Driver");
    ui::Canvas& screen = ui::UiFactory::CreateCanvas("Garage");
    GameObject* object = Object::Instantiate(PopupManager::INPUT_POPUP, &screen.transform());
    auto& popup = *object->GetComponent<InputPopup>();
    popup.SetupPopup(PlayerNickname::EditorData());
    popup.BuildAndShowPopup();
    const std::string twenty(20, 'n');
    for (const auto& [typed, valid] : std::vector<std::pair<std::string, bool>>{
             {"", false}, {"A", true}, {twenty, true}, {twenty + "x", false}}) {
        EXPECT_EQ(popup.IsInputValid(typed), valid) << typed;
    }

    auto& widget = GameObject::Create("Nickname").AddComponent<PlayerNickname>();
    widget.nicknameText = &ui::UiFactory::CreateText("Name", screen.transform(), "", 24);
    widget.UpdateNicknameText();
    int changes = 0;
    auto counted = PlayerNickname::OnNicknameChanged.Subscribe([&changes] { ++changes; });
    PlayerNickname::EditorData().onPopupConfirm("  Zoë <b>  ");
    EXPECT_EQ(PlayerNickname::Nickname(), "  Zoë <b>  ");
    EXPECT_EQ(widget.nicknameText->text(), "  Zoë <b>  ");
    EXPECT_EQ(changes, 1);

    widget.gameObject().SetActive(false);
    PlayerNickname::SetNickname("Later");
    EXPECT_EQ(widget.nicknameText->text(), "  Zoë <b>  ");
    widget.gameObject().SetActive(true);
    EXPECT_EQ(widget.nicknameText->text(), "Later");
}

}  // namespace
