// The lifecycle engine: creating objects, attaching components, activation and enabling, the
// hierarchy, deferred destruction and the per-frame passes, over one flat component list each.
//
// Sections: callbacks, creation, activation, hierarchy, destruction, traversal, passes.
#include "platform/runtime/detail/Lifecycle.h"

#include <cxxabi.h>  // abi::__cxa_demangle

#include <algorithm>  // std::find, std::find_if, std::clamp
#include <cstdlib>    // std::free
#include <exception>  // std::exception
#include <tuple>      // std::tuple_size_v
#include <typeinfo>   // typeid
#include <utility>    // std::pair

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/detail/RuntimeState.h"

namespace velmora::detail {

namespace {

// Rounds of "destroy what is there" before a scene teardown gives up on objects that the
// callbacks of the objects being destroyed keep creating.
constexpr int TeardownRounds = 64;

// Erasing keeps the order of the others, which is the sibling order of a scene's roots. An object
// that is not in the list is ignored.
void RemoveFrom(std::vector<GameObject*>& list, GameObject* object) {
    const auto found = std::find(list.begin(), list.end(), object);
    if (found != list.end()) {
        list.erase(found);
    }
}

}  // namespace

// --- Callbacks -----------------------------------------------------------------------------

std::string DemangledName(const char* mangled) {
    int status = 0;
    // With a null buffer the function allocates the result with malloc, so it must go back through
    // std::free, after the copy into `name`. On failure the result is null, which std::free
    // accepts, and the mangled name is used instead.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
    std::free(demangled);
    return name;
}

// Exceptions of a callback end here. The callers change flags and lists before they invoke and
// carry on afterwards, so one throwing component cannot leave a destruction or an activation half
// done.
void Lifecycle::Invoke(Component& component, Callback callback, std::string_view phase) {
    try {
        (component.*callback)();
    } catch (...) {
        LogFailure(component, phase, std::current_exception());
    }
}

void Lifecycle::LogFailure(const Component& component, std::string_view phase,
                           const std::exception_ptr& error) {
    // Rethrowing is the way to look inside an exception_ptr: it sorts the error into those that
    // have a what() and those of unknown type.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        Log::Error("Runtime | " + std::string(phase) + " | " + Describe(component) +
                   " threw: " + failure.what());
    } catch (...) {
        Log::Error("Runtime | " + std::string(phase) + " | " + Describe(component) +
                   " threw an exception of unknown type");
    }
}

std::string Lifecycle::Describe(const Component& component) {
    // typeid on a reference to a polymorphic object gives its dynamic type, so the log names the
    // derived class, as in: Mover on "Player". The object part is left out while the component is
    // not attached.
    std::string text = DemangledName(typeid(component).name());
    if (component.gameObject_ != nullptr) {
        text += " on \"" + component.gameObject_->name + "\"";
    }
    return text;
}

// --- Creation ------------------------------------------------------------------------------

GameObject& Lifecycle::CreateObject(RuntimeState& state, std::string name, Transform* parent) {
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject& object = *owned;
    // The index is read before the push, so it is the object's own slot in the store. FreeObjects
    // uses it to remove the object without a search and keeps it correct when objects change
    // slots.
    object.storeIndex_ = state.objects.size();
    state.objects.push_back(std::move(owned));
    if (parent != nullptr) {
        GameObject& parentObject = parent->gameObject();
        // Both directions of the link are set together: a transform with a parent_ is in that
        // parent's children_. The code that detaches a child relies on this. Scene and activity
        // come from the parent, not from the active scene.
        object.transform_.parent_ = parent;
        parent->children_.push_back(&object.transform_);
        object.sceneHandle_ = parentObject.sceneHandle_;
        object.activeInHierarchy_ = parentObject.activeInHierarchy_;
    } else {
        // Only roots are in a scene's list; descendants are reached through their transforms and
        // just carry the scene's handle.
        state.activeScene->roots.push_back(&object);
        object.sceneHandle_ = state.activeScene->handle;
        object.activeInHierarchy_ = true;
    }
    return object;
}

void Lifecycle::Attach(GameObject& object, std::unique_ptr<Component> owned) {
    Component& component = *owned;
    // The back pointer and the entry in the object's list must be in place before Reconcile,
    // because Awake and OnEnable may run inside it and look at either.
    component.gameObject_ = &object;
    object.components_.push_back(std::move(owned));
    if (object.destroying_) {
        // Added by a callback of its object's destruction: it goes with the object, unawakened.
        component.destroying_ = true;
        return;
    }
    // On an active object Awake runs before this returns, followed by OnEnable if the component is
    // enabled. Start waits for RunStarts.
    Reconcile(component);
}

