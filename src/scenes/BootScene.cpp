// Builds the boot scene's objects.
#include "scenes/BootScene.h"

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

namespace velmora::scenes {

namespace {

class BootAnnouncer final : public Component {
public:
    void Start() override { Log::Info("BootScene | Start | the boot scene is running"); }
};

}  // namespace

void BuildBootScene() {
    GameObject& boot = GameObject::Create("Boot");
    boot.AddComponent<BootAnnouncer>();
}

}  // namespace velmora::scenes
