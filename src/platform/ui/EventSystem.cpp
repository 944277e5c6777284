// The event system: raycasts against the drawn graphics and the press, move, drag and release
// steps of every finger.
#include "platform/ui/EventSystem.h"

#include <algorithm>  // std::stable_sort, std::find, std::max

#include "platform/input/Input.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/detail/UiWorld.h"

namespace velmora::ui {

EventSystem* EventSystem::current = nullptr;

namespace {

// Two presses on one object this close together count as a double click.
constexpr double DOUBLE_CLICK_SECONDS = 0.3;

// Climbs from a and tests each step against b's chain, so the nearest shared ancestor is found
// first; that is a itself when b lies below it. Null for a null argument or separate trees, which
// lets the callers' climbs run to the top.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
    if (a == nullptr || b == nullptr) {
        return nullptr;
    }
    for (Transform* x = &a->transform(); x != nullptr; x = x->parent()) {
        for (Transform* y = &b->transform(); y != nullptr; y = y->parent()) {
            if (x == y) {
                return &x->gameObject();
            }
        }
    }
    return nullptr;
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
    std::vector<RaycastResult> results;
    detail::UiWorld* world = detail::UiWorld::Get();
    if (world == nullptr) {
        return results;
    }
    int depth = 0;
    for (Canvas* root : world->SortedRoots()) {
        const Vector2 canvasPoint = root->ScreenToCanvas(screenPoint);
        world->Walk(*root, [&](RectTransform& rect, const detail::NodeState& state) {
            Graphic* graphic = rect.graphic();
            if (graphic == nullptr || !graphic->isActiveAndEnabled()) {
                return;
            }
            ++depth;
            if (!graphic->raycastTarget || !state.blocksRaycasts) {
                return;
            }
            if (state.clip && !state.clip->Contains(canvasPoint)) {
                return;
            }
            Vector2 local;
            if (!rect.ScreenPointToLocalPoint(screenPoint, local) || !rect.rect().Contains(local) ||
                !graphic->Raycast(local)) {
                return;
            }
            RaycastResult result;
            result.gameObject = graphic->gameObject();
            result.graphic = graphic;
            result.sortingOrder = root->sortingOrder();
            result.depth = depth;
            result.screenPosition = screenPoint;
            results.push_back(std::move(result));
        });
    }
    std::stable_sort(results.begin(), results.end(),
                     [](const RaycastResult& a, const RaycastResult& b) {
                         if (a.sortingOrder != b.sortingOrder) {
                             return a.sortingOrder > b.sortingOrder;
                         }
                         return a.depth > b.depth;
                     });
    return results;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    // The selecting_ flag makes calls from inside OnSelect or OnDeselect do nothing, which
    // prevents endless recursion. Selecting the current object again sends no events.
    if (selecting_ || selected_.get() == object) {
        return;
    }
    selecting_ = true;
    GameObject* previous = selected_.get();
    ExecuteEvents::Execute<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
    // Switched between the two calls, so OnDeselect still finds the old object selected and
    // OnSelect finds the new one.
    selected_ = object;
    ExecuteEvents::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
    selecting_ = false;
}

float EventSystem::pixelDragThreshold() const {
    const float dpi = Screen::dpi();
    // Grows with pixel density so that the finger travels a similar distance: 320 dpi doubles the
    // base, 160 or less keeps it. An unknown dpi, reported as 0 or below, also keeps it.
    return dpi > 0.0F ? baseDragThreshold * std::max(1.0F, dpi / 160.0F) : baseDragThreshold;
}

// Uses event data of its own that never enters pointers_, so scrolling cannot disturb a finger's
// press or drag.
void EventSystem::SendScroll(Vector2 screenPoint, Vector2 scrollDelta) {
    const std::vector<RaycastResult> hits = RaycastAll(screenPoint);
    PointerEventData data;
    data.pointerId = -1;
    data.position = screenPoint;
    data.scrollDelta = scrollDelta;
    if (!hits.empty()) {
        data.pointerCurrentRaycast = hits.front();
    }
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.gameObject.get(),
                                                    [&](IScrollHandler& h) { h.OnScroll(data); });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const auto found = pointers_.find(pointerId);
    return found != pointers_.end() &&
           (found->second.pointerCurrentRaycast.gameObject || found->second.rawPointerPress);
}

void EventSystem::Reset() {
    pointers_.clear();
}

