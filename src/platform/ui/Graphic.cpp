// Graphic: registration with its rect, colour and tint fades, and the cached local mesh.
#include "platform/ui/Graphic.h"

#include "platform/runtime/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/detail/GraphicCache.h"

namespace velmora::ui {

// Holds what drawing reads from a graphic: a colour, a tint that may be mid-fade, and a lazily
// built local mesh. Changes only store values or raise flags; AdvanceFade moves the tint, and Mesh
// rebuilds through the subclass's PopulateMesh when its result is needed. Colour and tint stay out
// of the dirty flags, so changing them costs no rebuild.
Graphic::Graphic() = default;

Graphic::~Graphic() {
    // Only the graphic that claimed the rect's slot in Awake may clear it; another one on the same
    // object leaves it alone.
    if (RectTransform* rect = rect_.get(); rect != nullptr && rect->graphic_ == this) {
        rect->graphic_ = nullptr;
    }
}

void Graphic::Awake() {
    RectTransform& rect = rectTransform();
    if (rect.graphic_ == nullptr) {
        rect.graphic_ = this;
    }
}

void Graphic::OnEnable() {
    SetAllDirty();
}

void Graphic::OnDisable() {
    SetLayoutDirty();
}

RectTransform& Graphic::rectTransform() const {
    // A missing rect is added on first use, so callers get a valid reference.
    if (!rect_) {
        RectTransform* rect = GetComponent<RectTransform>();
        rect_ = rect != nullptr ? rect : &gameObject().AddComponent<RectTransform>();
    }
    return *rect_;
}

Canvas* Graphic::canvas() const {
    return rectTransform().canvas();
}

void Graphic::SetColor(const Color& color) {
    color_ = color;
}

void Graphic::SetLayoutDirty() {
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::SetAllDirty() {
    SetVerticesDirty();
    SetLayoutDirty();
}

void Graphic::CrossFadeColor(const Color& target, float durationSeconds, bool ignoreTimeScale,
                             bool useAlpha) {
    const Color goal = useAlpha ? target : Color{target.r, target.g, target.b, tint_.a};
    // Written as a negation so that NaN also lands here; AdvanceFade divides by the duration and
    // must not see zero.
    if (!(durationSeconds > 0.0F)) {
        tint_ = goal;
        fading_ = false;
        return;
    }
    // Starting from the current tint lets a new fade take over a running one without a jump.
    fadeFrom_ = tint_;
    fadeTo_ = goal;
    fadeDuration_ = durationSeconds;
    fadeUnscaled_ = ignoreTimeScale;
    fadeStart_ = ignoreTimeScale ? Time::unscaledTime() : Time::time();
    fading_ = true;
}

void Graphic::CrossFadeAlpha(float alpha, float durationSeconds, bool ignoreTimeScale) {
    CrossFadeColor(Color{tint_.r, tint_.g, tint_.b, alpha}, durationSeconds, ignoreTimeScale, true);
}

void Graphic::AdvanceFade() {
    if (!fading_) {
        return;
    }
    // Must be the same clock that gave fadeStart_. A 0.5 s fade begun at 2.0 has t = 0.5 at 2.25.
    const double now = fadeUnscaled_ ? Time::unscaledTime() : Time::time();
    const float t = static_cast<float>((now - fadeStart_) / fadeDuration_);
    tint_ = Color::Lerp(fadeFrom_, fadeTo_, t);
    fading_ = t < 1.0F;
}

bool Graphic::Raycast(Vector2) const {
    return true;
}

const detail::UiMesh& Graphic::Mesh() {
    const Rect current = rectTransform().rect();
    if (current != meshRect_) {
        meshRect_ = current;
        verticesDirty_ = true;
    }
    // Has to run before the flag is tested, because an override may mark the vertices dirty.
    PrepareMesh();
    if (verticesDirty_) {
        mesh_.Clear();
        PopulateMesh(mesh_);
        verticesDirty_ = false;
        ++meshVersion_;
    }
    return mesh_;
}

detail::GraphicCache& Graphic::cache() {
    if (!cache_) {
        cache_ = std::make_unique<detail::GraphicCache>();
    }
    return *cache_;
}

}  // namespace velmora::ui
