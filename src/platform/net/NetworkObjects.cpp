#include "platform/net/NetworkObjects.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/services/ServiceSlot.h"

namespace velmora {

void NetworkObjects::Awake() {
    service_ = ServiceSlot<MultiplayerService>::Installed();
    if (service_ == nullptr) {
        return;
    }
    instantiated_ =
        service_->OnInstantiated.Subscribe([this](const NetworkObject& object) { Make(object); });
    destroyed_ = service_->OnDestroyed.Subscribe([this](int viewId) { Remove(viewId); });
    called_ = service_->OnRemoteCall.Subscribe([this](const RemoteCall& call) {
        if (GameObject* object = Find(call.info.viewId)) {
            object->GetComponent<NetworkView>()->OnCall.Raise(call);
        }
    });
    state_ = service_->OnCarState.Subscribe(
        [this](const CarState& state, const NetworkMessageInfo& info) {
            if (GameObject* object = Find(state.viewId)) {
                object->GetComponent<NetworkView>()->OnState.Raise(state, info);
            }
        });
}

void NetworkObjects::OnDestroy() {
    instantiated_.Reset();
    destroyed_.Reset();
    called_.Reset();
    state_.Reset();
    service_ = nullptr;
}

GameObject* NetworkObjects::Instantiate(const std::string& templatePath, const Vector3& position,
                                        const Quaternion& rotation, int group) {
    if (service_ == nullptr) {
        Log::Error("[NetworkObjects] no rooms service for " + templatePath);
        return nullptr;
    }
    if (!Templates::Has(templatePath)) {
        Log::Error("[NetworkObjects] no template " + templatePath);
        return nullptr;
    }
    const std::optional<int> viewId =
        service_->Instantiate(templatePath, position, rotation, group);
    return viewId ? Find(*viewId) : nullptr;
}

bool NetworkObjects::Destroy(const NetworkView& view) {
    return service_ != nullptr && view.isMine() && service_->Destroy(view.viewId());
}

GameObject* NetworkObjects::Find(int viewId) const {
    const auto it = objects_.find(viewId);
    return it != objects_.end() ? it->second.get() : nullptr;
}

void NetworkObjects::Make(const NetworkObject& object) {
    if (Find(object.viewId) != nullptr) {
        return;
    }
    if (!Templates::Has(object.templatePath)) {
        Log::Warning("[NetworkObjects] view " + std::to_string(object.viewId) +
                     " names no template: " + object.templatePath);
        return;
    }
    GameObject* made = GameObject::Instantiate(object.templatePath);
    if (made == nullptr) {
        return;
    }
    made->transform().SetPositionAndRotation(object.position, object.rotation);
    const NetworkView& view =
        made->AddComponent<NetworkView>(object.viewId, object.ownerActor, object.isMine);
    objects_[object.viewId] = made;
    OnObjectMade.Raise(*made, view);
}

void NetworkObjects::Remove(int viewId) {
    GameObject* object = Find(viewId);
    objects_.erase(viewId);
    if (object == nullptr) {
        return;
    }
    OnObjectGone.Raise(*object, *object->GetComponent<NetworkView>());
    Object::Destroy(*object);
}

}  // namespace velmora
