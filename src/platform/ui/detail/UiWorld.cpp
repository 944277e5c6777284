// The interface state of the current runtime, its frame hooks, the sorting of canvases, layout
// polling and rebuilds, and the UiSystem entry points that act on it.
#include "platform/ui/detail/UiWorld.h"

#include <epoxy/egl.h>  // eglGetCurrentContext

#include <algorithm>  // std::stable_sort, std::find_if, std::erase_if

#include "platform/render/ScreenSurface.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/text/Font.h"
#include "platform/text/TextShaper.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/detail/UiRendererState.h"

namespace velmora::ui {

namespace {

// Keeps one interface world for the current runtime and drives it through three frame hooks: input
// processes events, layout polls groups and rebuilds queued roots, and render collects a draw list
// and hands it to the renderer. UiWorld::Get makes, replaces or drops the world held here, so a
// pointer to it must not be kept across runtimes. Draw items hold bare Graphic pointers, so the
// list is filled, drawn and cleared within one Draw call. The chosen font family and the automatic
// drawing switch live outside the world and outlast it.
std::unique_ptr<detail::UiWorld> currentWorld;
bool automaticDrawing = true;
bool reportedNoContext = false;

// Held outside UiWorld, so a family chosen before a world exists, or under an earlier one, is
// found by the next shaper.
std::shared_ptr<const FontFamily>& DefaultFamily() {
    static std::shared_ptr<const FontFamily> family;
    return family;
}

const std::shared_ptr<const FontFamily>& EnsureDefaultFamily() {
    std::shared_ptr<const FontFamily>& family = DefaultFamily();
    // Loads from disk only when no family was set beforehand; a family given to SetFontFamily
    // early makes this load unnecessary.
    if (!family) {
        family = FontFamily::LoadDefault(VELMORA_UI_DEFAULT_FONT_DIR);
    }
    return family;
}

}  // namespace

namespace detail {

// Works on a copy, so siblings start from the same parent state. Alpha multiplies down the path: a
// parent at 0.5 and a group at 0.5 give 0.25, while ignoreParentGroups gives the group's own 0.5.
// The two flags can only be turned off on the way down, unless such a group starts afresh.
NodeState Combine(const NodeState& parent, const RectTransform& rect) {
    NodeState state = parent;
    if (const CanvasGroup* group = rect.canvasGroup(); group != nullptr && group->enabled()) {
        if (group->ignoreParentGroups) {
            state.alpha = group->alpha();
            state.interactable = group->interactable;
            state.blocksRaycasts = group->blocksRaycasts;
        } else {
            state.alpha *= group->alpha();
            state.interactable = state.interactable && group->interactable;
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
        }
    }
    // The clip is handled apart from the groups, so ignoreParentGroups does not free a node from
    // the masks above it.
    if (const RectMask2D* mask = rect.mask(); mask != nullptr && mask->enabled()) {
        const Rect bounds = rect.worldRect();
        state.clip = state.clip ? Rect::Intersect(*state.clip, bounds) : bounds;
    }
    return state;
}

// The callbacks capture this. The hook tokens and the subscription are declared after the event
// system and renderer, so they are destroyed before the objects their callbacks use; keep that
// member order.
UiWorld::UiWorld(Runtime* runtime)
    : runtime_(runtime),
      eventSystem_(std::make_unique<EventSystem>()),
      renderer_(std::make_unique<UiRendererState>()),
      inputHook_(Runtime::AddFrameHook(FramePhase::Input, [this] { eventSystem_->Process(); })),
      layoutHook_(Runtime::AddFrameHook(FramePhase::Layout, [this] { UpdateFrame(); })),
      renderHook_(Runtime::AddFrameHook(FramePhase::Render, [this] { RenderFrame(); })),
      contextLost_(ScreenSurface::contextLost.Subscribe([this] { renderer_->Release(); })) {
    EventSystem::current = eventSystem_.get();
}

UiWorld::~UiWorld() {
    // Clears the shared pointer only if it still names this world's event system, so another
    // system made current meanwhile stays in place.
    if (EventSystem::current == eventSystem_.get()) {
        EventSystem::current = nullptr;
    }
}

UiWorld* UiWorld::Get(bool create) {
    Runtime* runtime = Runtime::Current();
    if (currentWorld != nullptr &&
        (currentWorld->runtime_ != runtime || !currentWorld->layoutHook_.active())) {
        currentWorld.reset();
    }
    if (currentWorld == nullptr && create && runtime != nullptr) {
        currentWorld = std::make_unique<UiWorld>(runtime);
    }
    return currentWorld.get();
}

// Dead references are swept out here and in SortedRoots. There is no duplicate check, so a canvas
// must be registered once per lifetime or it would be listed twice.
void UiWorld::RegisterCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    canvases_.emplace_back(canvas);
}

void UiWorld::RegisterLayoutGroup(LayoutGroup& group) {
    std::erase_if(layoutGroups_, [](const Ref<LayoutGroup>& g) { return !g; });
    if (std::find(layoutGroups_.begin(), layoutGroups_.end(), Ref<LayoutGroup>(group)) ==
        layoutGroups_.end()) {
        layoutGroups_.emplace_back(group);
    }
}

void UiWorld::QueueLayoutRebuild(RectTransform& root) {
    if (std::find(layoutQueue_.begin(), layoutQueue_.end(), Ref<RectTransform>(root)) ==
        layoutQueue_.end()) {
        layoutQueue_.emplace_back(root);
    }
}

void UiWorld::RebuildQueuedLayouts() {
    // Rebuilding may queue more (a fitter growing inside a group); a few rounds settle it.
    for (int round = 0; round < 4 && !layoutQueue_.empty(); ++round) {
        const std::vector<Ref<RectTransform>> queue = std::move(layoutQueue_);
        layoutQueue_.clear();
        for (const Ref<RectTransform>& root : queue) {
            if (RectTransform* rect = root.get();
                rect != nullptr && rect->gameObject().activeInHierarchy()) {
                LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
            }
        }
    }
    layoutQueue_.clear();
}

void UiWorld::PollLayoutGroups() {
    std::erase_if(layoutGroups_, [](const Ref<LayoutGroup>& g) { return !g; });
    for (const Ref<LayoutGroup>& group : layoutGroups_) {
        // A skipped group keeps its old signature, so changes made while it was off are noticed at
        // the first poll after it comes back.
        if (!group->isActiveAndEnabled()) {
            continue;
        }
        const std::uint64_t signature = group->InputSignature();
        if (signature != group->seenSignature) {
            group->seenSignature = signature;
            LayoutRebuilder::MarkLayoutForRebuild(group->rectTransform());
        }
    }
}

std::vector<Canvas*> UiWorld::SortedRoots() {
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    std::vector<Canvas*> roots;
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* canvas = ref.get();
        if (!canvas->isActiveAndEnabled()) {
            continue;
        }
        if (canvas->isRootCanvas()) {
            roots.push_back(canvas);
            continue;
        }
        if (!canvas->overrideSorting) {
            continue;
        }
        // A nested sorting root shows only while every canvas above it does.
        bool shown = true;
        for (const Transform* at = canvas->transform().parent(); at != nullptr && shown;
             at = at->parent()) {
            if (const Canvas* above = at->gameObject().GetComponent<Canvas>()) {
                shown = above->isActiveAndEnabled();
            }
        }
        if (shown) {
            roots.push_back(canvas);
        }
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder() != b->sortingOrder()) {
            return a->sortingOrder() < b->sortingOrder();
        }
        return a->creationIndex() < b->creationIndex();
    });
    return roots;
}

