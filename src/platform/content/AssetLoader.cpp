// The asset loader's registry and its operations. The registry and the pending requests live in
// a state object kept among the current runtime's resources, so each runtime has its own and
// they go away with it; a frame hook at the start of every frame advances the requests.
#include "platform/content/AssetLoader.h"

#include <algorithm>  // std::remove_if, std::min
#include <exception>
#include <map>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Transform.h"

namespace velmora {

namespace detail {

// Registers builders and loaders under addresses and runs them some frames after they are asked
// for, inside the frame hook and not on a thread. A request copies what it needs from the entry
// into a shared operation and queues it; Advance counts its frames, and Finish runs the builder or
// loader, stores the result and calls the callbacks. Handles share that operation, so they see its
// progress and outcome directly. Release marks the operation, and the queue and the tracked list
// drop it later.
struct AssetOperation {
    enum class Kind { Instantiate, Load };
    Kind kind = Kind::Instantiate;
    std::string address;
    // What completing does; empty when the request is to fail with `error`.
    Templates::Build build;
    std::function<std::shared_ptr<const void>()> load;
    // Names the type behind the erased asset pointer, so that a request or a handle for another
    // type can be refused.
    std::type_index type = typeid(void);
    int framesTotal = 1;
    int framesDone = 0;
    float progress = 0.0F;
    bool done = false;
    bool released = false;
    AsyncOperationHandle::Status status = AsyncOperationHandle::Status::None;
    std::string error;
    // Tells a request made without a parent from one whose parent has since been destroyed; the
    // reference is null in both cases.
    bool hasParent = false;
    Ref<Transform> parent;
    Ref<GameObject> instance;
    std::shared_ptr<const void> asset;
    std::vector<std::function<void(const AsyncOperationHandle&)>> callbacks;
};

// Turns operations into handles and back. Of returns a reference into the handle, so the handle
// must outlive its use.
struct AssetLoaderAccess {
    static AsyncOperationHandle Wrap(std::shared_ptr<AssetOperation> operation) {
        return AsyncOperationHandle(std::move(operation));
    }
    static const std::shared_ptr<AssetOperation>& Of(const AsyncOperationHandle& handle) {
        return handle.operation_;
    }
};

}  // namespace detail

namespace {

using detail::AssetOperation;

constexpr std::string_view STATE_PATH = "Platform/AssetLoaderState";

struct Entry {
    AssetOperation::Kind kind = AssetOperation::Kind::Instantiate;
    Templates::Build build;
    std::function<std::shared_ptr<const void>()> load;
    std::type_index type = typeid(void);
    int loadFrames = AssetLoader::DEFAULT_LOAD_FRAMES;
};

struct LoaderState {
    // The transparent comparison lets find take a string_view without building a string.
    std::map<std::string, Entry, std::less<>> entries;
    std::vector<std::shared_ptr<AssetOperation>> pending;
    // Tracked instantiations, kept until released or until their instance is gone.
    std::vector<std::shared_ptr<AssetOperation>> tracked;
    FrameHookToken hook;
};

// The resource holding the runtime's loader state (resources are shared read-only, so the state
// sits behind a pointer).
struct StateHolder {
    std::shared_ptr<LoaderState> state;
};

void Advance(LoaderState& state);

// The current runtime's state, made on first use; null without a runtime.
LoaderState* State(const char* operation) {
    if (Runtime::Current() == nullptr) {
        Log::Error(std::string("AssetLoader | ") + operation + " | no runtime is alive");
        return nullptr;
    }
    if (Resources::Has(STATE_PATH)) {
        if (const auto holder = Resources::Load<StateHolder>(STATE_PATH)) {
            return holder->state.get();
        }
    }
    auto state = std::make_shared<LoaderState>();
    LoaderState* raw = state.get();
    // The hook dies with the state, which dies with the runtime's resources.
    state->hook = Runtime::AddFrameHook(FramePhase::Input, [raw] { Advance(*raw); });
    // From here the registered holder keeps the state alive, which is why the plain pointer may be
    // returned after the local shared one goes.
    Resources::Register<StateHolder>(std::string(STATE_PATH),
                                     std::make_shared<const StateHolder>(StateHolder{state}));
    return raw;
}

// Records and logs the failure but leaves `done` to Finish. The text comes by value, so Finish can
// pass the operation's own error.
void Fail(AssetOperation& operation, std::string error) {
    operation.status = AsyncOperationHandle::Status::Failed;
    operation.error = std::move(error);
    Log::Warning("AssetLoader | " +
                 std::string(operation.kind == AssetOperation::Kind::Instantiate
                                 ? "InstantiateAsync"
                                 : "LoadAssetAsync") +
                 " | \"" + operation.address + "\": " + operation.error);
}

void Finish(const std::shared_ptr<AssetOperation>& operation) {
    AssetOperation& op = *operation;
    // An error set when the request was made means there is nothing to build or load.
    if (!op.error.empty()) {
        Fail(op, op.error);
    } else if (op.kind == AssetOperation::Kind::Instantiate) {
        // Without this check an object meant for a destroyed parent would be built with no parent
        // at all.
        if (op.hasParent && !op.parent) {
            Fail(op, "its parent was destroyed while it loaded");
        } else {
            // Exceptions end here as a failed status, so one bad builder does not stop the other
            // requests of the frame.
            try {
                GameObject& built = op.build(op.parent.get());
                op.instance = built;
                op.status = AsyncOperationHandle::Status::Succeeded;
            } catch (const std::exception& fault) {
                Fail(op, std::string("building failed: ") + fault.what());
            } catch (...) {
                Fail(op, "building failed");
            }
        }
    } else {
        try {
            // An empty function throws std::bad_function_call, and so ends as a failure too.
            op.asset = op.load();
            if (op.asset) {
                op.status = AsyncOperationHandle::Status::Succeeded;
            } else {
                Fail(op, "loading gave nothing");
            }
        } catch (const std::exception& fault) {
            Fail(op, std::string("loading failed: ") + fault.what());
        } catch (...) {
            Fail(op, "loading failed");
        }
    }
    // Frees whatever the functions captured, even if a handle keeps the operation for long.
    op.build = nullptr;
    op.load = nullptr;
    op.progress = 1.0F;
    // Set before the callbacks run, so they see a finished handle, and an OnCompleted call made
    // inside one runs at once instead of joining a list already taken.
    op.done = true;
    // The list is moved out first because a callback may release the handle, which clears
    // op.callbacks and would break a loop over it.
    const auto callbacks = std::move(op.callbacks);
    op.callbacks.clear();
    for (const auto& callback : callbacks) {
        try {
            callback(detail::AssetLoaderAccess::Wrap(operation));
        } catch (const std::exception& fault) {
            Log::Error("AssetLoader | OnCompleted | a callback for \"" + op.address +
                       "\" threw: " + fault.what());
        } catch (...) {
            Log::Error("AssetLoader | OnCompleted | a callback for \"" + op.address + "\" threw");
        }
    }
}

void Advance(LoaderState& state) {
    // Requests made by the callbacks below start counting in the next frame.
    const auto pending = state.pending;
    // Walking a copy also keeps the iterators valid when a callback starts a request and so grows
    // state.pending.
    for (const auto& operation : pending) {
        // A callback run earlier in this same pass may have released this one.
        if (operation->released || operation->done) {
            continue;
        }
        ++operation->framesDone;
        // With framesTotal 3 the progress reads 1/3, then 2/3, and the third frame finishes the
        // request and sets it to 1.
        if (operation->framesDone >= operation->framesTotal) {
            Finish(operation);
        } else {
            operation->progress = static_cast<float>(operation->framesDone) /
                                  static_cast<float>(operation->framesTotal);
        }
    }
    // Removal waits until the loop is over; requests added by callbacks are not done yet and stay,
    // unless they were released already.
    state.pending.erase(std::remove_if(state.pending.begin(), state.pending.end(),
                                       [](const auto& operation) {
                                           return operation->done || operation->released;
                                       }),
                        state.pending.end());
}

}  // namespace

bool AsyncOperationHandle::IsValid() const {
    return operation_ != nullptr && !operation_->released;
}

bool AsyncOperationHandle::isDone() const {
    // An empty or released handle counts as done, so code waiting for it does not wait forever.
    return operation_ == nullptr || operation_->done || operation_->released;
}

float AsyncOperationHandle::PercentComplete() const {
    return operation_ == nullptr ? 0.0F : operation_->progress;
}

// Releasing a finished request leaves its status alone, so Succeeded does not promise that Result
// still gives an object.
AsyncOperationHandle::Status AsyncOperationHandle::status() const {
    return operation_ == nullptr ? Status::None : operation_->status;
}

std::string AsyncOperationHandle::error() const {
    return operation_ == nullptr ? std::string() : operation_->error;
}

GameObject* AsyncOperationHandle::Result() const {
    // Null before completion, after a failure or release, and once the object itself has been
    // destroyed.
    return IsValid() ? operation_->instance.get() : nullptr;
}

std::shared_ptr<const void> AsyncOperationHandle::AssetErased(std::type_index type) const {
    // The type must match exactly, since the caller gets an untyped pointer and a wrong cast would
    // be undefined behaviour.
    if (!IsValid() || operation_->type != type) {
        return nullptr;
    }
    return operation_->asset;
}

void AsyncOperationHandle::OnCompleted(
    std::function<void(const AsyncOperationHandle&)> callback) const {
    if (operation_ == nullptr || operation_->released || !callback) {
        return;
    }
    // On a finished request the callback runs inside this call, and what it throws reaches the
    // caller, whereas Finish catches and logs it.
    if (operation_->done) {
        callback(*this);
        return;
    }
    operation_->callbacks.push_back(std::move(callback));
}

void AssetLoader::RegisterInstance(std::string address, Templates::Build build, int loadFrames) {
    if (LoaderState* state = State("RegisterInstance")) {
        Entry entry;
        entry.build = std::move(build);
        entry.loadFrames = std::max(1, loadFrames);
        // A second registration replaces the first; requests already made keep the functions they
        // copied.
        state->entries.insert_or_assign(std::move(address), std::move(entry));
    }
}

void AssetLoader::RegisterAssetErased(std::string address,
                                      std::function<std::shared_ptr<const void>()> load,
                                      std::type_index type, int loadFrames) {
    if (LoaderState* state = State("RegisterAsset")) {
        Entry entry;
        entry.kind = AssetOperation::Kind::Load;
        entry.load = std::move(load);
        entry.type = type;
        entry.loadFrames = std::max(1, loadFrames);
        state->entries.insert_or_assign(std::move(address), std::move(entry));
    }
}

bool AssetLoader::Has(std::string_view address) {
    // Checked first so that merely asking neither creates the state nor logs an error when no
    // runtime is alive.
    if (Runtime::Current() == nullptr || !Resources::Has(STATE_PATH)) {
        return false;
    }
    const LoaderState* state = State("Has");
    return state != nullptr && state->entries.find(address) != state->entries.end();
}

namespace {

// A request for `address`: it takes the entry's frames, or fails after one frame with the reason.
std::shared_ptr<AssetOperation> Request(const char* operationName, AssetOperation::Kind kind,
                                        std::string_view address, std::type_index type) {
    auto operation = std::make_shared<AssetOperation>();
    operation->kind = kind;
    operation->address = std::string(address);
    operation->type = type;
    LoaderState* state = State(operationName);
    if (state == nullptr) {
        // With no state there is no queue to finish the request, so it comes back already failed.
        operation->done = true;
        operation->status = AsyncOperationHandle::Status::Failed;
        operation->error = "no runtime is alive";
        return operation;
    }
    const auto found = state->entries.find(address);
    // These errors are only noted here. The operation is queued all the same and fails in Advance,
    // so the caller has time to attach a callback, as with a success.
    if (found == state->entries.end()) {
        operation->error = "no content at this address";
    } else if (found->second.kind != kind) {
        operation->error = kind == AssetOperation::Kind::Instantiate
                               ? "the address holds an asset, not an instance"
                               : "the address holds an instance, not an asset";
    } else if (kind == AssetOperation::Kind::Load && found->second.type != type) {
        operation->error = "the address holds an asset of another type";
    } else {
        // Copies, so the request no longer depends on the entry.
        operation->build = found->second.build;
        operation->load = found->second.load;
        operation->framesTotal = found->second.loadFrames;
    }
    state->pending.push_back(operation);
    return operation;
}

}  // namespace

AsyncOperationHandle AssetLoader::InstantiateAsync(std::string_view address, Transform* parent,
                                                   bool trackHandle) {
    auto operation =
        Request("InstantiateAsync", AssetOperation::Kind::Instantiate, address, typeid(GameObject));
    // The request is already queued, but its parent can still be set because it advances only from
    // the frame hook.
    operation->hasParent = parent != nullptr;
    operation->parent = parent;
    // Tracking is what lets ReleaseInstance find the request by its object; an untracked one can
    // be released only through its handle.
    if (trackHandle && !operation->done) {
        if (LoaderState* state = State("InstantiateAsync")) {
            std::erase_if(state->tracked, [](const auto& tracked) {
                // An unfinished request has no instance either, so `done` must be tested too or
                // waiting requests would be dropped.
                return tracked->released || (tracked->done && !tracked->instance);
            });
            state->tracked.push_back(operation);
        }
    }
    return detail::AssetLoaderAccess::Wrap(std::move(operation));
}

AsyncOperationHandle AssetLoader::LoadAssetErased(std::string_view address, std::type_index type) {
    return detail::AssetLoaderAccess::Wrap(
        Request("LoadAssetAsync", AssetOperation::Kind::Load, address, type));
}

void AssetLoader::Release(const AsyncOperationHandle& handle) {
    const auto& operation = detail::AssetLoaderAccess::Of(handle);
    if (operation == nullptr || operation->released) {
        Log::Warning("AssetLoader | Release | the handle is not valid (empty or already released)");
        return;
    }
    // Set before anything is torn down, so another release of the same operation from within that
    // work is turned away.
    operation->released = true;
    if (GameObject* instance = operation->instance.get()) {
        Object::Destroy(*instance);
    }
    operation->instance.Reset();
    // Gives up the operation's share only; the asset lives on while others hold it.
    operation->asset.reset();
    operation->build = nullptr;
    operation->load = nullptr;
    operation->callbacks.clear();
    // A request still waiting ends as failed, without its callbacks being called, and the next
    // Advance takes it off the queue.
    if (!operation->done) {
        operation->done = true;
        operation->status = AsyncOperationHandle::Status::Failed;
        operation->error = "released before it completed";
    }
}

bool AssetLoader::ReleaseInstance(GameObject* instance) {
    // A null instance skips the search, which would otherwise match a tracked request that has no
    // object yet.
    LoaderState* state = instance == nullptr ? nullptr : State("ReleaseInstance");
    if (state != nullptr) {
        for (const auto& operation : state->tracked) {
            // Released operations can stay in the list until the next tracked instantiation clears
            // them out, so they are passed over here.
            if (!operation->released && operation->instance.get() == instance) {
                Release(detail::AssetLoaderAccess::Wrap(operation));
                return true;
            }
        }
    }
    Log::Warning(
        "AssetLoader | ReleaseInstance | the object was not instantiated by the asset loader");
    return false;
}

}  // namespace velmora
