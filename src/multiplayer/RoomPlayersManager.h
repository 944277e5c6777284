// RoomPlayersManager: an icon on the map for every remote car, and the chat's lines when a player
// joins or leaves. Both follow the cars, not the room's player list: a player joins when their car
// appears here (AddPlayer, from the car's look controller) and leaves when that car is gone, which
// UpdatePlayersOnMap notices in the frame it happens, for every car gone that frame.
//
// The icons sit on the map through its world-to-map position (RoomPlayersMap), so the manager
// works with any map that gives one. The script driver's `state` reads the other players as
// "otherPlayers" ("Ada (12.0, 0.3, -4.5); Bo (...)", in the order they joined) and their count as
// "otherPlayerCount".
#pragma once

#include <string>
#include <vector>

#include "platform/net/NetworkView.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/ScriptState.h"

// What the manager needs of the map its icons sit on.
class RoomPlayersMap {
public:
    virtual ~RoomPlayersMap() = default;
    virtual velmora::Vector2 WorldToMapPosition(const velmora::Vector3& world) const = 0;
    // The small navigator map (names hidden) or the full map (names shown).
    virtual bool IsNavigator() const = 0;
    virtual float IconScale() const = 0;
};

// One remote player's icon.
class OtherPlayerOnMap final : public velmora::Component {
public:
    std::string playerName;
    int viewId = -99;
    velmora::Ref<velmora::Transform> playerTransform;
    velmora::Vector2 anchoredPosition;
    float iconScale = 1.0F;
    bool nameShown = true;
    // Degrees, the icon's turn on the map (minus the car's heading).
    float rotation = 0.0F;
};

class RoomPlayersManager final : public velmora::Component {
public:
    static RoomPlayersManager* Instance();

    // The map the icons sit on; none leaves them where they are.
    RoomPlayersMap* map = nullptr;
    // Parent of the icons.
    velmora::Ref<velmora::Transform> playersIconsParent;

    // A remote car appeared here: its icon, and the join line with its owner's nickname.
    void AddPlayer(const velmora::NetworkView& view, const std::string& nickname);
    void UpdatePlayersOnMap();
    const std::vector<velmora::Ref<OtherPlayerOnMap>>& otherPlayersOnMap() const {
        return otherPlayersOnMap_;
    }

    void Awake() override;
    void OnDestroy() override;
    void Update() override { UpdatePlayersOnMap(); }

private:
    std::string Describe() const;

    std::vector<velmora::Ref<OtherPlayerOnMap>> otherPlayersOnMap_;
    std::vector<int> playersToRemoveFromList_;
    velmora::ScriptState::Token playersField_;
    velmora::ScriptState::Token countField_;
};
