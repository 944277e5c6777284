// AssetLoader: content loaded or instantiated asynchronously by address, released by handle.
// Addresses are registered with a builder (an instance: like a template, it builds an object tree
// under a parent) or a loader (an asset: a shared read-only value). A request completes over a
// few frames of the runtime, reporting its progress; the result stays until its handle is
// released (an instance is then destroyed). The registry belongs to the current runtime, like
// templates and resources. Failures (an unknown address, a builder that throws) complete the
// operation as failed with the reason, logged; nothing is thrown to the caller.
//
//     AsyncOperationHandle handle = AssetLoader::InstantiateAsync(address);
//     co_await handle;                       // in a routine
//     if (GameObject* level = handle.Result()) { ... }
//     AssetLoader::Release(handle);          // destroys the instance
#pragma once

#include <functional>  // std::function
#include <memory>      // std::shared_ptr, std::static_pointer_cast
#include <string>
#include <string_view>
#include <typeindex>  // std::type_index
#include <typeinfo>   // typeid

#include "platform/runtime/Resources.h"  // Templates::Build

namespace velmora {

class GameObject;
class Transform;

namespace detail {
struct AssetOperation;
struct AssetLoaderAccess;
}  // namespace detail

// A shared view of one request; copies see the same operation.
class AsyncOperationHandle {
public:
    enum class Status { None, Succeeded, Failed };

    AsyncOperationHandle() = default;

    // True from the request until the handle is released.
    bool IsValid() const;
    // Complete, failed or released (an empty handle counts as done, so nothing waits on it
    // forever).
    bool isDone() const;
    // 0 to 1; never decreases.
    float PercentComplete() const;
    Status status() const;
    // Why the operation failed; empty otherwise.
    std::string error() const;
    // The instance built by InstantiateAsync; null before completion, after a failure, after
    // release or once the instance has been destroyed.
    GameObject* Result() const;
    // The asset loaded by LoadAssetAsync; null unless it is a T.
    template <typename T>
    std::shared_ptr<const T> Asset() const {
        return std::static_pointer_cast<const T>(AssetErased(typeid(T)));
    }
    // Runs `callback` once when the operation completes (successfully or not), or at once when it
    // already has; never for an operation released before it completed.
    void OnCompleted(std::function<void(const AsyncOperationHandle&)> callback) const;

    bool operator==(const AsyncOperationHandle& other) const {
        return operation_ == other.operation_;
    }

private:
    friend struct detail::AssetLoaderAccess;
    explicit AsyncOperationHandle(std::shared_ptr<detail::AssetOperation> operation)
        : operation_(std::move(operation)) {}
    std::shared_ptr<const void> AssetErased(std::type_index type) const;

    std::shared_ptr<detail::AssetOperation> operation_;
};

class AssetLoader {
public:
    // Frames a request takes by default: it completes in the second frame after it was made.
    static constexpr int DEFAULT_LOAD_FRAMES = 2;

    // A later registration under the same address replaces the earlier one for later requests.
    static void RegisterInstance(std::string address, Templates::Build build,
                                 int loadFrames = DEFAULT_LOAD_FRAMES);
    template <typename T>
    static void RegisterAsset(std::string address, std::function<std::shared_ptr<const T>()> load,
                              int loadFrames = DEFAULT_LOAD_FRAMES) {
        RegisterAssetErased(
            std::move(address),
            [load = std::move(load)]() -> std::shared_ptr<const void> { return load(); }, typeid(T),
            loadFrames);
    }
    static bool Has(std::string_view address);

    // Builds the instance registered under `address` under `parent` (null: a root of the active
    // scene) when the operation completes. With `trackHandle`, ReleaseInstance finds the handle
    // from the instance.
    static AsyncOperationHandle InstantiateAsync(std::string_view address,
                                                 Transform* parent = nullptr,
                                                 bool trackHandle = true);
    template <typename T>
    static AsyncOperationHandle LoadAssetAsync(std::string_view address) {
        return LoadAssetErased(address, typeid(T));
    }

    // Gives the result back: an instance is destroyed (at the end of the frame), an asset
    // reference dropped, an unfinished request cancelled. Every copy of the handle turns invalid.
    // Releasing an invalid handle only logs a warning.
    static void Release(const AsyncOperationHandle& handle);
    // Releases the tracked handle that built `instance`; false (with a warning) when the loader
    // did not build it.
    static bool ReleaseInstance(GameObject* instance);

private:
    static void RegisterAssetErased(std::string address,
                                    std::function<std::shared_ptr<const void>()> load,
                                    std::type_index type, int loadFrames);
    static AsyncOperationHandle LoadAssetErased(std::string_view address, std::type_index type);
};

}  // namespace velmora