// --- Activation ----------------------------------------------------------------------------

void Lifecycle::Reconcile(Component& component) {
    // Brings a component in line with its object's activity and its own enabled flag, and runs the
    // callbacks that this takes. It works from current flags, so repeated or nested calls find
    // nothing left to do. Once destruction has begun, DestroyNow runs the last callbacks itself
    // and this must stay out.
    if (component.destroying_) {
        return;
    }
    RuntimeState& state = *CurrentState();
    const GameObject& object = *component.gameObject_;
    // The enabled flag is not asked here: a disabled component on an active object is awoken, but
    // gets no OnEnable. On an inactive object Awake waits until the object is first active.
    if (!component.awoken_ && object.activeInHierarchy_) {
        // Set before the call, so that a nested Reconcile from within Awake does not awake it
        // twice. An Awake that throws is not run again.
        component.awoken_ = true;
        Invoke(component, &Component::Awake, "Awake");
    }
    // Read again: Awake may have changed either flag.
    const bool wanted = object.activeInHierarchy_ && component.enabled_;
    if (wanted) {
        if (!component.activeAndEnabled_) {
            // The flag and the list entries come before OnEnable. If OnEnable disables the
            // component, the nested Reconcile then finds a complete enabled state to undo.
            component.activeAndEnabled_ = true;
            List(state, component);
            // Start runs once in a component's life, and a slot of 0 or more means it is queued
            // already. One that is disabled and enabled again before its turn therefore keeps its
            // place in the queue.
            if (!component.started_ && component.startSlot_ < 0) {
                component.startSlot_ = static_cast<int>(state.pendingStarts.size());
                state.pendingStarts.push_back(&component);
            }
            Invoke(component, &Component::OnEnable, "OnEnable");
        }
        return;
    }
    // Routines go first, so that OnDisable can neither be cut short by a stop nor lose routines
    // that a nested re-enable starts.
    if (component.routineCount_ > 0) {
        state.routines.StopAll(component);
    }
    if (component.activeAndEnabled_) {
        component.activeAndEnabled_ = false;
        // The component stays in its pass lists for now, because a pass may be running over them.
        // The loop skips it by its flag, and the next pass start compacts the lists.
        state.passesStale = true;
        Invoke(component, &Component::OnDisable, "OnDisable");
    }
}

// Works in two steps: first the new activity of the whole subtree, then the callbacks. That way
// the first callback already sees correct flags on all changed objects, and callbacks that alter
// the hierarchy do not disturb the walk.
void Lifecycle::RefreshHierarchy(GameObject& top) {
    const Transform* parent = top.transform_.parent_;
    const bool parentActive = parent == nullptr || parent->gameObject().activeInHierarchy_;
    std::vector<GameObject*> changed;
    std::vector<std::pair<GameObject*, bool>> stack{{&top, parentActive}};
    while (!stack.empty()) {
        auto [object, aboveActive] = stack.back();
        stack.pop_back();
        // An object is active only if it and everything above it are: one with activeSelf_ set
        // under an inactive parent gets false.
        const bool active = object->activeSelf_ && aboveActive;
        // An unchanged value means an unchanged subtree.
        if (active == object->activeInHierarchy_) {
            continue;
        }
        object->activeInHierarchy_ = active;
        changed.push_back(object);
        const auto& children = object->transform_.children_;
        // Pushed in reverse, so that the stack gives the children back in sibling order and
        // callbacks run parent first, then first child to last.
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            stack.emplace_back(&(*child)->gameObject(), active);
        }
    }
    for (GameObject* object : changed) {
        // A copy is needed, since Awake or OnEnable may attach components and so reallocate the
        // object's own list.
        for (Component* component : Snapshot(*object)) {
            Reconcile(*component);
        }
    }
}

// --- Hierarchy -----------------------------------------------------------------------------

void Lifecycle::MoveToScene(GameObject& root, SceneRecord& scene) {
    // Changes only the handles, for the root and all its descendants. The root lists of the old
    // and new scene are the caller's job.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* object = stack.back();
        stack.pop_back();
        object->sceneHandle_ = scene.handle;
        for (Transform* child : object->transform_.children_) {
            stack.push_back(&child->gameObject());
        }
    }
}

