// A multicast event: any number of listeners, added and removed from any thread by a
// compare-and-swap of an immutable listener list; raising walks a snapshot of that list.
// A listener added while the event is raised is first called on the next raise; a listener
// removed while the event is raised is not called again, not even later in that raise.
#pragma once

#include <atomic>      // std::atomic
#include <cstdint>     // std::uint64_t
#include <exception>   // std::exception
#include <functional>  // std::function
#include <memory>      // std::shared_ptr
#include <string>
#include <utility>  // std::move, std::exchange
#include <vector>

#include "platform/runtime/Log.h"

namespace velmora {

using ListenerId = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Removes its listener when it goes out of scope. Empty when default-constructed or moved
    // from. It may outlive its event (a component listening to another component's event): the
    // event's end leaves it empty, and resetting it then does nothing.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(std::weak_ptr<Event* const> event, ListenerId id)
            : event_(std::move(event)), id_(id) {}
        Subscription(Subscription&& other) noexcept
            : event_(std::exchange(other.event_, {})), id_(other.id_) {}
        Subscription& operator=(Subscription&& other) noexcept {
            if (this != &other) {
                Reset();
                event_ = std::exchange(other.event_, {});
                id_ = other.id_;
            }
            return *this;
        }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { Reset(); }

        void Reset() {
            if (const auto event = std::exchange(event_, {}).lock()) {
                (*event)->Remove(id_);
            }
        }
        bool Active() const { return !event_.expired(); }

    private:
        std::weak_ptr<Event* const> event_;
        ListenerId id_ = 0;
    };

    Event() = default;
    ~Event() { Clear(); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    ListenerId Add(Handler handler) {
        const ListenerId id = nextId_.fetch_add(1) + 1;
        Entry entry{id, std::make_shared<Handler>(std::move(handler)),
                    std::make_shared<std::atomic<bool>>(true)};
        auto current = list_.load();
        std::shared_ptr<const List> next;
        do {
            auto copy = current ? std::make_shared<List>(*current) : std::make_shared<List>();
            copy->push_back(entry);
            next = std::move(copy);
        } while (!list_.compare_exchange_weak(current, next));
        return id;
    }

    // Returns false when no listener has that id.
    bool Remove(ListenerId id) {
        auto current = list_.load();
        std::shared_ptr<const List> next;
        std::shared_ptr<std::atomic<bool>> live;
        do {
            if (!current) {
                return false;
            }
            auto copy = std::make_shared<List>();
            copy->reserve(current->size());
            live.reset();
            for (const Entry& entry : *current) {
                if (entry.id == id) {
                    live = entry.live;
                } else {
                    copy->push_back(entry);
                }
            }
            if (!live) {
                return false;
            }
            next = std::move(copy);
        } while (!list_.compare_exchange_weak(current, next));
        live->store(false);
        return true;
    }

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        return Subscription(anchor_, Add(std::move(handler)));
    }

    // Calls every listener of the snapshot taken at the start. A listener that throws is logged
    // and the others are still called.
    void Raise(Args... args) const {
        const auto snapshot = list_.load();
        if (!snapshot) {
            return;
        }
        for (const Entry& entry : *snapshot) {
            if (!entry.live->load()) {
                continue;
            }
            try {
                (*entry.handler)(args...);
            } catch (const std::exception& error) {
                Log::Error(std::string("Event | Raise | a listener failed: ") + error.what());
            } catch (...) {
                Log::Error("Event | Raise | a listener failed");
            }
        }
    }

    std::size_t Count() const {
        const auto snapshot = list_.load();
        return snapshot ? snapshot->size() : 0;
    }
    bool Empty() const { return Count() == 0; }

    void Clear() {
        const auto old = list_.exchange(nullptr);
        if (old) {
            for (const Entry& entry : *old) {
                entry.live->store(false);
            }
        }
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Handler> handler;
        std::shared_ptr<std::atomic<bool>> live;
    };
    using List = std::vector<Entry>;

    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<ListenerId> nextId_{0};
    // What subscriptions hold on to: it ends with the event, which leaves them empty.
    std::shared_ptr<Event* const> anchor_ = std::make_shared<Event* const>(this);
};

}  // namespace velmora
