// Internal: the tweens of the current runtime (records in stable slots, processed in creation
// order) and the frame pass that advances them. Shared by the tween sources and nothing else.
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // std::uint32_t, std::uint64_t
#include <deque>
#include <functional>  // std::function
#include <memory>      // std::unique_ptr
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace velmora::detail {

// Reads and writes one property: the typed part of a tween.
class TweenChannel {
public:
    virtual ~TweenChannel() = default;
    // Reads the property and fixes the start and end values.
    virtual void Read(bool from, bool relative) = 0;
    // Writes the value at eased position `k` (0 start, 1 end; may leave [0, 1]).
    virtual void Apply(float k) = 0;
};

struct TweenRecord {
    enum class Phase { Created, Delaying, Playing };

    // 0 for a free slot.
    std::uint64_t id = 0;
    std::unique_ptr<TweenChannel> channel;
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    TweenTarget target;
    Easing::Function ease = Easing::Linear;
    double durationSeconds = 0.0;
    double delaySeconds = 0.0;
    double delayElapsed = 0.0;
    double elapsed = 0.0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Phase phase = Phase::Created;
    bool unscaledTime = false;
    bool from = false;
    bool relative = false;
    bool valuesRead = false;
    bool paused = false;
    bool completing = false;
    bool dead = false;
};

class TweenWorld {
public:
    explicit TweenWorld(Runtime* runtime);
    TweenWorld(const TweenWorld&) = delete;
    TweenWorld& operator=(const TweenWorld&) = delete;

    // The world of the current runtime. A world whose runtime has gone is dropped here; with
    // `create` a new one attaches to the current runtime. nullptr without a runtime.
    static TweenWorld* Get(bool create);
    // The live record a handle names, or nullptr.
    static TweenRecord* Find(std::uint32_t slot, std::uint64_t id);

    // Logs and returns an empty handle without a runtime.
    static Tween Add(std::unique_ptr<TweenChannel> channel, float durationSeconds);

    // Jumps to the final value and fires the callbacks, then ends (see Tween::Complete).
    void Complete(TweenRecord& record);
    void Kill(TweenRecord& record, bool complete);
    std::size_t KillAll(bool complete);
    std::size_t KillTarget(const void* key, bool complete);
    std::size_t liveCount() const { return liveCount_; }

private:
    // Where the loop under way stands, 0 to 1 (already turned round for a backward yoyo loop).
    static float Position(const TweenRecord& record);
    void Advance();
    void Step(TweenRecord& record, double deltaSeconds);
    void Begin(TweenRecord& record);
    void Finish(TweenRecord& record);
    void ReadValues(TweenRecord& record);
    void Drop(TweenRecord& record);
    // Runs `action` on `record`; an exception is logged and ends the tween.
    template <typename Action>
    void Guarded(TweenRecord& record, const char* operation, Action action);
    // Frees the slots of dead records; only between passes.
    void Compact();

    Runtime* runtime_;
    FrameHookToken hook_;
    std::deque<TweenRecord> records_;
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> free_;
    std::size_t liveCount_ = 0;
    std::size_t deadInOrder_ = 0;
    // Above 0 while tweens are advanced or callbacks run: slots are then never freed.
    int busy_ = 0;
};

}  // namespace velmora::detail