// Runs one step for each touch: a beginning goes to ProcessPress, an end or cancel to
// ProcessRelease, and anything else to ProcessMove and then ProcessDrag. Per-finger state lives in
// pointers_ from the beginning to the release. Fingers missing from the touch list are dealt with
// last.
void EventSystem::Process() {
    const std::vector<Touch>& touches = Input::touches();
    std::vector<int> seen;
    for (const Touch& touch : touches) {
        seen.push_back(touch.fingerId);
        const std::vector<RaycastResult> hits = RaycastAll(touch.position);
        // With nothing hit the target is null, and the steps still run so that hover and selection
        // can end.
        const RaycastResult top = hits.empty() ? RaycastResult{} : hits.front();
        if (touch.phase == TouchPhase::Began) {
            // A copy, not a reference, because data names the same map entry and is cleared next.
            // The hover state is carried over so that a finger beginning again without an end
            // still sends the exits it owes.
            const PointerEventData previous = pointers_[touch.fingerId];
            PointerEventData& data = pointers_[touch.fingerId];
            data = PointerEventData{};
            data.pointerId = touch.fingerId;
            data.position = touch.position;
            data.clickCount = previous.clickCount;
            data.clickTime = previous.clickTime;
            data.pointerEnter = previous.pointerEnter;
            data.hovered = previous.hovered;
            data.pointerCurrentRaycast = top;
            ProcessPress(data, top);
            continue;
        }
        auto found = pointers_.find(touch.fingerId);
        // A finger whose beginning was not processed, for example after Reset, has no press to
        // continue.
        if (found == pointers_.end()) {
            continue;
        }
        PointerEventData& data = found->second;
        // Must come before the position is overwritten, as it is the step from the last one.
        data.delta = touch.position - data.position;
        data.position = touch.position;
        data.pointerCurrentRaycast = top;
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            // The last step goes straight to the release: its position and delta are stored, but
            // no separate OnDrag is sent for it.
            ProcessRelease(data, top.gameObject.get(), touch.phase == TouchPhase::Canceled);
            pointers_.erase(found);
            continue;
        }
        ProcessMove(data, top.gameObject.get());
        ProcessDrag(data);
    }
    // A finger that vanished without an end (input reset) is released without a click.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (std::find(seen.begin(), seen.end(), it->first) == seen.end()) {
            ProcessRelease(it->second, nullptr, true);
            // erase returns the next entry, so the loop advances only in the other branch.
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
}

void EventSystem::ProcessPress(PointerEventData& data, const RaycastResult& hit) {
    GameObject* over = hit.gameObject.get();
    data.eligibleForClick = true;
    data.delta = Vector2::Zero;
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = hit;
    // Pressing anything but the selected object ends its selection (an input field's edit).
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != currentSelectedGameObject()) {
        SetSelectedGameObject(nullptr);
    }
    if (data.pointerEnter.get() != over) {
        HandlePointerExitAndEnter(data, over);
    }
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    if (pressed == nullptr) {
        pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    }
    const double now = Time::unscaledTime();
    if (pressed != nullptr && pressed == data.pointerPress.get() &&
        now - data.clickTime < DOUBLE_CLICK_SECONDS) {
        ++data.clickCount;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = over;
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        data.pointerDrag.get(),
        [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::ProcessMove(PointerEventData& data, GameObject* over) {
    if (data.pointerEnter.get() != over) {
        HandlePointerExitAndEnter(data, over);
    }
}

void EventSystem::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.get();
    if (drag == nullptr) {
        return;
    }
    bool started = false;
    if (!data.dragging) {
        const float threshold = pixelDragThreshold();
        const bool far = (data.position - data.pressPosition).SqrLength() >= threshold * threshold;
        if (!data.useDragThreshold || far) {
            ExecuteEvents::Execute<IBeginDragHandler>(
                drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            data.dragging = true;
            started = true;
        }
    }
    if (!data.dragging) {
        return;
    }
    // Once a drag belongs to another object than the press, the press ends without a click.
    if (data.pointerPress && data.pointerPress.get() != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(
            data.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    if (started || data.delta.SqrLength() > 0.0F) {
        ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void EventSystem::ProcessRelease(PointerEventData& data, GameObject* over, bool canceled) {
    GameObject* pressed = data.pointerPress.get();
    ExecuteEvents::Execute<IPointerUpHandler>(pressed,
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    if (!canceled && pressed != nullptr && pressed == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(
            pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (data.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(),
                                                [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.dragging = false;
    data.pointerDrag = nullptr;
    HandlePointerExitAndEnter(data, nullptr);
}

void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
    if (newEnter == nullptr || !data.pointerEnter) {
        for (auto it = data.hovered.rbegin(); it != data.hovered.rend(); ++it) {
            ExecuteEvents::Execute<IPointerExitHandler>(
                it->get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
        }
        data.hovered.clear();
        if (newEnter == nullptr) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    if (data.pointerEnter.get() == newEnter) {
        return;
    }
    GameObject* commonRoot = FindCommonRoot(data.pointerEnter.get(), newEnter);
    if (GameObject* left = data.pointerEnter.get()) {
        for (Transform* at = &left->transform(); at != nullptr; at = at->parent()) {
            GameObject& object = at->gameObject();
            if (&object == commonRoot) {
                break;
            }
            ExecuteEvents::Execute<IPointerExitHandler>(
                &object, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
            std::erase_if(data.hovered,
                          [&](const Ref<GameObject>& hovered) { return hovered.get() == &object; });
        }
    }
    data.pointerEnter = newEnter;
    for (Transform* at = &newEnter->transform(); at != nullptr; at = at->parent()) {
        GameObject& object = at->gameObject();
        if (&object == commonRoot) {
            break;
        }
        ExecuteEvents::Execute<IPointerEnterHandler>(
            &object, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
        data.hovered.emplace_back(object);
    }
}

}  // namespace velmora::ui