void Lifecycle::SetParent(Transform& child, Transform* parent, bool worldPositionStays) {
    // The same parent again changes nothing, not even the place among the siblings.
    if (parent == child.parent_) {
        return;
    }
    GameObject& object = child.gameObject();
    // IsChildOf is also true for the transform itself, so this one test covers both a move under
    // itself and a move under a descendant. Either would close a loop that the walks up to the
    // root never leave.
    if (parent != nullptr && parent->IsChildOf(child)) {
        Log::Error("Transform | SetParent | \"" + object.name + "\" cannot be moved under \"" +
                   parent->gameObject().name + "\", which is itself or one of its descendants");
        return;
    }
    RuntimeState& state = *CurrentState();
    // The world pose must be read before the link is changed, because it is worked out through the
    // old parent.
    const Vector3 worldPosition = child.position();
    const Quaternion worldRotation = child.rotation();
    const Vector3 worldScale = child.lossyScale();

    if (child.parent_ != nullptr) {
        auto& siblings = child.parent_->children_;
        // A child with a parent is in that parent's list, so the search finds it. Erasing keeps
        // the order of the remaining siblings.
        siblings.erase(std::find(siblings.begin(), siblings.end(), &child));
    } else if (SceneRecord* scene = state.FindScene(object.sceneHandle_)) {
        RemoveFrom(scene->roots, &object);
    }
    child.parent_ = parent;
    if (parent != nullptr) {
        parent->children_.push_back(&child);
        if (SceneRecord* scene = state.FindScene(parent->gameObject().sceneHandle_)) {
            // The whole subtree takes on the scene of the new parent. It enters no root list,
            // since it is no longer a root.
            MoveToScene(object, *scene);
        }
    } else if (SceneRecord* scene = state.FindScene(object.sceneHandle_)) {
        // A root again, in the scene it was in.
        scene->roots.push_back(&object);
    }

    if (worldPositionStays) {
        if (parent != nullptr) {
            const Vector3 parentScale = parent->lossyScale();
            // A parent scale of 0 cannot be divided out, so the world value is taken as it is:
            // world 6 under a parent scale of 2 gives local 3, under 0 it gives 6.
            auto divide = [](float value, float by) { return by != 0.0F ? value / by : value; };
            // The fields are written directly instead of through the setters; the marking below
            // covers all three at once.
            child.localPosition_ = parent->InverseTransformPoint(worldPosition);
            child.localRotation_ = Quaternion::Inverse(parent->rotation()) * worldRotation;
            child.localScale_ = {divide(worldScale.x, parentScale.x),
                                 divide(worldScale.y, parentScale.y),
                                 divide(worldScale.z, parentScale.z)};
        } else {
            child.localPosition_ = worldPosition;
            child.localRotation_ = worldRotation;
            child.localScale_ = worldScale;
        }
    }
    // MarkDirty returns at once on a dirty transform. Clearing the flag first makes it walk the
    // subtree, so that the descendants also drop matrices built on the old parent. This is needed
    // even without worldPositionStays, where the local pose stays and the world pose changes.
    child.dirty_ = false;
    child.MarkDirty();
    // Last, because it may run callbacks: the new place can change the activity of the subtree,
    // and by now links, scene and pose are complete.
    RefreshHierarchy(object);
}

int Lifecycle::GetSiblingIndex(const Transform& transform) {
    const GameObject& object = transform.gameObject();
    if (transform.parent_ != nullptr) {
        const auto& siblings = transform.parent_->children_;
        return static_cast<int>(std::find(siblings.begin(), siblings.end(), &transform) -
                                siblings.begin());
    }
    RuntimeState* state = CurrentState();
    SceneRecord* scene = state != nullptr ? state->FindScene(object.sceneHandle_) : nullptr;
    // A root without a runtime or a known scene has no list to count in and reports 0.
    if (scene == nullptr) {
        return 0;
    }
    return static_cast<int>(std::find(scene->roots.begin(), scene->roots.end(), &object) -
                            scene->roots.begin());
}

