// Pointer events. Each frame, right after the input module, the event system reads the touches
// (the mouse is finger 0) and raycasts them against the graphics that take the pointer, topmost
// first: higher canvas sortingOrder first, then what is drawn last. A press goes to the nearest
// handler at or above the topmost hit; a drag stays with the object where it began even when the
// finger leaves it; a click needs the release over the pressed object. Every finger has its own
// targets, so steering and pedals work at once.
//
// Handlers are interfaces that components implement; events go to every enabled component of the
// receiving object that implements the interface, found in the object's cached lists of
// components (rebuilt only when components are added or removed). One event system per runtime,
// made on demand: EventSystem::current.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/UiTypes.h"

namespace velmora::ui {

class Graphic;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Graphic* graphic = nullptr;
    int sortingOrder = 0;
    // Position in the drawing order of all graphics hit or not (higher is drawn later).
    int depth = 0;
    Vector2 screenPosition;
};

struct PointerEventData {
    int pointerId = 0;
    // Screen pixels, y down.
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The object under the pointer, the one that took the press (or the click handler), the raw
    // object hit at the press, and the one being dragged.
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    std::vector<Ref<GameObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    // A handler of InitializePotentialDrag may turn this off to drag at once (sliders do).
    bool useDragThreshold = true;
    int clickCount = 0;
    double clickTime = 0.0;
    // Set by a handler that consumed the event.
    bool used = false;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

// Sending one event to the handlers of an object.
struct ExecuteEvents {
    // The first object at or above `start` with an enabled component implementing Handler.
    template <typename Handler>
    static GameObject* GetEventHandler(GameObject* start);
    // Calls `call` on every enabled component of `target` implementing Handler; false if none.
    template <typename Handler, typename Call>
    static bool Execute(GameObject* target, Call call);
    // Execute on GetEventHandler(start); returns the object that handled it, or nullptr.
    template <typename Handler, typename Call>
    static GameObject* ExecuteHierarchy(GameObject* start, Call call);
};

class EventSystem {
public:
    // The event system of the current runtime, made with its interface state.
    static EventSystem* current;

    // Everything under the screen point that takes the pointer, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Deselects the previous object (OnDeselect) and selects this one (OnSelect); nullptr clears.
    void SetSelectedGameObject(GameObject* object);

    // Movement in screen pixels before a press turns into a drag: 10 pixels at 160 dpi, more on
    // denser screens.
    float pixelDragThreshold() const;
    float baseDragThreshold = 10.0F;

    // Delivers a mouse wheel or trackpad scroll at the point (hosts call it).
    void SendScroll(Vector2 screenPoint, Vector2 scrollDelta);

    // Whether any finger is pressing an interface object now (the game skips its own touch
    // controls under the interface).
    bool IsPointerOverGameObject(int pointerId) const;

    // --- For the interface state ---
    // Reads the frame's touches and sends the events.
    void Process();
    // Forgets pointers whose objects are gone.
    void Reset();

private:
    void ProcessPress(PointerEventData& data, const RaycastResult& hit);
    void ProcessMove(PointerEventData& data, GameObject* over);
    void ProcessDrag(PointerEventData& data);
    void ProcessRelease(PointerEventData& data, GameObject* over, bool canceled);
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);

    std::map<int, PointerEventData> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
};

// --- Templates -----------------------------------------------------------------------------

template <typename Handler>
GameObject* ExecuteEvents::GetEventHandler(GameObject* start) {
    for (Transform* at = start != nullptr ? &start->transform() : nullptr; at != nullptr;
         at = at->parent()) {
        for (const ComponentAs<Handler>& handler :
             *at->gameObject().template GetComponentsCached<Handler>()) {
            if (handler.component->isActiveAndEnabled()) {
                return &at->gameObject();
            }
        }
    }
    return nullptr;
}

template <typename Handler, typename Call>
bool ExecuteEvents::Execute(GameObject* target, Call call) {
    if (target == nullptr) {
        return false;
    }
    const Ref<GameObject> alive(target);
    bool handled = false;
    // Held: the handlers may add or remove components.
    const auto handlers = target->template GetComponentsCached<Handler>();
    for (const ComponentAs<Handler>& handler : *handlers) {
        if (!alive || !handler.component->isActiveAndEnabled()) {
            continue;
        }
        call(*handler.as);
        handled = true;
    }
    return handled;
}

template <typename Handler, typename Call>
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* start, Call call) {
    GameObject* target = GetEventHandler<Handler>(start);
    return Execute<Handler>(target, call) ? target : nullptr;
}

}  // namespace velmora::ui
