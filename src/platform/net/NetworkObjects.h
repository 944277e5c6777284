// The room's networked objects as objects of this scene: each one the room's players create
// through the service is built here from its template path and given a NetworkView; it is
// destroyed when the service says it is gone (its owner destroyed it or left), and the calls and
// car states that name its view are raised on that view. One per scene that shows a room; it
// follows the service that is installed when it wakes.
//
// Objects arrive through the service's queue: a scene that loads while the queue is paused gets
// every object of the room once its NetworkObjects is awake and the queue runs again.
#pragma once

#include <map>
#include <string>

#include "platform/net/MultiplayerService.h"
#include "platform/net/NetworkView.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace velmora {

class GameObject;

class NetworkObjects final : public Component {
public:
    // Asks the service for a networked object and answers the object made here for it; nullptr
    // (logged) without a service, outside a room, or when no template has that path.
    GameObject* Instantiate(const std::string& templatePath, const Vector3& position,
                            const Quaternion& rotation, int group = 0);
    // Destroys an object this client owns, here and for everyone.
    bool Destroy(const NetworkView& view);
    // The object of a view made here; nullptr when there is none.
    GameObject* Find(int viewId) const;
    std::size_t count() const { return objects_.size(); }

    // Raised after an object was made here (this client's own ones included), and before one is
    // destroyed.
    Event<GameObject&, const NetworkView&> OnObjectMade;
    Event<GameObject&, const NetworkView&> OnObjectGone;

private:
    void Awake() override;
    void OnDestroy() override;

    void Make(const NetworkObject& object);
    void Remove(int viewId);

    MultiplayerService* service_ = nullptr;
    std::map<int, Ref<GameObject>> objects_;
    Event<const NetworkObject&>::Subscription instantiated_;
    Event<int>::Subscription destroyed_;
    Event<const RemoteCall&>::Subscription called_;
    Event<const CarState&, const NetworkMessageInfo&>::Subscription state_;
};

}  // namespace velmora
