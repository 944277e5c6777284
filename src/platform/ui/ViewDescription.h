// ViewDescription: what a screen looks like, apart from what it does. A tree of ViewNode
// definitions (name, widget kind, anchors, pivot, offset, size, a theme style, a localisation
// term or a literal text, font size and alignment, children) read from a JSON file of
// content/ui, plus the names the screen's behaviour binds to. Every field has a default, so a
// file says only what differs; docs/ui-descriptions.md describes the format.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Math.h"
#include "platform/ui/UiTypes.h"

namespace velmora::ui {

struct ViewNode {
    // The widget kinds of the runtime. The widget kinds (button and on) are built as UiFactory
    // builds them, with their standard parts, unless `standard` is false.
    enum class Kind {
        Rect,
        Canvas,
        Image,
        Panel,
        Text,
        Button,
        Toggle,
        Slider,
        Input,
        Dropdown,
        Scroll
    };
    enum class ImageType { Default, Simple, Sliced, Filled };
    enum class Overflow { Default, Wrap, Overflow };
    enum class FillMethod { Default, Horizontal, Vertical, Radial360 };
    enum class Layout { None, Horizontal, Vertical };
    enum class FillOrigin { Default, Left, Right, Bottom, Top };
    // A font size: a type scale step of UiTheme ("body") or, when `token` is empty, units.
    struct FontSize {
        std::string token;
        int units = 0;
    };

    std::string name;
    Kind kind = Kind::Rect;

    Vector2 anchorMin{0.5F, 0.5F};
    Vector2 anchorMax{0.5F, 0.5F};
    Vector2 pivot{0.5F, 0.5F};
    // The anchored position, and the size delta (the size itself when both anchors meet).
    Vector2 offset;
    // Unset keeps the widget's own size (a button's 360x96, a bare rect's 100x100).
    std::optional<Vector2> size;
    // Whether the node gave an anchor, pivot, offset or stretch: a part the widget made itself (a
    // button's label) keeps the place the widget gave it unless its node places it.
    bool placed = false;
    // Degrees counter-clockwise.
    float rotation = 0.0F;

    // A palette colour of UiTheme ("accent", "surface", ...) or "#RRGGBB" / "#RRGGBBAA"; empty
    // keeps the widget's own. `alpha` (0..1) replaces the colour's alpha when given.
    std::string colour;
    std::optional<float> alpha;
    // "panel", an icon of UiTheme ("icon:Circle") or a sprite registered as a resource under
    // "UI/Sprites/<name>"; empty keeps the widget's own.
    std::string sprite;
    ImageType imageType = ImageType::Default;
    FillMethod fillMethod = FillMethod::Default;
    std::optional<float> fillAmount;
    FillOrigin fillOrigin = FillOrigin::Default;
    bool preserveAspect = false;
    // Whether the graphic takes taps; unset keeps the widget's own (pictures and panels take none).
    std::optional<bool> raycast;
    // Of a widget's label (a button's "Text", a toggle's "Label"); empty keeps the theme's.
    std::string textColour;

    // A localisation term (translated when built) or a literal text; `upper` upper-cases either.
    std::string term;
    std::string text;
    bool upper = false;
    // A literal put after the (upper-cased) term or text: "COLLISIONS" and ":".
    std::string suffix;
    // A type scale step of UiTheme ("body", "title", ...) or a size in canvas units; 0 keeps.
    std::string fontSizeToken;
    int fontSize = 0;
    bool bold = false;
    std::optional<TextAnchor> alignment;
    Overflow overflow = Overflow::Default;
    // The text shrinks to fit its box, between these sizes.
    std::optional<FontSize> fitMin;
    std::optional<FontSize> fitMax;

    // Canvas: the drawing order; any node: a CanvasGroup on it.
    int sortingOrder = 0;
    // A canvas under a parent: a stretched overlay sorting on its own (no scaler of its own),
    // instead of a canvas keeping its own layout.
    bool overrideSorting = false;
    bool canvasGroup = false;
    // Selectables: whether they can be pressed.
    std::optional<bool> interactable;
    // Widgets: false builds the bare component on a rect, its parts being the children (with a
    // `colour` or `sprite`, on a picture that is its target graphic); then sliders take their
    // fill and handle rects from these child paths.
    bool standard = true;
    std::string fillPath;
    std::string handlePath;

    // False builds the node inactive (a widget's part hidden, a panel its behaviour shows later);
    // a reload leaves the activity to the behaviour.
    bool active = true;
    // This many siblings of the one name, each `step` further on than the one before.
    int repeat = 1;
    Vector2 step;
    // Lays the children out in a row or a column, `spacing` apart and placed in the room by
    // `childAlignment`; the children keep their own sizes.
    Layout layout = Layout::None;
    float spacing = 0.0F;
    std::optional<TextAnchor> childAlignment;
    // The size a parent's row or column gives this node.
    std::optional<Vector2> preferredSize;

    // False keeps the node and everything under it as described when the language reads right to
    // left (a car, a logo, a dial of digits); the rest of the screen is mirrored left for right.
    bool mirror = true;
    // Whether the picture shows a direction (back, next, forward) and so is flipped left for right
    // when the screen is mirrored; unset: the theme's icon says (UiTheme::IsDirectional), any
    // other picture is not (a car, a logo, a coin).
    std::optional<bool> directional;

    // The child nodes. A child named as a part the widget already has (a button's "Text") applies
    // to that part instead of adding a node.
    std::vector<ViewNode> children;
};

struct ViewDescription {
    // The screen's name, used in every message about it.
    std::string name;
    // The widget names (paths matched from their end) the screen's behaviour binds.
    std::vector<std::string> bindings;
    ViewNode root;
};

struct ViewParseResult {
    std::optional<ViewDescription> description;
    // Why it could not be read, naming the place in the file ("Root/Card/Title: ...").
    std::string error;
};

// Reads a description; never throws, whatever the text holds.
ViewParseResult ParseViewDescription(std::string_view json, std::string_view fileName);

// Every node of the tree, depth first, with its path from the root ("Root/Card/Title").
struct ViewNodeVisit {
    const ViewNode* node;
    std::string path;
};
std::vector<ViewNodeVisit> FlattenView(const ViewNode& root);

// The nodes whose path ends with `path` (whole names: "Card/Title" matches "Root/Card/Title").
std::vector<ViewNodeVisit> FindInView(const ViewNode& root, std::string_view path);

}  // namespace velmora::ui
