// The main menu's small components: the mode views following the stored mode (and a mode no
// build writes), and the indexed-button relay.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/GameModeSelection.h"
#include "meta/GameModeView.h"
#include "meta/MainSceneMainMenu.h"
#include "meta/MenuElement.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {

using velmora::GameObject;
using velmora::ui::Image;
using velmora::ui::Sprite;
using velmora::ui::Text;
using velmora::ui::UiFactory;

// Every call makes a separate sprite, and the tests compare shared pointers, so a check on an icon
// passes only when it holds that very object; an equal name would not be enough.
std::shared_ptr<const Sprite> NamedSprite(const char* name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    return sprite;
}

class MainMenuViewsTest : public ::testing::Test {
protected:
    void Frame() { runtime.Tick(1.0 / 60.0); }

    // Selecting a mode as the chooser does: stored, then announced.
    static void Select(int mode) {
        GameModeSelection::SetGameMode(mode);
        GameModeSelection::OnGameModeSelected.Raise();
    }

    // Members are initialised from top to bottom and destroyed in reverse, so this order matters:
    // the store outlives the scope that refers to it, and the runtime exists before the canvas,
    // label and icon are created.
    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore scope{store};
    velmora::Runtime runtime;
    velmora::ui::Canvas& canvas = UiFactory::CreateCanvas();
    Text& label = UiFactory::CreateText("Mode", canvas.transform(), "", 36);
    Image& icon = UiFactory::CreateImage("Mode Icon", canvas.transform(), velmora::Color::White);
    std::shared_ptr<const Sprite> careerSprite = NamedSprite("career");
    std::shared_ptr<const Sprite> openWorldSprite = NamedSprite("open world");
};

TEST_F(MainMenuViewsTest, GameModeViewFollowsEverySelectionWhileShown) {
    GameObject& object = GameObject::Create("Game Mode View");
    // The object stays inactive while the fields are filled in, so the view has its label, icon
    // and sprites by the time activation makes it refresh.
    object.SetActive(false);
    auto& view = object.AddComponent<GameModeView>();
    view.gameModeText = label;
    view.gameModeIcon = icon;
    view.careerIcon = careerSprite;
    view.openWorldIcon = openWorldSprite;
    // This writes the key without raising the event. The text checked right after activation
    // therefore shows that the view reads the store itself when it is switched on.
    store.SetInt("SELECTED_GAME_MODE_V2", 1);
    object.SetActive(true);
    EXPECT_EQ(label.text(), "OPEN WORLD");
    EXPECT_EQ(icon.sprite(), openWorldSprite);

    Select(0);
    EXPECT_EQ(label.text(), "CAREER");
    EXPECT_EQ(icon.sprite(), careerSprite);

    // Hidden, it stops listening; shown again, it catches up.
    object.SetActive(false);
    // The store now holds 1 and the event has been raised, yet the label stays at CAREER until the
    // object is active again.
    Select(1);
    EXPECT_EQ(label.text(), "CAREER");
    object.SetActive(true);
    EXPECT_EQ(label.text(), "OPEN WORLD");
}

TEST_F(MainMenuViewsTest, MainMenuShowsTheStoredModeWhenItStartsAndKeepsItForAnUnknownMode) {
    store.SetInt("SELECTED_GAME_MODE_V2", 1);
    auto& menu = GameObject::Create("Main Menu").AddComponent<MainSceneMainMenu>();
    menu.GameModeText = label;
    menu.SelectedModeImage = icon;
    menu.gameModeImages = {careerSprite, openWorldSprite};
    Frame();
    EXPECT_EQ(menu.mode, 1);
    EXPECT_EQ(label.text(), "OPEN WORLD");
    EXPECT_EQ(icon.sprite(), openWorldSprite);

    store.SetInt("SELECTED_GAME_MODE_V2", 7);
    menu.UpdateMenu();
    EXPECT_EQ(label.text(), "OPEN WORLD");
    EXPECT_EQ(icon.sprite(), openWorldSprite);

    GameModeSelection::SetGameMode(0);
    menu.UpdateMenu();
    EXPECT_EQ(label.text(), "CAREER");
    EXPECT_EQ(icon.sprite(), careerSprite);
}

TEST_F(MainMenuViewsTest, MenuElementRelaysEachButtonsIndexToEveryListener) {
    auto& element = GameObject::Create("Menu").AddComponent<MenuElement>();
    element.ButtonClicked(4);  // nobody listens yet
    std::vector<int> first;
    std::vector<int> second;
    const auto a =
        element.menuButtonClicked.Subscribe([&first](int index) { first.push_back(index); });
    auto b = element.menuButtonClicked.Subscribe([&second](int index) { second.push_back(index); });
    element.ButtonClicked(2);
    b.Reset();
    element.ButtonClicked(0);
    EXPECT_EQ(first, (std::vector<int>{2, 0}));
    EXPECT_EQ(second, (std::vector<int>{2}));
}

}  // namespace
