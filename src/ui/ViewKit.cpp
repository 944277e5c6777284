// The game views' shared helpers: their own canvases and translated terms.
#include "ui/ViewKit.h"

#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Transform.h"
#include "platform/text/TextCase.h"  // velmora::ToUpper
#include "platform/ui/Canvas.h"
#include "platform/ui/UiFactory.h"

namespace QUARVEN::UISystem {

using velmora::Transform;
using velmora::ui::UiFactory;

// Wraps the platform's UI factory and rect setters so that a view can create or place an element
// in one call. Placement narrows down step by step: Centre calls PlaceAt, which calls Place, where
// the rect is actually written. AddText likewise refines what AddWrappedText makes, and the icon
// overload that takes a theme icon looks up its sprite and forwards to the other. The helpers keep
// no state, and those that place or create return the element so that the caller can go on
// adjusting it.
velmora::ui::Canvas& CreateViewCanvas(const std::string& name, int sortingOrder,
                                      Transform* parent) {
    velmora::ui::Canvas& canvas = UiFactory::CreateCanvas(name, sortingOrder);
    if (parent != nullptr) {
        canvas.transform().SetParent(parent, false);
    }
    return canvas;
}

std::string Translate(std::string_view term) {
    return velmora::LocalizationService::Instance().GetTranslation(term);
}

std::string Upper(std::string_view term) {
    // Translates first, because upper-casing the term itself would change the key that is looked
    // up.
    return velmora::ToUpper(Translate(term));
}

void FillPlaceholder(std::string& text, std::string_view placeholder, std::string_view value) {
    if (const auto at = text.find(placeholder); at != std::string::npos) {
        text.replace(at, placeholder.size(), value);
    }
}

}  // namespace QUARVEN::UISystem
