// GameStoreManager: the store screen of the main scene ("Store Screen" in the screen manager),
// whose look is content/ui/StoreScreen.json: the two balances and the free offers run by its
// GameStoreFreeRewardsManager. A scene singleton that other code reaches through Instance().
#pragma once

#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class GameObject;
}  // namespace velmora

class GameStoreFreeRewardsManager;

class GameStoreManager final : public velmora::Component {
public:
    // The screen's object name, by which the screen manager opens it.
    static constexpr std::string_view SCREEN_NAME = "Store Screen";

    velmora::Ref<GameStoreFreeRewardsManager> freeRewards;

    // The live store screen, or nullptr.
    static GameStoreManager* Instance() { return instance.get(); }

    // Builds the store's description into `screen` (a screen of the scene's UIManager) and gives
    // it its behaviour; without its file the screen stays empty and nothing is offered.
    static GameStoreManager& Build(velmora::GameObject& screen);

    void Awake() override;

private:
    static inline velmora::Ref<GameStoreManager> instance;
};
