// Look switchers: index checks (a bad binding logs and changes nothing) and the switches.
#include "ui/widgets/UILookModifiers.h"

#include <cstddef>  // std::size_t

#include "platform/runtime/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace QUARVEN::UISystem {

namespace {

// A template because the three modifiers keep lists of different element types. The tag and object
// name go into the warning so that the faulty binding can be found in the view.
template <typename T>
bool IsValidIndex(const std::vector<T>& list, int index, const char* tag,
                  const std::string& objectName) {
    // With three entries, 0 to 2 pass; -1 and 3 are logged and refused, as is any index into an
    // empty list.
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) {
        return true;
    }
    velmora::Log::Warning(std::string(tag) + " index " + std::to_string(index) + " out of range (" +
                          std::to_string(list.size()) + " entries) on " + objectName);
    return false;
}

}  // namespace

void UIImageSpriteModifier::Awake() {
    if (!image) {
        image = GetComponent<velmora::ui::Image>();
    }
}

void UIImageSpriteModifier::SetSprite(int index) {
    // The image is tested first, so without one a bad index is not logged.
    if (image && IsValidIndex(sprites, index, "[UIImageSpriteModifier]", gameObject().name)) {
        image->SetSprite(sprites[static_cast<std::size_t>(index)]);
    }
}

void UIObjectColorModifier::SetColor(int colorIndex) {
    // Looked up only when both are empty: if the view sets just one, the other stays empty and is
    // not coloured.
    if (!image && !text) {
        image = GetComponent<velmora::ui::Image>();
        text = GetComponent<velmora::ui::Text>();
    }
    if (!IsValidIndex(colors, colorIndex, "[UIObjectColorModifier]", gameObject().name)) {
        return;
    }
    const velmora::Color& color = colors[static_cast<std::size_t>(colorIndex)];
    if (image) {
        image->SetColor(color);
    }
    if (text) {
        text->SetColor(color);
    }
}

void UITextFontModifier::SetFont(int fontIndex) {
    // Looked up on first use, and again on later calls while none is found.
    if (!text) {
        text = GetComponent<velmora::ui::Text>();
    }
    if (text && IsValidIndex(fonts, fontIndex, "[UITextFontModifier]", gameObject().name)) {
        text->SetFont(fonts[static_cast<std::size_t>(fontIndex)]);
    }
}

}  // namespace QUARVEN::UISystem
