// Image: a graphic showing a sprite (or a plain colour without one): whole (Simple), as a
// nine-slice panel whose borders keep their size (Sliced), or partly (Filled: horizontally,
// vertically or as a clock hand sweeping 360 degrees). Its preferred size is the sprite's. A
// horizontal flip draws the picture as its mirror image in the same place (an arrow pointing the
// other way).
#pragma once

#include <cstddef>  // std::size_t
#include <memory>   // std::shared_ptr

#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Sprite.h"

namespace velmora::ui {

class Image final : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: Left, Right; vertical: Bottom, Top; radial: where the sweep starts.
    enum class FillOrigin { Left = 0, Right = 1, Bottom = 2, Top = 3 };

    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite);
    Type type() const { return type_; }
    void SetType(Type type);
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method);
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    FillOrigin fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(FillOrigin origin);
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise);
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve);
    // The picture left for right within the rect: its mirror image (a sliced panel's right border
    // drawn on the left at its own width). The rect and the fill's origin stay as they are.
    bool flipHorizontal() const { return flipHorizontal_; }
    void SetFlipHorizontal(bool flip);
    // Scales the sprite's pixels per unit for the borders of a sliced image.
    float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
    void SetPixelsPerUnitMultiplier(float multiplier);

    // Sizes the rect to the sprite's natural size.
    void SetNativeSize();

    float minWidth() const override { return 0.0F; }
    float preferredWidth() const override;
    float minHeight() const override { return 0.0F; }
    float preferredHeight() const override;

protected:
    void PopulateMesh(detail::UiMesh& mesh) override;

private:
    void Changed();
    void AddSimple(detail::UiMesh& mesh, const Rect& rect) const;
    void AddSliced(detail::UiMesh& mesh, const Rect& rect) const;
    void FlipUvs(detail::UiMesh& mesh, std::size_t firstQuad) const;
    void AddFilled(detail::UiMesh& mesh, const Rect& rect) const;
    void AddRadial(detail::UiMesh& mesh, const Rect& rect) const;
    Rect AspectRect(const Rect& rect) const;

    std::shared_ptr<const Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0F;
    FillOrigin fillOrigin_ = FillOrigin::Bottom;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    bool flipHorizontal_ = false;
    float pixelsPerUnitMultiplier_ = 1.0F;
};

}  // namespace velmora::ui
