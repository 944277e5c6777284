#include "platform/net/NetworkView.h"

#include <utility>

#include "platform/runtime/Log.h"
#include "platform/services/ServiceSlot.h"

namespace velmora {

bool NetworkView::CallToAll(const std::string& method,
                            const std::vector<NetworkValue>& arguments) const {
    MultiplayerService* service = OwnService("call");
    return service != nullptr && service->RemoteCallToAll(viewId_, method, arguments);
}

bool NetworkView::SendState(CarState state) const {
    MultiplayerService* service = OwnService("state");
    state.viewId = viewId_;
    return service != nullptr && service->SendCarState(state);
}

MultiplayerService* NetworkView::OwnService(const char* what) const {
    if (!isMine_) {
        Log::Warning("[NetworkView] " + std::string(what) + " through view " +
                     std::to_string(viewId_) + ", which another player owns");
        return nullptr;
    }
    MultiplayerService* service = ServiceSlot<MultiplayerService>::Installed();
    if (service == nullptr) {
        Log::Warning("[NetworkView] " + std::string(what) + " without a rooms service");
    }
    return service;
}

}  // namespace velmora