void Lifecycle::SetSiblingIndex(Transform& transform, int index) {
    // Shared by the two kinds of list: transforms under a parent, game objects among a scene's
    // roots. An item that is not in its list stays out of it.
    auto move = [index](auto& list, auto* item) {
        const auto found = std::find(list.begin(), list.end(), item);
        if (found == list.end()) {
            return;
        }
        list.erase(found);
        // Clamped after the removal, so the index is the place in the finished list: in A, B, C,
        // moving A to 1 leaves B, C and gives B, A, C. A negative index means first, and one past
        // the end, such as that of SetAsLastSibling, means last.
        const int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + clamped, item);
    };
    if (transform.parent_ != nullptr) {
        move(transform.parent_->children_, &transform);
        return;
    }
    RuntimeState* state = CurrentState();
    GameObject* object = &transform.gameObject();
    if (SceneRecord* scene = state != nullptr ? state->FindScene(object->sceneHandle_) : nullptr) {
        move(scene->roots, object);
    }
}

void Lifecycle::KeepAcrossLoads(GameObject& object) {
    RuntimeState& state = *CurrentState();
    if (object.transform_.parent_ != nullptr) {
        Log::Warning("Object | DontDestroyOnLoad | \"" + object.name +
                     "\" is not a root object; only root objects are kept across scene loads");
        return;
    }
    SceneRecord& kept = state.KeptScene();
    // An object that is kept already stays where it is, so a repeated call does not change the
    // order of the kept roots.
    if (object.sceneHandle_ == kept.handle) {
        return;
    }
    if (SceneRecord* scene = state.FindScene(object.sceneHandle_)) {
        RemoveFrom(scene->roots, &object);
    }
    kept.roots.push_back(&object);
    // The descendants need the new handle too: an object created under one of them copies it, and
    // so does a subtree moved there.
    MoveToScene(object, kept);
}

// --- Destruction ---------------------------------------------------------------------------

void Lifecycle::QueueDestroy(GameObject& object) {
    RuntimeState* state = CurrentState();
    // The flag lets an object into the queue once however often it is asked for. Nothing is
    // destroyed here: the object goes on working until ProcessDestroyQueue gets to it.
    if (state == nullptr || object.destroyQueued_ || object.destroying_) {
        return;
    }
    object.destroyQueued_ = true;
    // The queue holds a Ref, not a pointer, as the object may go earlier, for instance together
    // with its parent.
    state->objectsToDestroy.emplace_back(object);
}

void Lifecycle::QueueDestroy(Component& component) {
    RuntimeState* state = CurrentState();
    if (state == nullptr || component.destroyQueued_ || component.destroying_) {
        return;
    }
    component.destroyQueued_ = true;
    state->componentsToDestroy.emplace_back(component);
}

bool Lifecycle::DestructionPending(const Component& component) {
    if (component.destroyQueued_ || component.destroying_) {
        return true;
    }
    // Destroying an object takes its descendants along, so a component is doomed as soon as
    // anything above it is. RunStarts asks this to avoid starting a component that is about to go.
    for (const Transform* at = &component.gameObject_->transform_; at != nullptr;
         at = at->parent_) {
        const GameObject& object = at->gameObject();
        if (object.destroyQueued_ || object.destroying_) {
            return true;
        }
    }
    return false;
}

// Lets callers run callbacks while they go through an object's components: what a callback
// attaches lands in the real list and is not visited.
std::vector<Component*> Lifecycle::Snapshot(const GameObject& object) {
    std::vector<Component*> copy;
    copy.reserve(object.components_.size());
    for (const auto& component : object.components_) {
        copy.push_back(component.get());
    }
    return copy;
}

// Takes a component out of the pass lists and the start queue before its memory goes. Entries are
// set to null, not erased, because a running loop and the slots of the other components count on
// unchanged positions. The slot numbers make this work without a search.
void Lifecycle::Unlist(RuntimeState& state, Component& component) {
    for (std::size_t pass = 0; pass < PassCount; ++pass) {
        int& slot = component.passSlots_[pass];
        if (slot >= 0) {
            state.passes[pass][static_cast<std::size_t>(slot)] = nullptr;
            slot = -1;
            state.passesStale = true;
        }
    }
    if (component.startSlot_ >= 0) {
        state.pendingStarts[static_cast<std::size_t>(component.startSlot_)] = nullptr;
        component.startSlot_ = -1;
    }
}

