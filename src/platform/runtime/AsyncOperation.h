// AsyncOperation: the progress of work that finishes in a later frame (a scene load). Routines can
// `co_await` it; anything else with `bool isDone() const` can be awaited the same way.
#pragma once

namespace velmora {

namespace detail {
struct SceneLoading;
}  // namespace detail

class AsyncOperation {
public:
    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;
    virtual ~AsyncOperation() = default;

    // 0 to 1; never decreases. A scene load holds at exactly 0.9 while activation is held back.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }

    // For a scene load: while false, the loaded scene waits (at progress 0.9) to be activated.
    bool allowSceneActivation = true;

protected:
    // Raises the progress to `value` (at most 1); a lower value is ignored.
    void SetProgress(float value) {
        const float capped = value > 1.0F ? 1.0F : value;
        if (capped > progress_) {
            progress_ = capped;
        }
    }
    void Complete() {
        progress_ = 1.0F;
        done_ = true;
    }

private:
    friend struct detail::SceneLoading;

    float progress_ = 0.0F;
    bool done_ = false;
};

}  // namespace velmora
