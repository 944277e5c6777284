#include "multiplayer/RoomPlayersManager.h"

#include <cstdio>

#include "multiplayer/ChatManager.h"
#include "platform/runtime/GameObject.h"

using namespace velmora;

namespace {
RoomPlayersManager* instance = nullptr;
}  // namespace

RoomPlayersManager* RoomPlayersManager::Instance() {
    return instance;
}

void RoomPlayersManager::Awake() {
    instance = this;
    playersField_ = ScriptState::Publish("otherPlayers", [this] { return Describe(); });
    countField_ = ScriptState::Publish(
        "otherPlayerCount", [this] { return static_cast<double>(otherPlayersOnMap_.size()); });
}

void RoomPlayersManager::OnDestroy() {
    playersField_.Reset();
    countField_.Reset();
    if (instance == this) {
        instance = nullptr;
    }
}

std::string RoomPlayersManager::Describe() const {
    std::string text;
    char position[64];
    for (const Ref<OtherPlayerOnMap>& icon : otherPlayersOnMap_) {
        if (!icon || !icon->playerTransform) {
            continue;
        }
        const Vector3 at = icon->playerTransform->position();
        std::snprintf(position, sizeof position, " (%.1f, %.1f, %.1f)", at.x, at.y, at.z);
        text += (text.empty() ? "" : "; ") + icon->playerName + position;
    }
    return text;
}

void RoomPlayersManager::AddPlayer(const NetworkView& view, const std::string& nickname) {
    GameObject& icon = GameObject::Create("Other Player", playersIconsParent.get());
    auto& player = icon.AddComponent<OtherPlayerOnMap>();
    player.viewId = view.viewId();
    player.playerTransform = &view.transform();
    player.playerName = nickname;
    otherPlayersOnMap_.emplace_back(&player);
    ChatManager::OnChatMessageReceived.Raise(nickname, ChatManager::MessageType::PlayerJoined, {});
}

void RoomPlayersManager::UpdatePlayersOnMap() {
    for (int i = 0; i < static_cast<int>(otherPlayersOnMap_.size()); ++i) {
        OtherPlayerOnMap* icon = otherPlayersOnMap_[i].get();
        if (icon == nullptr || !icon->playerTransform) {
            playersToRemoveFromList_.push_back(i);
            continue;
        }
        const Transform& car = *icon->playerTransform;
        icon->rotation = -car.localEulerAngles().y;
        if (map != nullptr) {
            icon->anchoredPosition = map->WorldToMapPosition(car.position());
            icon->iconScale = map->IconScale();
            icon->nameShown = !map->IsNavigator();
        }
    }
    // From the last recorded to the first, so removing one never moves another still to go.
    for (auto index = playersToRemoveFromList_.rbegin(); index != playersToRemoveFromList_.rend();
         ++index) {
        if (OtherPlayerOnMap* icon = otherPlayersOnMap_[*index].get()) {
            ChatManager::OnChatMessageReceived.Raise(icon->playerName,
                                                     ChatManager::MessageType::PlayerLeft, {});
            GameObject::Destroy(&icon->gameObject());
        }
        otherPlayersOnMap_.erase(otherPlayersOnMap_.begin() + *index);
    }
    playersToRemoveFromList_.clear();
}