// Created on first need, with the default family as it stands then. That is why
// UiSystem::SetFontFamily stores the default before telling the world.
TextShaper& UiWorld::shaper() {
    if (!shaper_) {
        shaper_ = std::make_unique<TextShaper>();
        const std::shared_ptr<const FontFamily>& family = EnsureDefaultFamily();
        fontFamilyName_ = family->Name();
        shaper_->RegisterFamily(family);
    }
    return *shaper_;
}

void UiWorld::SetFontFamily(std::shared_ptr<const FontFamily> family) {
    if (!family) {
        return;
    }
    fontFamilyName_ = family->Name();
    if (shaper_) {
        shaper_->RegisterFamily(std::move(family));
    }
}

EventSystem& UiWorld::eventSystem() {
    return *eventSystem_;
}

void UiWorld::UpdateFrame() {
    const Vector2 screen = Canvas::ScreenSize();
    if (screen != seenScreen_) {
        // The canvas scale changes every text's size in pixels, and so its preferred size.
        seenScreen_ = screen;
        for (const Ref<LayoutGroup>& group : layoutGroups_) {
            if (group) {
                // Forgetting the signature lets the poll below pick up groups whose own inputs did
                // not change. Inactive groups are reset too, so they are laid out again when they
                // return.
                group->seenSignature = 0;
            }
        }
    }
    PollLayoutGroups();
    RebuildQueuedLayouts();
    // The rebuild's own moves are not changes to react to next frame.
    for (const Ref<LayoutGroup>& group : layoutGroups_) {
        if (group && group->isActiveAndEnabled()) {
            group->seenSignature = group->InputSignature();
        }
    }
}

