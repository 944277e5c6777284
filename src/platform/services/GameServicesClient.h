// The platform's game services as the boot and the menus see them: whether the mobile-services
// layer is initialised (the player signed in) and its initialisation.
#pragma once

namespace velmora {

class GameServicesClient {
public:
    virtual ~GameServicesClient() = default;

    virtual bool IsInitialized() const = 0;
    virtual void Initialize() = 0;

    // The installed client, or a fallback for builds without game services: it never signs in.
    static GameServicesClient& Current();
};

}  // namespace velmora
