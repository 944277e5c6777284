// The network identity of an object that exists on every client of a room: its view id, the
// player that owns it and whether that is this client. Remote calls and car states that come
// through the view are raised on it, so the object's own components listen where they live.
#pragma once

#include <string>
#include <vector>

#include "platform/net/MultiplayerService.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

namespace velmora {

class NetworkView final : public Component {
public:
    NetworkView(int viewId, int ownerActor, bool isMine)
        : viewId_(viewId), ownerActor_(ownerActor), isMine_(isMine) {}

    int viewId() const { return viewId_; }
    int ownerActor() const { return ownerActor_; }
    bool isMine() const { return isMine_; }

    // A call to every player through the installed service (the sender's own OnCall at once).
    // False, logged, without a service or for a view this client does not own.
    bool CallToAll(const std::string& method, const std::vector<NetworkValue>& arguments) const;
    // This view's state on the unreliable stream; false as CallToAll.
    bool SendState(CarState state) const;

    Event<const RemoteCall&> OnCall;
    Event<const CarState&, const NetworkMessageInfo&> OnState;

private:
    MultiplayerService* OwnService(const char* what) const;

    int viewId_;
    int ownerActor_;
    bool isMine_;
};

}  // namespace velmora
