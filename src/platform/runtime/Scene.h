// Scene: a value naming one open scene of the current runtime (its build index, name and root
// objects). It stays a plain value after the scene closes: it then reads as invalid and empty.
#pragma once

#include <cstdint>  // std::uint64_t
#include <string>
#include <vector>

namespace velmora {

class GameObject;

class Scene {
public:
    Scene() = default;
    explicit Scene(std::uint64_t handle) : handle_(handle) {}

    // True while the scene is open.
    bool IsValid() const;
    // -1 for a closed scene, the start-up scene and the scene of objects kept across loads.
    int buildIndex() const;
    std::string name() const;
    int rootCount() const;
    std::vector<GameObject*> GetRootGameObjects() const;
    std::uint64_t handle() const { return handle_; }

    friend bool operator==(const Scene&, const Scene&) = default;

private:
    std::uint64_t handle_ = 0;
};

}  // namespace velmora
