// UiTheme: the look of every screen, defined once: one palette (a deep blue background, a bright
// accent, success, warning, danger and text colours), one type scale in canvas units, the corner
// radius, and vector icons drawn procedurally into sprites the first time they are asked for, so
// no screen needs an image file. The rounded-rectangle panel sprite has nine-slice borders.
#pragma once

#include <memory>  // std::shared_ptr

#include "platform/runtime/Math.h"

namespace velmora::ui {

struct Sprite;

class UiTheme {
public:
    enum class Icon { RoundedRect, Circle, BackArrow, Close, Check, Gear, Lock, Coin, Star, Play };

    struct Palette {
        Color background{0.043F, 0.082F, 0.208F, 1.0F};
        Color surface{0.086F, 0.145F, 0.314F, 1.0F};
        Color surfaceRaised{0.133F, 0.204F, 0.404F, 1.0F};
        Color accent{0.149F, 0.682F, 1.0F, 1.0F};
        Color success{0.231F, 0.792F, 0.427F, 1.0F};
        Color warning{1.0F, 0.722F, 0.149F, 1.0F};
        Color danger{0.929F, 0.271F, 0.318F, 1.0F};
        Color text{1.0F, 1.0F, 1.0F, 1.0F};
        Color textMuted{0.690F, 0.749F, 0.878F, 1.0F};
        Color textOnAccent{0.035F, 0.067F, 0.165F, 1.0F};
        Color overlay{0.0F, 0.0F, 0.0F, 0.6F};
    };

    // Font sizes in canvas units of the 1920x1080 reference.
    struct TypeScale {
        int caption = 28;
        int body = 36;
        int title = 48;
        int heading = 64;
        int display = 96;
    };

    static constexpr float CORNER_RADIUS = 24.0F;
    // Icons are drawn this many pixels square.
    static constexpr int ICON_SIZE = 128;

    static const Palette& palette();
    static const TypeScale& type();
    // Whether the icon shows a direction, so that a screen mirrored for a right-to-left language
    // flips it (the back arrow); the play triangle of a video is the same in every language.
    static bool IsDirectional(Icon icon);
    // A white icon on transparent, tinted by the image colour.
    static std::shared_ptr<const Sprite> IconSprite(Icon icon);
    // The rounded rectangle of panels and buttons, nine-sliced so its corners keep their radius.
    static std::shared_ptr<const Sprite> PanelSprite();
};

}  // namespace velmora::ui