// Lists parents before children, the order FreeObjects needs. An object already being destroyed is
// left out, but the search goes on below it, where a callback may have put new children.
void Lifecycle::CollectUndestroyed(GameObject& from, std::vector<GameObject*>& out) {
    std::vector<GameObject*> stack{&from};
    while (!stack.empty()) {
        GameObject* object = stack.back();
        stack.pop_back();
        if (!object->destroying_) {
            out.push_back(object);
        }
        const auto& children = object->transform_.children_;
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            stack.push_back(&(*child)->gameObject());
        }
    }
}

void Lifecycle::FreeObjects(RuntimeState& state, const std::vector<GameObject*>& doomed) {
    // Children first, so that each one leaves a parent that still exists.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        GameObject& object = **it;
        for (const auto& component : object.components_) {
            if (component->routineCount_ > 0) {
                state.routines.StopAll(*component);
            }
            // From here on references that share this block find the component gone, before its
            // memory really is.
            component->liveness_->alive = false;
            // Also needed for components that were never enabled or are disabled by now: a
            // disabled one may still hold slots until the next compaction.
            Unlist(state, *component);
        }
        object.liveness_->alive = false;
        Transform& transform = object.transform_;
        if (transform.parent_ != nullptr) {
            auto& siblings = transform.parent_->children_;
            siblings.erase(std::find(siblings.begin(), siblings.end(), &transform));
            transform.parent_ = nullptr;
        } else if (SceneRecord* scene = state.FindScene(object.sceneHandle_)) {
            RemoveFrom(scene->roots, &object);
        }
        for (Transform* child : transform.children_) {
            child->parent_ = nullptr;
        }
        transform.children_.clear();
    }
    // Memory goes only after every doomed object has been unlinked, so that no link leads to a
    // freed object while others are still being destructed.
    for (GameObject* object : doomed) {
        const std::size_t index = object->storeIndex_;
        // The object is held in a local variable, so its destructor runs at the end of the round,
        // when the store is whole again.
        std::unique_ptr<GameObject> owned = std::move(state.objects[index]);
        // The last object fills the gap, so removal does not shift the rest: taking slot 1 out of
        // 5 moves the object from slot 4 to slot 1, sets its storeIndex_ to 1 and drops the tail.
        // The last slot itself needs no move.
        if (index + 1 != state.objects.size()) {
            state.objects[index] = std::move(state.objects.back());
            state.objects[index]->storeIndex_ = index;
        }
        state.objects.pop_back();
    }
}

// Destroys an object with its subtree at once. Callbacks run while all of it still exists, so they
// can reach parents, children and neighbours; the memory goes in FreeObjects at the very end.
void Lifecycle::DestroyNow(RuntimeState& state, GameObject& top) {
    if (top.destroying_) {
        return;
    }
    std::vector<GameObject*> doomed;
    std::vector<GameObject*> batch;
    CollectUndestroyed(top, batch);
    // Callbacks may create children under objects being destroyed; they go too, in later rounds.
    while (!batch.empty()) {
        // All are marked before the first callback. From then on QueueDestroy ignores them, and a
        // component attached to one of them is neither awoken nor enabled.
        for (GameObject* object : batch) {
            object->destroying_ = true;
        }
        std::vector<std::vector<Component*>> components;
        components.reserve(batch.size());
        for (GameObject* object : batch) {
            // Taken for the whole batch before a callback runs, so both loops below go over the
            // same components, whatever the callbacks attach.
            components.push_back(Snapshot(*object));
        }
        for (std::size_t i = 0; i < batch.size(); ++i) {
            for (Component* component : components[i]) {
                // With the mark set, Reconcile leaves the component alone, so a callback cannot
                // enable it again after its OnDisable.
                component->destroying_ = true;
                if (component->routineCount_ > 0) {
                    state.routines.StopAll(*component);
                }
                // OnDisable is the counterpart of OnEnable: a component that is not enabled at
                // this moment does not get it.
                if (component->activeAndEnabled_) {
                    component->activeAndEnabled_ = false;
                    state.passesStale = true;
                    Invoke(*component, &Component::OnDisable, "OnDisable");
                }
            }
        }
        // A second loop, so that OnDestroy comes only after the batch has been through OnDisable.
        for (std::size_t i = 0; i < batch.size(); ++i) {
            for (Component* component : components[i]) {
                // A component whose object was never active has had no Awake and gets no OnDestroy
                // either.
                if (component->awoken_) {
                    Invoke(*component, &Component::OnDestroy, "OnDestroy");
                }
            }
        }
        doomed.insert(doomed.end(), batch.begin(), batch.end());
        batch.clear();
        for (GameObject* object : doomed) {
            for (Transform* child : object->transform_.children_) {
                CollectUndestroyed(child->gameObject(), batch);
            }
        }
    }
    FreeObjects(state, doomed);
}

