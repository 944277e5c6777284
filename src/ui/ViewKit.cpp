// The game views' shared layout helpers: rect placement, labels, icons and translated terms.
#include "ui/ViewKit.h"

#include <utility>  // std::move

#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Transform.h"
#include "platform/text/TextCase.h"  // velmora::ToUpper
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiFactory.h"

namespace QUARVEN::UISystem {

using velmora::Color;
using velmora::Transform;
using velmora::Vector2;
using velmora::ui::RectTransform;
using velmora::ui::Text;
using velmora::ui::TextAnchor;
using velmora::ui::UiFactory;
using velmora::ui::UiTheme;

velmora::ui::Canvas& CreateViewCanvas(const std::string& name, int sortingOrder,
                                      Transform* parent) {
    velmora::ui::Canvas& canvas = UiFactory::CreateCanvas(name, sortingOrder);
    if (parent != nullptr) {
        canvas.transform().SetParent(parent, false);
    }
    return canvas;
}

RectTransform& Place(RectTransform& rect, Vector2 anchor, Vector2 pivot, Vector2 offset,
                     Vector2 size) {
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(offset);
    rect.SetSizeDelta(size);
    return rect;
}

RectTransform& PlaceAt(RectTransform& rect, Vector2 anchor, Vector2 offset, Vector2 size) {
    return Place(rect, anchor, {0.5F, 0.5F}, offset, size);
}

RectTransform& Centre(RectTransform& rect, Vector2 offset, Vector2 size) {
    return PlaceAt(rect, {0.5F, 0.5F}, offset, size);
}

void Stretch(RectTransform& rect, float inset) {
    rect.SetAnchors({0.0F, 0.0F}, {1.0F, 1.0F});
    rect.SetOffsetMin({inset, inset});
    rect.SetOffsetMax({-inset, -inset});
}

Text& AddText(const std::string& name, Transform& parent, const std::string& text, int size,
              const Color& colour, TextAnchor alignment, bool bold) {
    Text& label = AddWrappedText(name, parent, text, size, alignment, bold);
    label.SetColor(colour);
    label.SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
    return label;
}

Text& AddWrappedText(const std::string& name, Transform& parent, const std::string& text, int size,
                     TextAnchor alignment, bool bold) {
    Text& label = UiFactory::CreateText(name, parent, text, size, alignment);
    label.raycastTarget = false;
    if (bold) {
        label.SetFontStyle(Text::FontStyle::Bold);
    }
    return label;
}

velmora::ui::Image& AddIcon(const std::string& name, Transform& parent,
                            std::shared_ptr<const velmora::ui::Sprite> sprite,
                            const Color& colour) {
    velmora::ui::Image& image = UiFactory::CreateImage(name, parent, colour);
    image.SetSprite(std::move(sprite));
    image.SetPreserveAspect(true);
    image.raycastTarget = false;
    return image;
}

velmora::ui::Image& AddIcon(const std::string& name, Transform& parent, UiTheme::Icon icon,
                            const Color& colour) {
    return AddIcon(name, parent, UiTheme::IconSprite(icon), colour);
}

std::string Translate(std::string_view term) {
    return velmora::LocalizationService::Instance().GetTranslation(term);
}

std::string Upper(std::string_view term) {
    return velmora::ToUpper(Translate(term));
}

void FillPlaceholder(std::string& text, std::string_view placeholder, std::string_view value) {
    if (const auto at = text.find(placeholder); at != std::string::npos) {
        text.replace(at, placeholder.size(), value);
    }
}

}  // namespace QUARVEN::UISystem
