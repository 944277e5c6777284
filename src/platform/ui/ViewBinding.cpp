// ViewBinding: name lookups over a built tree, each failure logged with the screen's name.
#include "platform/ui/ViewBinding.h"

#include <algorithm>  // std::find

#include "platform/runtime/Log.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/ViewDescription.h"

namespace velmora::ui {

namespace {

// The descendants of `root` (itself included) whose name path from `root` ends with `path`.
void Collect(GameObject& object, const std::string& pathSoFar, std::string_view path,
             std::vector<GameObject*>& out) {
    const std::string here = pathSoFar.empty() ? object.name : pathSoFar + "/" + object.name;
    const std::string_view full = here;
    if (full == path || (full.size() > path.size() && full.ends_with(path) &&
                         full[full.size() - path.size() - 1] == '/')) {
        out.push_back(&object);
    }
    Transform& transform = object.transform();
    for (int i = 0; i < transform.childCount(); ++i) {
        Collect(transform.GetChild(i)->gameObject(), here, path, out);
    }
}

}  // namespace

ViewBinding::ViewBinding(GameObject& root, const ViewDescription& declared)
    : root_(root), screen_(declared.name), declared_(declared.bindings) {}

GameObject* ViewBinding::Find(std::string_view path) {
    if (std::find(declared_.begin(), declared_.end(), path) == declared_.end()) {
        Fail(path, "is not among the description's bindings");
        return nullptr;
    }
    std::vector<GameObject*> found;
    Collect(root_, "", path, found);
    if (found.empty()) {
        Fail(path, "is missing");
        return nullptr;
    }
    if (found.size() > 1) {
        Fail(path, "is not unique");
        return nullptr;
    }
    return found.front();
}

void ViewBinding::Fail(std::string_view path, std::string_view why) {
    ok_ = false;
    Log::Error("[ViewBinding] " + screen_ + ": widget \"" + std::string(path) + "\" " +
               std::string(why));
}

}  // namespace velmora::ui
