// Canvas: root or nested, the scale factor from the CanvasScaler, and the map between canvas
// units and screen pixels.
#include "platform/ui/Canvas.h"

#include <algorithm>  // std::min
#include <cmath>      // std::exp, std::log, std::isfinite

#include "platform/runtime/Application.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/detail/UiWorld.h"

namespace velmora::ui {

// Links the rect and the canvas in both directions, adding a RectTransform when the object has
// none. rectTransform() dereferences rect_ without a test, so it may only be called once this has
// run.
void Canvas::Awake() {
    RectTransform* rect = GetComponent<RectTransform>();
    if (rect == nullptr) {
        rect = &gameObject().AddComponent<RectTransform>();
    }
    rect->canvas_ = this;
    rect->MarkDirty();
    rect_ = rect;
    // Null when no scaler is on the object yet; CanvasScaler::Awake fills the same field later, so
    // the two components can wake in either order.
    scaler_ = GetComponent<CanvasScaler>();
    if (detail::UiWorld* world = detail::UiWorld::Get()) {
        creationIndex_ = world->NextCanvasIndex();
        world->RegisterCanvas(*this);
    }
}

Canvas::~Canvas() {
    // The back pointer is cleared only while it still names this canvas, so a link set by another
    // canvas survives.
    if (RectTransform* rect = rect_.get(); rect != nullptr && rect->canvas_ == this) {
        rect->canvas_ = nullptr;
        rect->MarkDirty();
    }
}

RectTransform& Canvas::rectTransform() const {
    return *rect_;
}

bool Canvas::isRootCanvas() const {
    const Transform* parent = transform().parent();
    return parent == nullptr || parent->gameObject().GetComponentInParent<Canvas>(true) == nullptr;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    // The walk does not stop at the first canvas it meets: each higher one replaces the last,
    // which leaves the outermost.
    for (const Transform* at = transform().parent(); at != nullptr; at = at->parent()) {
        if (const Canvas* canvas = at->gameObject().GetComponent<Canvas>()) {
            root = canvas;
        }
    }
    return const_cast<Canvas*>(root);
}

Vector2 Canvas::ScreenSize() {
    if (Screen::width() > 0 && Screen::height() > 0) {
        return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    }
    return CanvasScaler::REFERENCE_RESOLUTION;
}

// Runs at the start of every scale or size query instead of on a resize event, which is why the
// cached fields are mutable. Callers run it on the root, as only the root's cache is read. The
// version moves only on a real change, so comparing it with a remembered value shows whether the
// mapping is stale.
void Canvas::RefreshScale() const {
    const Vector2 screen = ScreenSize();
    const CanvasScaler* scaler = scaler_.get();
    float scale = scaler != nullptr && scaler->enabled() ? scaler->ScaleFor(screen) : 1.0F;
    // The scale is used as a divisor, so zero, negative, infinite and NaN results fall back to 1.
    if (!std::isfinite(scale) || scale <= 0.0F) {
        scale = 1.0F;
    }
    if (scale != scaleFactor_ || screen != screen_) {
        scaleFactor_ = scale;
        screen_ = screen;
        ++screenVersion_;
    }
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    root->RefreshScale();
    return root->scaleFactor_;
}

Vector2 Canvas::canvasSize() const {
    const Canvas* root = rootCanvas();
    root->RefreshScale();
    return root->screen_ / root->scaleFactor_;
}

std::uint64_t Canvas::screenVersion() const {
    const Canvas* root = rootCanvas();
    root->RefreshScale();
    return root->screenVersion_;
}

Vector2 Canvas::CanvasToScreen(Vector2 canvasPoint) const {
    const Canvas* root = rootCanvas();
    root->RefreshScale();
    return {canvasPoint.x * root->scaleFactor_,
            root->screen_.y - canvasPoint.y * root->scaleFactor_};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screenPoint) const {
    const Canvas* root = rootCanvas();
    root->RefreshScale();
    return {screenPoint.x / root->scaleFactor_,
            (root->screen_.y - screenPoint.y) / root->scaleFactor_};
}

void CanvasScaler::Awake() {
    if (Canvas* canvas = GetComponent<Canvas>()) {
        canvas->scaler_ = this;
    }
}

float CanvasScaler::ScaleFor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        return scaleFactor;
    }
    if (screenMatchMode == ScreenMatchMode::Expand) {
        return ExpandToFit(screen, referenceResolution);
    }
    return ScaleWithScreenSize(screen, referenceResolution, matchWidthOrHeight);
}

float CanvasScaler::ExpandToFit(Vector2 screen, Vector2 reference) {
    if (screen.x <= 0.0F || screen.y <= 0.0F || reference.x <= 0.0F || reference.y <= 0.0F) {
        return 1.0F;
    }
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

float CanvasScaler::ScaleWithScreenSize(Vector2 screen, Vector2 reference, float match) {
    // The logarithms below need positive ratios, so an empty screen or reference size gives the
    // neutral scale.
    if (screen.x <= 0.0F || screen.y <= 0.0F || reference.x <= 0.0F || reference.y <= 0.0F) {
        return 1.0F;
    }
    // Averaging in log space treats a doubling of width and of height alike.
    const float logWidth = std::log(screen.x / reference.x);
    const float logHeight = std::log(screen.y / reference.y);
    // For a 3840x1080 screen, a 1920x1080 reference and match 0.5, the logs are 0.693 and 0, their
    // middle is 0.347, and the scale is about 1.41.
    return std::exp(Mathf::Lerp(logWidth, logHeight, match));
}

}  // namespace velmora::ui