// The same order as for an object: mark, stop routines, OnDisable, OnDestroy, free. The object and
// its other components stay.
void Lifecycle::DestroyNow(RuntimeState& state, Component& component) {
    if (component.destroying_) {
        return;
    }
    component.destroying_ = true;
    if (component.routineCount_ > 0) {
        state.routines.StopAll(component);
    }
    if (component.activeAndEnabled_) {
        component.activeAndEnabled_ = false;
        state.passesStale = true;
        Invoke(component, &Component::OnDisable, "OnDisable");
    }
    if (component.awoken_) {
        Invoke(component, &Component::OnDestroy, "OnDestroy");
    }
    // Liveness ends and the slots are emptied only after the callbacks, so references to the
    // component still work inside its OnDestroy.
    component.liveness_->alive = false;
    Unlist(state, component);
    auto& owned = component.gameObject_->components_;
    const auto found = std::find_if(owned.begin(), owned.end(), [&component](const auto& entry) {
        return entry.get() == &component;
    });
    if (found != owned.end()) {
        // Moved out of the list before it is erased, so the destructor runs at the end of this
        // block and the object's list no longer holds the component by then.
        std::unique_ptr<Component> doomed = std::move(*found);
        owned.erase(found);
    }
}

void Lifecycle::ProcessDestroyQueue(RuntimeState& state) {
    // Callbacks may queue more destruction, which is handled in the same call: the loop ends when
    // both queues are empty.
    while (!state.objectsToDestroy.empty() || !state.componentsToDestroy.empty()) {
        // The queue is moved out first, so that entries added by callbacks go to a fresh list and
        // not into the one being walked.
        const std::vector<Ref<GameObject>> objects = std::move(state.objectsToDestroy);
        state.objectsToDestroy.clear();
        for (const Ref<GameObject>& object : objects) {
            // An object destroyed earlier in this loop, say with its parent, reads as null and is
            // passed over.
            if (GameObject* target = object.get()) {
                DestroyNow(state, *target);
            }
        }
        // Components come after objects, so those that went with their object are dropped here as
        // dead references.
        const std::vector<Ref<Component>> components = std::move(state.componentsToDestroy);
        state.componentsToDestroy.clear();
        for (const Ref<Component>& component : components) {
            if (Component* target = component.get()) {
                DestroyNow(state, *target);
            }
        }
    }
}

bool Lifecycle::DestroyScenes(RuntimeState& state, const std::vector<SceneRecord*>& scenes) {
    for (int round = 0; round < TeardownRounds; ++round) {
        // The roots are copied as references: DestroyNow removes entries from the scene's own
        // list, and a callback may take other roots along.
        std::vector<Ref<GameObject>> roots;
        for (SceneRecord* scene : scenes) {
            roots.insert(roots.end(), scene->roots.begin(), scene->roots.end());
        }
        if (roots.empty()) {
            // Success shows at the start of a round: if nothing new is created, round 0 destroys
            // the roots and round 1 finds none left.
            return true;
        }
        for (const Ref<GameObject>& root : roots) {
            if (GameObject* object = root.get()) {
                DestroyNow(state, *object);
            }
        }
    }
    // The last round may have emptied the scenes, so they are looked at once more. False means
    // that callbacks kept creating objects and some are left.
    for (SceneRecord* scene : scenes) {
        if (!scene->roots.empty()) {
            return false;
        }
    }
    return true;
}

void Lifecycle::FreeWithoutCallbacks(RuntimeState& state) {
    std::vector<GameObject*> doomed;
    for (const auto& object : state.objects) {
        // Everything is marked before anything is freed. If freeing calls back into this code,
        // Reconcile, QueueDestroy and DestroyNow then return at once for each object and
        // component.
        object->destroying_ = true;
        for (const auto& component : object->components_) {
            component->destroying_ = true;
        }
    }
    // Parents before children, as FreeObjects expects.
    std::vector<SceneRecord*> scenes;
    for (const auto& scene : state.scenes) {
        scenes.push_back(scene.get());
    }
    if (state.keptScene) {
        scenes.push_back(state.keptScene.get());
    }
    for (SceneRecord* scene : scenes) {
        for (GameObject* root : scene->roots) {
            std::vector<GameObject*> stack{root};
            while (!stack.empty()) {
                GameObject* object = stack.back();
                stack.pop_back();
                // An object is listed before its children are pushed, which gives the required
                // order. The order among siblings does not matter, so they are not reversed here.
                doomed.push_back(object);
                for (Transform* child : object->transform_.children_) {
                    stack.push_back(&child->gameObject());
                }
            }
        }
    }
    FreeObjects(state, doomed);
}

