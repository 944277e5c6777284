// Test support: a component that writes each of its callbacks into a shared journal as
// "label.Callback", and can run an action from inside any callback (to create, destroy, enable or
// disable things while the runtime is iterating).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"

namespace velmora::testing {

class Journal {
public:
    void Add(std::string entry) { entries_.push_back(std::move(entry)); }
    // The entries since the last Take.
    std::vector<std::string> Take() { return std::exchange(entries_, {}); }

private:
    std::vector<std::string> entries_;
};

class Recorder : public Component {
public:
    Recorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

    // Runs `action` each time the named callback ("Update", "OnDisable", ...) is called.
    void On(const std::string& callback, std::function<void()> action) {
        actions_[callback] = std::move(action);
    }
    // Runs `action` the first time only.
    void Once(const std::string& callback, std::function<void()> action) {
        auto fired = std::make_shared<bool>(false);
        actions_[callback] = [fired, action = std::move(action)] {
            if (!*fired) {
                *fired = true;
                action();
            }
        };
    }

    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    void Record(const std::string& callback) {
        journal_.Add(label_ + "." + callback);
        if (const auto found = actions_.find(callback); found != actions_.end()) {
            // A copy: the action may replace itself.
            const auto action = found->second;
            action();
        }
    }

    Journal& journal_;
    std::string label_;
    std::map<std::string, std::function<void()>> actions_;
};

// One frame whose scaled time is exactly one fixed step, so each frame has one FixedUpdate.
inline constexpr double OneStep = 0.02;

using Entries = std::vector<std::string>;

}  // namespace velmora::testing
