// DevOverlay: its canvas, its text and the refresh.
#include "platform/host/DevOverlay.h"

#include <cstdio>

#include "platform/input/Input.h"
#include "platform/render/AllocationCounter.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"

namespace velmora {

namespace {

constexpr Vector2 PANEL_SIZE{620.0F, 250.0F};

}  // namespace

DevOverlay* DevOverlay::Current() {
    return Object::FindObjectOfType<DevOverlay>();
}

bool DevOverlay::Toggle() {
    if (DevOverlay* shown = Current()) {
        Object::Destroy(shown->gameObject());
        Log::Info("[DevOverlay] hidden");
        return false;
    }
    ui::Canvas& canvas = ui::UiFactory::CreateCanvas(OBJECT_NAME, SORTING_ORDER);
    GameObject& root = canvas.gameObject();
    Object::DontDestroyOnLoad(root);
    ui::Image& panel =
        ui::UiFactory::CreateImage("Panel", root.transform(), ui::UiTheme::palette().overlay);
    panel.raycastTarget = false;
    ui::RectTransform& rect = panel.rectTransform();
    rect.SetAnchors({0.0F, 1.0F}, {0.0F, 1.0F});
    rect.SetPivot({0.0F, 1.0F});
    rect.SetAnchoredPosition({16.0F, -16.0F});
    rect.SetSizeDelta(PANEL_SIZE);
    ui::Text& text = ui::UiFactory::CreateText(
        "Figures", panel.transform(), "", ui::UiTheme::type().caption, ui::TextAnchor::UpperLeft);
    text.rectTransform().Stretch();
    text.rectTransform().SetOffsetMin({16.0F, 12.0F});
    text.rectTransform().SetOffsetMax({-16.0F, -12.0F});
    auto& overlay = root.AddComponent<DevOverlay>();
    overlay.text_ = text;
    text.SetText(Describe(SceneRenderer::LastFrameStats(), 0.0));
    Log::Info("[DevOverlay] shown");
    return true;
}

void DevOverlay::ToggleOnKey() {
    if (Input::GetKeyDown(TOGGLE_KEY)) {
        Toggle();
    }
}

std::string DevOverlay::Describe(const SceneRenderer::FrameStats& frame, double meanFrameMs) {
    const RenderStats& render = frame.render;
    char allocations[32] = "not counted";
    if (AllocationCounter::Active()) {
        std::snprintf(allocations, sizeof allocations, "%d", frame.heapAllocations);
    }
    char line[512];
    std::snprintf(line, sizeof line,
                  "frame %.2f ms (%.0f fps)\n"
                  "draws %d + shadow %d, items %d, cameras %d\n"
                  "triangles %d + shadow %d\n"
                  "programs %d, materials %d, textures %d\n"
                  "culled items %d, casters %d\n"
                  "heap allocations %s",
                  meanFrameMs, meanFrameMs > 0.0 ? 1000.0 / meanFrameMs : 0.0, render.drawCalls,
                  render.shadowDrawCalls, frame.drawItems, frame.camerasDrawn, render.triangles,
                  render.shadowTriangles, render.programChanges, render.materialChanges,
                  render.textureBinds, render.culledItems, render.culledCasters, allocations);
    return line;
}

void DevOverlay::Update() {
    elapsed_ += Time::unscaledDeltaTime();
    ++frames_;
    if (elapsed_ < REFRESH_SECONDS || !text_) {
        return;
    }
    text_->SetText(Describe(SceneRenderer::LastFrameStats(), elapsed_ * 1000.0 / frames_));
    elapsed_ = 0.0;
    frames_ = 0;
}

}  // namespace velmora