// --- Traversal -----------------------------------------------------------------------------

void Lifecycle::WalkObjects(bool includeInactive, const std::function<bool(GameObject&)>& visit) {
    RuntimeState* state = CurrentState();
    if (state == nullptr) {
        return;
    }
    // The scenes in their order, then the kept scene, if there is one, as the last.
    std::vector<SceneRecord*> scenes;
    for (const auto& scene : state->scenes) {
        scenes.push_back(scene.get());
    }
    if (state->keptScene) {
        scenes.push_back(state->keptScene.get());
    }
    std::vector<GameObject*> stack;
    for (SceneRecord* scene : scenes) {
        // Reversed for the stack: with roots A and B, B is pushed first, so A and all below it are
        // visited before B.
        for (auto root = scene->roots.rbegin(); root != scene->roots.rend(); ++root) {
            stack.push_back(*root);
        }
        while (!stack.empty()) {
            GameObject* object = stack.back();
            stack.pop_back();
            // The descendants of an inactive object are inactive too.
            if (!includeInactive && !object->activeInHierarchy_) {
                continue;
            }
            // True from the visitor ends the whole walk, not just this object or scene.
            if (visit(*object)) {
                return;
            }
            // Read after the visit, so children that the visitor adds to this object are visited
            // as well. The stack holds plain pointers, so a visitor must not free objects that are
            // still to come.
            const auto& children = object->transform_.children_;
            for (auto child = children.rbegin(); child != children.rend(); ++child) {
                stack.push_back(&(*child)->gameObject());
            }
        }
    }
}

void Lifecycle::ForEachComponent(bool includeInactive,
                                 const std::function<bool(Component&)>& visit) {
    WalkObjects(includeInactive, [&visit](GameObject& object) {
        // Goes over the object's own list without a copy, so the visitor must not attach or remove
        // components on the object it is shown.
        for (const auto& component : object.components_) {
            if (visit(*component)) {
                return true;
            }
        }
        return false;
    });
}

void Lifecycle::ForEachActiveObject(const std::function<bool(GameObject&)>& visit) {
    WalkObjects(false, visit);
}

// --- Passes --------------------------------------------------------------------------------

void Lifecycle::RunStarts(RuntimeState& state) {
    // The count is fixed up front, which keeps components enabled by a Start out of this run.
    // Entries are read by index because a Start may make the list grow and reallocate.
    const std::size_t count = state.pendingStarts.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = state.pendingStarts[i];
        if (component == nullptr) {
            continue;
        }
        // The entry and the slot are given up before anything else. A component that is passed
        // over can then be queued again, and an Unlist during Start finds nothing to clear here.
        state.pendingStarts[i] = nullptr;
        component->startSlot_ = -1;
        // Skipped components come back through Reconcile when next enabled.
        if (component->started_ || !component->activeAndEnabled_ ||
            DestructionPending(*component)) {
            continue;
        }
        // Set before the call, so that disabling and enabling within Start does not queue it
        // again. If Start throws, it is not repeated, and the component still takes part in the
        // passes.
        component->started_ = true;
        Invoke(*component, &Component::Start, "Start");
    }
    // Components queued while this ran wait for the next frame.
    state.pendingStarts.erase(state.pendingStarts.begin(),
                              state.pendingStarts.begin() + static_cast<std::ptrdiff_t>(count));
    // Erasing the front moved the remaining entries, so their slots must follow: with 3 entries
    // handled, those queued meanwhile at 3 and 4 now sit at 0 and 1. Null entries belong to
    // components that have gone.
    for (std::size_t i = 0; i < state.pendingStarts.size(); ++i) {
        if (Component* component = state.pendingStarts[i]) {
            component->startSlot_ = static_cast<int>(i);
        }
    }
}

