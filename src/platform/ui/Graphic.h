// Graphic: the base of everything drawn on a canvas (images, texts). It owns a colour, a tint
// that the widgets' colour transitions fade, and a mesh in local space that is rebuilt only when
// the graphic says its vertices are dirty or its rect changes size. One graphic per object.
#pragma once

#include <cstdint>  // std::uint64_t
#include <memory>   // std::unique_ptr

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/detail/UiMesh.h"

namespace velmora::ui {

class Canvas;
class RectTransform;

namespace detail {
struct GraphicCache;
}  // namespace detail

class Graphic : public Component {
public:
    Graphic();
    ~Graphic() override;

    const Color& color() const { return color_; }
    void SetColor(const Color& color);
    // Whether the pointer can hit this graphic.
    bool raycastTarget = true;

    RectTransform& rectTransform() const;
    Canvas* canvas() const;

    void SetVerticesDirty() { verticesDirty_ = true; }
    // Asks the layout above (and any fitter on this object) to rebuild.
    void SetLayoutDirty();
    void SetAllDirty();

    // Fades the tint towards `target` over the duration (0: at once), on unscaled time when
    // asked. Without `useAlpha` the tint keeps its alpha.
    void CrossFadeColor(const Color& target, float durationSeconds, bool ignoreTimeScale,
                        bool useAlpha = true);
    void CrossFadeAlpha(float alpha, float durationSeconds, bool ignoreTimeScale);
    const Color& tint() const { return tint_; }
    // The colour the mesh is drawn with before canvas-group alpha: colour times tint.
    Color drawColor() const { return color_ * tint_; }

    // Whether a point of the rect (local space) takes the pointer; the rect test is done already.
    virtual bool Raycast(Vector2 localPoint) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // --- For the renderer and the layout phase ---
    // Moves a running fade along; called once per frame.
    void AdvanceFade();
    // The local mesh, rebuilt first when dirty.
    const detail::UiMesh& Mesh();
    std::uint64_t meshVersion() const { return meshVersion_; }
    detail::GraphicCache& cache();

protected:
    // Fills the mesh for the current rect (cleared before the call).
    virtual void PopulateMesh(detail::UiMesh& mesh) = 0;
    // Runs before the mesh is requested; a graphic whose look depends on more than its rect
    // (a text's layout at the canvas scale) marks its vertices dirty here.
    virtual void PrepareMesh() {}

private:
    Color color_ = Color::White;
    Color tint_ = Color::White;
    Color fadeFrom_ = Color::White;
    Color fadeTo_ = Color::White;
    double fadeStart_ = 0.0;
    float fadeDuration_ = 0.0F;
    bool fadeUnscaled_ = true;
    bool fading_ = false;

    mutable Ref<RectTransform> rect_;
    detail::UiMesh mesh_;
    Rect meshRect_;
    bool verticesDirty_ = true;
    std::uint64_t meshVersion_ = 0;
    std::unique_ptr<detail::GraphicCache> cache_;
};

}  // namespace velmora::ui