void UiWorld::CollectDrawList() {
    drawList_.clear();
    for (Canvas* root : SortedRoots()) {
        Walk(*root, [this](RectTransform& rect, const NodeState& state) {
            Graphic* graphic = rect.graphic();
            if (graphic == nullptr || !graphic->isActiveAndEnabled()) {
                return;
            }
            graphic->AdvanceFade();
            if (state.alpha <= 0.0F ||
                (state.clip && (state.clip->width <= 0.0F || state.clip->height <= 0.0F))) {
                return;
            }
            drawList_.push_back(DrawItem{graphic, state.alpha, state.clip});
        });
    }
}

void UiWorld::Draw(int width, int height) {
    CollectDrawList();
    renderer_->Draw(drawList_, shaper().Atlas(), width, height);
    // The list points at graphics that may be destroyed at the end of the frame.
    drawList_.clear();
}

void UiWorld::RenderFrame() {
    // Only frames the host presents are drawn (after the scene's cameras, whose hook comes first).
    const ScreenSurface& surface = ScreenSurface::Current();
    if (!automaticDrawing || !surface.presented()) {
        return;
    }
    // Draw renders into whatever framebuffer is bound, so the surface must be bound first.
    surface.Bind();
    Draw(surface.width, surface.height);
}

}  // namespace detail

// --- UiSystem ------------------------------------------------------------------------------

void UiSystem::Draw(int width, int height) {
    if (!ContextCurrent()) {
        if (!reportedNoContext) {
            Log::Warning("[UiSystem] no GL context is current: the interface is not drawn");
            reportedNoContext = true;
        }
        return;
    }
    if (detail::UiWorld* world = detail::UiWorld::Get()) {
        world->Draw(width, height);
    }
}

void UiSystem::SetAutomaticDrawing(bool enabled) {
    automaticDrawing = enabled;
}

bool UiSystem::ContextCurrent() {
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

void UiSystem::ReleaseGpuResources() {
    // Get(false) avoids building a world merely to release its resources.
    if (detail::UiWorld* world = detail::UiWorld::Get(false)) {
        world->renderer().Release();
    }
}

UiDrawStats UiSystem::lastDrawStats() {
    detail::UiWorld* world = detail::UiWorld::Get(false);
    return world != nullptr ? world->renderer().stats() : UiDrawStats{};
}

void UiSystem::SetFontFamily(std::shared_ptr<const FontFamily> family) {
    if (!family || family->Empty()) {
        Log::Warning("[UiSystem] SetFontFamily: an empty family is ignored");
        return;
    }
    // Copied here because the pointer is moved into the world below. With no world yet, storing it
    // is enough: shaper() reads it later.
    DefaultFamily() = family;
    if (detail::UiWorld* world = detail::UiWorld::Get(false)) {
        world->SetFontFamily(std::move(family));
    }
}

void UiSystem::LoadFonts(const std::string& fontDirectory) {
    SetFontFamily(FontFamily::LoadDefault(fontDirectory));
}

}  // namespace velmora::ui
