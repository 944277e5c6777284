// The HSV colour picker: the mapping between colours and the square and bar, its parts and their
// pictures, and the pointer handling.
#include "platform/ui/ColorPicker.h"

#include <algorithm>  // std::max
#include <cmath>      // std::abs, std::sqrt
#include <cstdint>    // std::uint8_t
#include <memory>     // std::make_shared, std::shared_ptr

#include "platform/render/Image.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiFactory.h"

namespace velmora::ui {

namespace {

constexpr int GRADIENT_STEPS = 256;
constexpr int RING_SIZE = 64;
constexpr float SQUARE_HANDLE_SIZE = 44.0F;
constexpr float HUE_HANDLE_HEIGHT = 14.0F;
// The hue handle stands out of the bar this much on each side.
constexpr float HUE_HANDLE_OVERHANG = 8.0F;

std::shared_ptr<velmora::Image> Picture(int width, int height) {
    auto picture = std::make_shared<velmora::Image>();
    picture->width = width;
    picture->height = height;
    picture->pixels.assign(static_cast<std::size_t>(width) * height * 4, 255);
    return picture;
}

std::uint8_t Byte(float value) {
    return static_cast<std::uint8_t>(Mathf::Clamp01(value) * 255.0F + 0.5F);
}

// White fading out from left to right: over the hue it takes saturation away towards the left.
std::shared_ptr<const Sprite> WhitesSprite() {
    static const std::shared_ptr<const Sprite> sprite = [] {
        auto picture = Picture(GRADIENT_STEPS, 1);
        for (int x = 0; x < GRADIENT_STEPS; ++x) {
            const float t = static_cast<float>(x) / static_cast<float>(GRADIENT_STEPS - 1);
            picture->pixels[static_cast<std::size_t>(x) * 4 + 3] = Byte(1.0F - t);
        }
        return Sprite::Create("Color Picker Whites", std::move(picture));
    }();
    return sprite;
}

// Black fading in from top to bottom: over the whites it takes value away towards the bottom.
std::shared_ptr<const Sprite> BlacksSprite() {
    static const std::shared_ptr<const Sprite> sprite = [] {
        auto picture = Picture(1, GRADIENT_STEPS);
        for (int y = 0; y < GRADIENT_STEPS; ++y) {
            const float t = static_cast<float>(y) / static_cast<float>(GRADIENT_STEPS - 1);
            const std::size_t at = static_cast<std::size_t>(y) * 4;
            picture->pixels[at] = 0;
            picture->pixels[at + 1] = 0;
            picture->pixels[at + 2] = 0;
            picture->pixels[at + 3] = Byte(t);
        }
        return Sprite::Create("Color Picker Blacks", std::move(picture));
    }();
    return sprite;
}

// Every hue at full saturation and value, 0 at the bottom (the picture's last row) to 1 at the top.
std::shared_ptr<const Sprite> HuesSprite() {
    static const std::shared_ptr<const Sprite> sprite = [] {
        auto picture = Picture(1, GRADIENT_STEPS);
        for (int y = 0; y < GRADIENT_STEPS; ++y) {
            const float hue = 1.0F - static_cast<float>(y) / static_cast<float>(GRADIENT_STEPS - 1);
            const Color colour = Color::HSVToRGB(hue, 1.0F, 1.0F);
            const std::size_t at = static_cast<std::size_t>(y) * 4;
            picture->pixels[at] = Byte(colour.r);
            picture->pixels[at + 1] = Byte(colour.g);
            picture->pixels[at + 2] = Byte(colour.b);
        }
        return Sprite::Create("Color Picker Hues", std::move(picture));
    }();
    return sprite;
}

// A white ring with a dark edge inside and out, readable on any colour of the square.
std::shared_ptr<const Sprite> RingSprite() {
    static const std::shared_ptr<const Sprite> sprite = [] {
        auto picture = Picture(RING_SIZE, RING_SIZE);
        const float centre = RING_SIZE * 0.5F;
        for (int y = 0; y < RING_SIZE; ++y) {
            for (int x = 0; x < RING_SIZE; ++x) {
                const float dx = static_cast<float>(x) + 0.5F - centre;
                const float dy = static_cast<float>(y) + 0.5F - centre;
                const float radius = std::sqrt(dx * dx + dy * dy);
                const float ring = 1.0F - Mathf::Clamp01(std::abs(radius - 24.0F) - 4.0F);
                const float edge = 1.0F - Mathf::Clamp01(std::abs(radius - 24.0F) - 7.0F);
                const std::size_t at = (static_cast<std::size_t>(y) * RING_SIZE + x) * 4;
                const std::uint8_t shade = Byte(ring);
                picture->pixels[at] = shade;
                picture->pixels[at + 1] = shade;
                picture->pixels[at + 2] = shade;
                picture->pixels[at + 3] = Byte(std::max(ring, edge * 0.7F));
            }
        }
        return Sprite::Create("Color Picker Ring", std::move(picture));
    }();
    return sprite;
}

void Span(RectTransform& rect, Vector2 anchorMin, Vector2 anchorMax) {
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot({0.5F, 0.5F});
    rect.SetAnchoredPosition(Vector2::Zero);
    rect.SetSizeDelta(Vector2::Zero);
}

Image& Layer(const std::string& name, Transform& parent, std::shared_ptr<const Sprite> sprite,
             const Color& colour) {
    Image& image = UiFactory::CreateImage(name, parent, colour);
    image.SetSprite(std::move(sprite));
    image.raycastTarget = false;
    Span(image.rectTransform(), Vector2::Zero, Vector2::One);
    return image;
}

// The pointer's place in a rect, 0..1 each way from the bottom left, clamped; false when the
// point cannot be mapped into the rect's plane.
bool FractionIn(const RectTransform& rect, Vector2 screenPoint, Vector2& fraction) {
    Vector2 local;
    const Rect area = rect.rect();
    if (area.width <= 0.0F || area.height <= 0.0F ||
        !rect.ScreenPointToLocalPoint(screenPoint, local)) {
        return false;
    }
    fraction = {Mathf::Clamp01((local.x - area.x) / area.width),
                Mathf::Clamp01((local.y - area.y) / area.height)};
    return true;
}

}  // namespace

// --- The mapping -------------------------------------------------------------------------------

Color ColorPicker::ColorAt(float hue, Vector2 squarePoint, float alpha) {
    Color colour =
        Color::HSVToRGB(hue, Mathf::Clamp01(squarePoint.x), Mathf::Clamp01(squarePoint.y));
    colour.a = alpha;
    return colour;
}

float ColorPicker::HueOf(const Color& color) {
    float hue = 0.0F;
    float saturation = 0.0F;
    float value = 0.0F;
    Color::RGBToHSV(color, hue, saturation, value);
    return hue;
}

Vector2 ColorPicker::SquarePointOf(const Color& color) {
    float hue = 0.0F;
    Vector2 point;
    Color::RGBToHSV(color, hue, point.x, point.y);
    return point;
}

// --- The parts ---------------------------------------------------------------------------------

ColorPicker& ColorPicker::Create(const std::string& name, Transform& parent) {
    return AddTo(UiFactory::CreateRect(name, parent).gameObject());
}

ColorPicker& ColorPicker::AddTo(GameObject& object) {
    auto& picker = object.AddComponent<ColorPicker>();
    picker.Build();
    return picker;
}

void ColorPicker::Build() {
    if (GetComponent<RectTransform>() == nullptr) {
        Log::Error("ColorPicker | Build | the picker's object has no RectTransform");
        return;
    }
    Transform& root = transform();
    const float top = 1.0F;
    const float squareRight = 1.0F - HUE_BAR_WIDTH - GAP;

    // The square takes the pointer on its base; the layers and the handle only show.
    Image& base = UiFactory::CreateImage("Saturation Value", root, Color::Red);
    base.raycastTarget = true;
    Span(base.rectTransform(), {0.0F, PREVIEW_HEIGHT + GAP}, {squareRight, top});
    square_ = base.rectTransform();
    squareHue_ = base;
    Layer("Whites", base.transform(), WhitesSprite(), Color::White);
    Layer("Blacks", base.transform(), BlacksSprite(), Color::White);
    Image& ring = UiFactory::CreateImage("Handle", base.transform(), Color::White);
    ring.SetSprite(RingSprite());
    ring.raycastTarget = false;
    ring.rectTransform().SetSizeDelta({SQUARE_HANDLE_SIZE, SQUARE_HANDLE_SIZE});
    squareHandle_ = ring.rectTransform();

    Image& bar = UiFactory::CreateImage("Hue", root, Color::White);
    bar.SetSprite(HuesSprite());
    bar.raycastTarget = true;
    Span(bar.rectTransform(), {1.0F - HUE_BAR_WIDTH, PREVIEW_HEIGHT + GAP}, {1.0F, top});
    hueBar_ = bar.rectTransform();
    Image& marker = UiFactory::CreateImage("Handle", bar.transform(), Color::White);
    marker.raycastTarget = false;
    marker.rectTransform().SetSizeDelta({HUE_HANDLE_OVERHANG * 2.0F, HUE_HANDLE_HEIGHT});
    Image& notch = UiFactory::CreateImage("Notch", marker.transform(), {0.0F, 0.0F, 0.0F, 0.55F});
    notch.raycastTarget = false;
    notch.rectTransform().SetAnchors(Vector2::Zero, Vector2::One);
    notch.rectTransform().SetSizeDelta({-HUE_HANDLE_OVERHANG * 2.0F, -6.0F});
    hueHandle_ = marker.rectTransform();

    Image& preview = UiFactory::CreatePanel("Preview", root, Color::White);
    preview.raycastTarget = false;
    Span(preview.rectTransform(), Vector2::Zero, {1.0F, PREVIEW_HEIGHT});
    preview_ = preview;
    ShowChoice();
}

void ColorPicker::ShowChoice() {
    const Color colour = CurrentColor();
    if (squareHue_) {
        squareHue_->SetColor(Color::HSVToRGB(hue_, 1.0F, 1.0F));
    }
    if (squareHandle_) {
        squareHandle_->SetAnchors({saturation_, value_}, {saturation_, value_});
        squareHandle_->SetAnchoredPosition(Vector2::Zero);
    }
    if (hueHandle_) {
        hueHandle_->SetAnchors({0.0F, hue_}, {1.0F, hue_});
        hueHandle_->SetAnchoredPosition(Vector2::Zero);
    }
    if (preview_) {
        preview_->SetColor({colour.r, colour.g, colour.b, 1.0F});
    }
}

// --- The colour --------------------------------------------------------------------------------

Color ColorPicker::CurrentColor() const {
    return ColorAt(hue_, {saturation_, value_}, alpha_);
}

void ColorPicker::SetCurrentColor(const Color& color) {
    Set(color, true);
}

void ColorPicker::SetCurrentColorWithoutNotify(const Color& color) {
    Set(color, false);
}

void ColorPicker::Set(const Color& color, bool notify) {
    float hue = 0.0F;
    Color::RGBToHSV(color, hue, saturation_, value_);
    // A grey has no hue: the bar keeps the one it shows.
    if (saturation_ > 0.0F) {
        hue_ = hue;
    }
    alpha_ = color.a;
    ShowChoice();
    if (notify) {
        onValueChanged.Raise(CurrentColor());
    }
}

// --- The pointer -------------------------------------------------------------------------------

void ColorPicker::OnPointerDown(PointerEventData& eventData) {
    dragged_ = Part::None;
    if (square_ && square_->ContainsScreenPoint(eventData.position)) {
        dragged_ = Part::Square;
    } else if (hueBar_ && hueBar_->ContainsScreenPoint(eventData.position)) {
        dragged_ = Part::Hue;
    }
    Follow(eventData);
}

void ColorPicker::OnDrag(PointerEventData& eventData) {
    Follow(eventData);
}

void ColorPicker::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void ColorPicker::Follow(const PointerEventData& eventData) {
    Vector2 fraction;
    if (dragged_ == Part::Square && square_ && FractionIn(*square_, eventData.position, fraction)) {
        saturation_ = fraction.x;
        value_ = fraction.y;
    } else if (dragged_ == Part::Hue && hueBar_ &&
               FractionIn(*hueBar_, eventData.position, fraction)) {
        hue_ = fraction.y;
    } else {
        return;
    }
    ShowChoice();
    onValueChanged.Raise(CurrentColor());
}

}  // namespace velmora::ui
