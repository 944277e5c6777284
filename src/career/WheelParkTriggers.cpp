// Putting a car's wheel triggers on their layer.
#include "career/WheelParkTriggers.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

void WheelParkTriggers::Start() {
    child.clear();
    std::vector<velmora::Transform*> pending{&transform()};
    while (!pending.empty()) {
        // Taking from the back walks the tree depth first: this object comes out first, and
        // siblings are recorded in child from the last to the first.
        velmora::Transform* at = pending.back();
        pending.pop_back();
        at->gameObject().layer = wheelParkTriggersLayer;
        child.emplace_back(at);
        for (int i = 0; i < at->childCount(); ++i) {
            pending.push_back(at->GetChild(i));
        }
    }
}
