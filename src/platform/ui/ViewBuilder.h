// ViewBuilder: makes the widget tree a ViewDescription describes, themed by UiTheme, and applies
// a description again to a tree it built (the development reload: places, sizes, colours and
// texts change, objects and the behaviour's references to them stay; nodes new to the file are
// built, nodes gone from it are left as they are).
#pragma once

#include <memory>  // std::shared_ptr
#include <string_view>

#include "platform/runtime/Math.h"

namespace velmora {
class GameObject;
class Transform;
}  // namespace velmora

namespace velmora::ui {

struct Sprite;
struct ViewDescription;
struct ViewNode;

class ViewBuilder {
public:
    // The root of the description under `parent` (nullptr: a root of the active scene; a canvas
    // root keeps its own layout under a parent). Whatever the description holds, a tree is built:
    // an unknown colour, sprite or size token is logged with the screen's name and left as the
    // widget's own.
    static GameObject& Build(const ViewDescription& description, Transform* parent);
    static void Reapply(const ViewDescription& description, GameObject& root);
    // The root's children built, and applied again, under an object made elsewhere (a screen the
    // screen manager made); the root node only names that object, its own fields are not applied.
    static void BuildInto(const ViewDescription& description, GameObject& object);
    static void ReapplyInto(const ViewDescription& description, GameObject& object);

    // In a language that reads right to left (LocalizationService::IsCurrentLanguageRightToLeft)
    // a tree is built mirrored: anchors, pivots and offsets left for right, rotations reversed,
    // texts and layouts aligned to the other side, rows placed last to first, horizontal fills
    // and sliders running from the right; a node with "mirror": false keeps its subtree as
    // described, and the texts of terms read from the right (LocalizationService::FixRTL).

    // Sets again, in the current language, every text of the tree whose node names a term, and
    // mirrors the tree, or mirrors it back, when the language reads the other way.
    static void Retranslate(const ViewDescription& description, GameObject& root);
    static void RetranslateInto(const ViewDescription& description, GameObject& object);

    // The theme's palette colour by name, or a "#RRGGBB[AA]" literal; false when neither.
    static bool ResolveColour(std::string_view token, Color& out);
    // A type scale step by name ("caption", "body", "title", "heading", "display"); 0 when unknown.
    static int ResolveFontSize(std::string_view token);
    // "panel", "glow", "icon:<Icon>" or a resource under "UI/Sprites/<name>"; null when none.
    static std::shared_ptr<const Sprite> ResolveSprite(std::string_view token);
    // Whether "icon:<Icon>" names one of UiTheme's icons (the other tokens are checked at build).
    static bool IsKnownIcon(std::string_view token);
};

}  // namespace velmora::ui
