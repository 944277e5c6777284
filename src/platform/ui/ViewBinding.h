// ViewBinding: ties a screen's behaviour to the named widgets of a tree built from its
// description. Each Bind finds one widget by its name path (matched from the end, whole names:
// "Card/Title" or "Title" when unique) and sets the field; a name the tree lacks, one found twice,
// one without the asked component, or one the description does not list among its bindings is an
// error logged with the screen's name ("[ViewBinding] LoadingView: widget \"Title\" is missing")
// and makes ok() false, so a renamed widget fails at once and loudly rather than leaving a field
// empty.
//
//     ViewBinding view(root, "LoadingView");
//     view.Bind("LoadingProgress", loader.loadingProgress).Bind("LoadingSlider",
//     loader.loadingSlider); if (!view.ok()) { ... }
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Ref.h"

namespace velmora::ui {

struct ViewDescription;

class ViewBinding {
public:
    // `declared`: the description the tree was built from, whose binding list each name must be in.
    ViewBinding(GameObject& root, const ViewDescription& declared);

    // The object at `path`; null (and an error) when absent or not unique.
    GameObject* Find(std::string_view path);

    template <typename T>
    T* Get(std::string_view path) {
        GameObject* object = Find(path);
        if (object == nullptr) {
            return nullptr;
        }
        T* component = object->GetComponent<T>();
        if (component == nullptr) {
            Fail(path, "has no such component");
        }
        return component;
    }

    template <typename T>
    ViewBinding& Bind(std::string_view path, Ref<T>& field) {
        field = Get<T>(path);
        return *this;
    }
    template <typename T>
    ViewBinding& Bind(std::string_view path, T*& field) {
        field = Get<T>(path);
        return *this;
    }
    ViewBinding& Bind(std::string_view path, Ref<GameObject>& field) {
        field = Find(path);
        return *this;
    }

    bool ok() const { return ok_; }
    const std::string& screen() const { return screen_; }
    GameObject& root() const { return root_; }

private:
    void Fail(std::string_view path, std::string_view why);

    GameObject& root_;
    std::string screen_;
    std::vector<std::string> declared_;
    bool ok_ = true;
};

}  // namespace velmora::ui
