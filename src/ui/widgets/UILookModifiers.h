// Look switchers that views and animations call by index: a sprite for an image, a colour for
// an image and a text, a font for a text. The lists are set in the view.
#pragma once

#include <memory>  // std::shared_ptr
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"  // velmora::Color
#include "platform/runtime/Ref.h"

namespace velmora::ui {
class Image;
class Text;
struct Sprite;
}  // namespace velmora::ui

namespace QUARVEN::UISystem {

class UIImageSpriteModifier final : public velmora::Component {
public:
    std::vector<std::shared_ptr<const velmora::ui::Sprite>> sprites;
    // Its own image when not set.
    velmora::Ref<velmora::ui::Image> image;

    void SetSprite(int index);

    void Awake() override;
};

class UIObjectColorModifier final : public velmora::Component {
public:
    std::vector<velmora::Color> colors;
    // Its own image and text when neither is set.
    velmora::Ref<velmora::ui::Image> image;
    velmora::Ref<velmora::ui::Text> text;

    void SetColor(int colorIndex);
};

class UITextFontModifier final : public velmora::Component {
public:
    // Font family names registered with the interface text shaper.
    std::vector<std::string> fonts;
    // Its own text when not set.
    velmora::Ref<velmora::ui::Text> text;

    void SetFont(int fontIndex);
};

}  // namespace QUARVEN::UISystem
