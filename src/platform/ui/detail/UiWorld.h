// Internal: the interface state of the current runtime (canvases, layout controllers waiting for
// a rebuild, the text shaper, the event system, the renderer) and the frame hooks that drive it:
// Input (pointer events), Layout (layout rebuilds, rects, colour fades, the draw list) and Render
// (drawing). Created on first use and dropped when its runtime goes away.
//
// The tree walk visits, for one sorting root, every object active in the hierarchy in drawing
// order (parents before children, siblings in sibling order), with the combined canvas-group
// state and the mask clip of the path to it.
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // std::uint64_t
#include <memory>   // std::unique_ptr, std::shared_ptr
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Event.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTypes.h"

namespace velmora {
class FontFamily;
class TextShaper;
}  // namespace velmora

namespace velmora::ui {

class EventSystem;
class Graphic;
class LayoutGroup;

namespace detail {

class UiRendererState;

struct NodeState {
    float alpha = 1.0F;
    bool interactable = true;
    bool blocksRaycasts = true;
    // The intersection of the masks above, in canvas units; none when nothing clips.
    std::optional<Rect> clip;
};

struct DrawItem {
    Graphic* graphic = nullptr;
    float alpha = 1.0F;
    std::optional<Rect> clip;
};

class UiWorld {
public:
    explicit UiWorld(Runtime* runtime);
    ~UiWorld();
    UiWorld(const UiWorld&) = delete;
    UiWorld& operator=(const UiWorld&) = delete;

    // The world of the current runtime; nullptr when there is no runtime (or !create and none yet).
    static UiWorld* Get(bool create = true);

    void RegisterCanvas(Canvas& canvas);
    void RegisterLayoutGroup(LayoutGroup& group);
    std::uint64_t NextCanvasIndex() { return ++canvasCounter_; }

    // Asks for a layout rebuild of `root` in the next Layout phase.
    void QueueLayoutRebuild(RectTransform& root);
    void RebuildQueuedLayouts();
    bool rebuildingLayout() const { return rebuildingLayout_ > 0; }
    void BeginLayoutRebuild() { ++rebuildingLayout_; }
    void EndLayoutRebuild() { --rebuildingLayout_; }

    // Sorting roots (root canvases and nested canvases that override sorting) that are enabled
    // and active, in drawing order.
    std::vector<Canvas*> SortedRoots();

    template <typename Visit>
    void Walk(Canvas& root, Visit&& visit);

    TextShaper& shaper();
    const std::string& fontFamilyName() {
        shaper();
        return fontFamilyName_;
    }
    void SetFontFamily(std::shared_ptr<const FontFamily> family);

    EventSystem& eventSystem();
    UiRendererState& renderer() { return *renderer_; }

    // Layout phase: rebuilds changed layouts.
    void UpdateFrame();
    // Render phase: draws when a context is current and a framebuffer is bound.
    void RenderFrame();
    // Walks the canvases for what to draw and draws it into the bound framebuffer.
    void Draw(int width, int height);

private:
    template <typename Visit>
    void WalkNode(Transform& node, Canvas& root, NodeState state, Visit& visit);
    void PollLayoutGroups();
    void CollectDrawList();

    Runtime* runtime_;
    std::uint64_t canvasCounter_ = 0;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<LayoutGroup>> layoutGroups_;
    std::vector<Ref<RectTransform>> layoutQueue_;
    int rebuildingLayout_ = 0;
    std::unique_ptr<TextShaper> shaper_;
    std::string fontFamilyName_;
    std::unique_ptr<EventSystem> eventSystem_;
    std::unique_ptr<UiRendererState> renderer_;
    std::vector<DrawItem> drawList_;
    Vector2 seenScreen_;
    FrameHookToken inputHook_;
    FrameHookToken layoutHook_;
    FrameHookToken renderHook_;
    Event<>::Subscription contextLost_;
};

// --- The walk ----------------------------------------------------------------------------

// Combines the state of the path with the group and mask of `rect`.
NodeState Combine(const NodeState& parent, const RectTransform& rect);

template <typename Visit>
void UiWorld::Walk(Canvas& root, Visit&& visit) {
    if (!root.isActiveAndEnabled()) {
        return;
    }
    // A nested sorting root inherits the groups and masks above it, applied from the top down.
    std::vector<const RectTransform*> above;
    for (Transform* at = root.transform().parent(); at != nullptr; at = at->parent()) {
        if (const RectTransform* rect = at->gameObject().GetComponent<RectTransform>()) {
            above.push_back(rect);
        }
    }
    NodeState state;
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
        state = Combine(state, **it);
    }
    WalkNode(root.transform(), root, state, visit);
}

template <typename Visit>
void UiWorld::WalkNode(Transform& node, Canvas& root, NodeState state, Visit& visit) {
    GameObject& object = node.gameObject();
    if (!object.activeInHierarchy()) {
        return;
    }
    if (const RectTransform* rect = object.GetComponent<RectTransform>()) {
        if (Canvas* canvas = rect->canvasComponent(); canvas != nullptr && canvas != &root) {
            if (!canvas->isActiveAndEnabled() || canvas->overrideSorting) {
                return;
            }
        }
        state = Combine(state, *rect);
        visit(*const_cast<RectTransform*>(rect), state);
    }
    for (int i = 0; i < node.childCount(); ++i) {
        WalkNode(*node.GetChild(i), root, state, visit);
    }
}

}  // namespace detail
}  // namespace velmora::ui