// Puts a component into each pass list that it is not in and that it is not known to be idle in.
// At first it enters all of them; one that overrides only Update is called once in the other
// passes, dropped there by RunPassOf, and not listed there again when re-enabled.
void Lifecycle::List(RuntimeState& state, Component& component) {
    static_assert(std::tuple_size_v<decltype(Component::passSlots_)> == PassCount);
    for (std::size_t pass = 0; pass < PassCount; ++pass) {
        int& slot = component.passSlots_[pass];
        // Still listed when disabled and enabled again since the last compaction: it keeps its
        // place.
        if (slot < 0 && (component.idlePasses_ & PassBit(static_cast<Pass>(pass))) == 0) {
            // The slot is the component's index in that list. Unlist relies on it, so whatever
            // moves entries must renumber them, as Compact does.
            slot = static_cast<int>(state.passes[pass].size());
            state.passes[pass].push_back(&component);
        }
    }
}

// Closes the gaps in one list and keeps the order of the rest. For A, null, disabled B, C the
// result is A, C, with C's slot going from 3 to 1. It must not run while a pass goes over the same
// list, because the entries move.
void Lifecycle::Compact(RuntimeState& state, std::size_t pass) {
    std::vector<Component*>& list = state.passes[pass];
    std::size_t kept = 0;
    for (Component* component : list) {
        if (component == nullptr) {
            continue;
        }
        if (!component->activeAndEnabled_) {
            // Without a slot the component counts as not listed, so List appends it at the end
            // when it is next enabled.
            component->passSlots_[pass] = -1;
            continue;
        }
        component->passSlots_[pass] = static_cast<int>(kept);
        // `kept` never gets ahead of the entry being read, so writing into the list being walked
        // overwrites only entries already dealt with.
        list[kept++] = component;
    }
    list.resize(kept);
    state.passHasIdle[pass] = false;
}

template <Lifecycle::Callback callback, Lifecycle::Pass pass>
void Lifecycle::RunPassOf(RuntimeState& state, std::string_view phase) {
    constexpr auto index = static_cast<std::size_t>(pass);
    if (state.passesStale) {
        // Every list at once, as one list would be: a component disabled and enabled again
        // between two pass starts keeps its place in every pass, and one dropped at a pass start
        // comes back at the end of every pass.
        for (std::size_t each = 0; each < PassCount; ++each) {
            Compact(state, each);
        }
        state.passesStale = false;
    } else if (state.passHasIdle[index]) {
        // Without a stale mark every listed component is active and enabled: only the emptied
        // entries go.
        Compact(state, index);
    }
    // Components enabled during the pass land past `count`: they wait for the next pass. The
    // list may grow during a callback, so it is indexed afresh each time.
    std::vector<Component*>& list = state.passes[index];
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Read anew in every step: an earlier callback may have emptied this entry.
        Component* component = list[i];
        // The flags are tested just before the call, so a component that an earlier callback
        // disabled is left out of the same pass. One that is enabled but has not had its Start
        // waits.
        if (component != nullptr && component->activeAndEnabled_ && component->started_) {
            // The callback is a constant here, so this is one plain virtual call.
            try {
                (component->*callback)();
            } catch (...) {
                // A throwing component stays in the list and is called again in the next pass; the
                // others after it still get their turn.
                LogFailure(*component, phase, std::current_exception());
            }
            // The base method ran: the component's class does nothing in this pass, ever.
            if ((component->idlePasses_ & PassBit(pass)) != 0) {
                // Emptied in place, so the positions of this loop stay valid. Only this list is
                // marked for compaction: passesStale would compact all of them and cost disabled
                // components their places.
                list[i] = nullptr;
                component->passSlots_[index] = -1;
                state.passHasIdle[index] = true;
            }
        }
    }
}

void Lifecycle::RunPass(RuntimeState& state, Pass pass) {
    // Turns the pass known at run time into one of the instantiations of RunPassOf, in which
    // callback and list are fixed at compile time.
    switch (pass) {
        case Pass::FixedUpdate:
            RunPassOf<&Component::FixedUpdate, Pass::FixedUpdate>(state, "FixedUpdate");
            break;
        case Pass::Update:
            RunPassOf<&Component::Update, Pass::Update>(state, "Update");
            break;
        case Pass::LateUpdate:
            RunPassOf<&Component::LateUpdate, Pass::LateUpdate>(state, "LateUpdate");
            break;
    }
}

}  // namespace velmora::detail
