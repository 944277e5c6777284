// Internal: the cameras, lights and mesh renderers that are active and enabled, kept up to date
// by their OnEnable and OnDisable (and destructors), so that a frame walks what it may draw
// instead of searching every object. Main thread only.
#pragma once

#include <algorithm>  // std::find
#include <vector>

namespace velmora {

class Camera;
class Light;
class MeshRenderer;

namespace detail {

// Order kept: enabling order decides Camera::main and breaks ties between equal depths.
template <typename T>
class OrderedList {
public:
    void Add(T& item) {
        if (std::find(items_.begin(), items_.end(), &item) == items_.end()) {
            items_.push_back(&item);
        }
    }
    void Remove(T& item) { std::erase(items_, &item); }
    const std::vector<T*>& Items() const { return items_; }

private:
    std::vector<T*> items_;
};

// Constant-time removal for lists of thousands: each item keeps its index (`listSlot_`, a
// friend's field) and the last item fills a removed one's place.
template <typename T>
class SlotList {
public:
    void Add(T& item) {
        if (item.listSlot_ >= 0) {
            return;
        }
        item.listSlot_ = static_cast<int>(items_.size());
        items_.push_back(&item);
    }
    void Remove(T& item) {
        const int slot = item.listSlot_;
        if (slot < 0) {
            return;
        }
        T* last = items_.back();
        items_[static_cast<std::size_t>(slot)] = last;
        last->listSlot_ = slot;
        items_.pop_back();
        item.listSlot_ = -1;
    }
    const std::vector<T*>& Items() const { return items_; }

private:
    std::vector<T*> items_;
};

struct SceneLists {
    OrderedList<Camera> cameras;
    OrderedList<Light> lights;
    SlotList<MeshRenderer> renderers;
};

SceneLists& Lists();

}  // namespace detail
}  // namespace velmora
