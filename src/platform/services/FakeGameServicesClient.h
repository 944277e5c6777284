// A game-services client that tests drive: initialisation is counted and succeeds when
// `signInSucceeds` is set.
#pragma once

#include "platform/services/GameServicesClient.h"

namespace velmora {

class FakeGameServicesClient final : public GameServicesClient {
public:
    bool IsInitialized() const override { return initialized; }
    void Initialize() override {
        ++initializeCalls;
        initialized = signInSucceeds;
    }

    bool signInSucceeds = true;
    bool initialized = false;
    int initializeCalls = 0;
};

}  // namespace velmora
