// GameServicesManager: the cloud-sync manager as the main scene sees it until the saved-game
// synchronisation is built: whether the player is signed in (asked of the platform's game
// services), whether the last synchronisation succeeded and the callback raised when one ends,
// and the sign-in request of the sign-in buttons. One lives for the whole run.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

class GameServicesManager final : public velmora::Component {
public:
    // True once the latest synchronisation of this run ended well; false until one has ended.
    static inline bool hasCompletedTasks = false;
    // Raised when a synchronisation or upload ends, with whether it succeeded.
    static inline velmora::Event<bool> OnGameServicesCompletedTasks;

    // The player is signed in to the game services.
    static bool IsInitialized();
    // The live manager; nullptr when none was made.
    static GameServicesManager* Instance();

    // Starts sign-in through the game services.
    void Initialize();

    // Asked after every change worth keeping (a won or skipped level, a purchase, a claimed
    // gift) to upload a fresh snapshot to the cloud save slot. There is no slot in this build
    // yet: the progress stays on this device, and the log says so each time.
    static void UpdateSavedGame();

    // The first manager survives scene changes; a later copy removes its own object.
    void Awake() override;

private:
    static inline velmora::Ref<GameServicesManager> instance;
};
