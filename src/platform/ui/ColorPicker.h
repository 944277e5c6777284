// ColorPicker: a colour chosen by hue, saturation and value. A square shows the current hue with
// saturation growing from left to right and value from bottom to top; a bar beside it holds every
// hue from 0 at the bottom to 1 at the top; a handle marks the choice on each, and a preview strip
// below shows the colour. A press or a drag (a finger, or the mouse as one) on the square or on the
// bar moves that part's handle and raises onValueChanged; the drag stays with the part it began
// on, clamped to its edges. A colour set from outside keeps its alpha, and a grey (which has no
// hue of its own) keeps the hue the bar shows.
//
//     ColorPicker& picker = ColorPicker::Create("Color Picker", panel);
//     picker.SetCurrentColorWithoutNotify(car.GetColor());
//     picker.onValueChanged.Add([&car](const Color& colour) { car.SetColor(colour); });
#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Math.h"  // velmora::Color, velmora::Vector2
#include "platform/runtime/Ref.h"
#include "platform/ui/EventSystem.h"

namespace velmora {
class GameObject;
class Transform;
}  // namespace velmora

namespace velmora::ui {

class Image;
class RectTransform;

class ColorPicker final : public Component,
                          public IPointerDownHandler,
                          public IDragHandler,
                          public IInitializePotentialDragHandler {
public:
    // The parts as fractions of the picker's rect: the square on the left over the preview, the
    // hue bar on the right.
    static constexpr float PREVIEW_HEIGHT = 0.14F;
    static constexpr float GAP = 0.05F;
    static constexpr float HUE_BAR_WIDTH = 0.13F;

    // A picker of its own rect under `parent`; the caller places and sizes it.
    static ColorPicker& Create(const std::string& name, Transform& parent);
    // Adds the picker and its parts to an object that has a RectTransform (one a screen's
    // description built); the object keeps its place and size.
    static ColorPicker& AddTo(GameObject& object);

    // The colour at a point of the square (0..1 each way, clamped) in a hue (0..1, wrapping).
    static Color ColorAt(float hue, Vector2 squarePoint, float alpha = 1.0F);
    // Where a colour lies: its hue and its point on the square (saturation, value).
    static float HueOf(const Color& color);
    static Vector2 SquarePointOf(const Color& color);

    // Raised with the new colour after a press or drag, or SetCurrentColor.
    Event<Color> onValueChanged;

    Color CurrentColor() const;
    void SetCurrentColor(const Color& color);
    void SetCurrentColorWithoutNotify(const Color& color);
    float hue() const { return hue_; }
    float saturation() const { return saturation_; }
    float value() const { return value_; }

    // The parts, for layout and for what a script or a test touches.
    RectTransform* square() const { return square_.get(); }
    RectTransform* hueBar() const { return hueBar_.get(); }
    Image* preview() const { return preview_.get(); }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    // Drags at once: a picker follows the finger from the first pixel.
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

private:
    enum class Part { None, Square, Hue };

    void Build();
    void Set(const Color& color, bool notify);
    // Moves the dragged part's handle to the pointer.
    void Follow(const PointerEventData& eventData);
    void ShowChoice();

    float hue_ = 0.0F;
    float saturation_ = 0.0F;
    float value_ = 1.0F;
    float alpha_ = 1.0F;
    Part dragged_ = Part::None;

    Ref<RectTransform> square_;
    Ref<Image> squareHue_;
    Ref<RectTransform> squareHandle_;
    Ref<RectTransform> hueBar_;
    Ref<RectTransform> hueHandle_;
    Ref<Image> preview_;
};

}  // namespace velmora::ui
