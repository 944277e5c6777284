// ViewBuilder: widget trees from descriptions. Widgets come from UiFactory so a described button
// looks and behaves as a hand-built one; the node's fields are then applied over the widget's
// own defaults, a field left unset keeping them.
#include "platform/ui/ViewBuilder.h"

#include <algorithm>  // std::find_if
#include <array>
#include <charconv>  // std::from_chars
#include <string>
#include <utility>  // std::pair, std::swap
#include <vector>

#include "platform/localization/LocalizationService.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Transform.h"
#include "platform/text/TextCase.h"  // velmora::ToUpper
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DrawnSprites.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/ViewDescription.h"

namespace velmora::ui {

namespace {

using Icon = UiTheme::Icon;

constexpr std::array<std::pair<std::string_view, Icon>, 10> ICONS{{
    {"RoundedRect", Icon::RoundedRect},
    {"Circle", Icon::Circle},
    {"BackArrow", Icon::BackArrow},
    {"Close", Icon::Close},
    {"Check", Icon::Check},
    {"Gear", Icon::Gear},
    {"Lock", Icon::Lock},
    {"Coin", Icon::Coin},
    {"Star", Icon::Star},
    {"Play", Icon::Play},
}};

constexpr std::string_view ICON_PREFIX = "icon:";

bool FindIcon(std::string_view token, Icon& out) {
    if (!token.starts_with(ICON_PREFIX)) {
        return false;
    }
    token.remove_prefix(ICON_PREFIX.size());
    for (const auto& [name, icon] : ICONS) {
        if (name == token) {
            out = icon;
            return true;
        }
    }
    return false;
}

bool ParseHex(std::string_view digits, float& out) {
    unsigned value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        return false;
    }
    out = static_cast<float>(value) / 255.0F;
    return true;
}

// On the object a description was built on: whether its tree reads right to left now, so a
// language change mirrors it once, and back once.
class MirroredView final : public Component {
public:
    bool mirrored = false;
};

bool ReadsRightToLeft() {
    return LocalizationService::Instance().IsCurrentLanguageRightToLeft();
}

TextAnchor MirroredAnchor(TextAnchor anchor) {
    const int column = static_cast<int>(anchor) % 3;
    return static_cast<TextAnchor>(static_cast<int>(anchor) - column + (2 - column));
}

// One object left for right. Applied twice it gives the object back as it was.
void MirrorObject(GameObject& object) {
    if (auto* rect = object.GetComponent<RectTransform>();
        rect != nullptr && object.GetComponent<Canvas>() == nullptr) {
        const Vector2 min = rect->anchorMin();
        const Vector2 max = rect->anchorMax();
        rect->SetAnchors({1.0F - max.x, min.y}, {1.0F - min.x, max.y});
        rect->SetPivot({1.0F - rect->pivot().x, rect->pivot().y});
        rect->SetAnchoredPosition({-rect->anchoredPosition().x, rect->anchoredPosition().y});
    }
    if (const Vector3 angles = object.transform().localEulerAngles(); angles.z != 0.0F) {
        object.transform().SetLocalEulerAngles({angles.x, angles.y, -angles.z});
    }
    if (auto* text = object.GetComponent<Text>()) {
        text->SetAlignment(MirroredAnchor(text->alignment()));
    }
    if (auto* image = object.GetComponent<Image>()) {
        if (image->fillOrigin() == Image::FillOrigin::Left) {
            image->SetFillOrigin(Image::FillOrigin::Right);
        } else if (image->fillOrigin() == Image::FillOrigin::Right) {
            image->SetFillOrigin(Image::FillOrigin::Left);
        }
        if (image->fillMethod() == Image::FillMethod::Radial360) {
            image->SetFillClockwise(!image->fillClockwise());
        }
    }
    if (auto* group = object.GetComponent<HorizontalOrVerticalLayoutGroup>()) {
        group->childAlignment = MirroredAnchor(group->childAlignment);
        std::swap(group->padding.left, group->padding.right);
        if (dynamic_cast<HorizontalLayoutGroup*>(group) != nullptr) {
            group->reverseArrangement = !group->reverseArrangement;
        }
    }
    // After its parts: the slider places its fill and handle for its direction.
    if (auto* slider = object.GetComponent<Slider>()) {
        using Direction = Slider::Direction;
        if (slider->direction() == Direction::LeftToRight) {
            slider->SetDirection(Direction::RightToLeft);
        } else if (slider->direction() == Direction::RightToLeft) {
            slider->SetDirection(Direction::LeftToRight);
        }
    }
}

// The parts a widget made itself, and theirs.
void MirrorParts(GameObject& object, const ViewNode& node) {
    const Transform& transform = object.transform();
    for (int index = 0; index < transform.childCount(); ++index) {
        GameObject& child = transform.GetChild(index)->gameObject();
        const bool described = std::any_of(
            node.children.begin(), node.children.end(),
            [&child](const ViewNode& described) { return described.name == child.name; });
        if (!described) {
            MirrorParts(child, ViewNode{});
            MirrorObject(child);
        }
    }
}

// One build or reapply: the screen's name for messages.
class Applier {
public:
    explicit Applier(std::string_view screen) : screen_(screen) {}

    // The tree of `node` on `object`, left for right; nodes that opt out are left as they are.
    // What the behaviour added under a plain rect (rows of a list) is its own to place; a
    // widget's own parts (a toggle's box and label, a slider's fill) go with the widget, except
    // a scroll view's, whose content is the behaviour's.
    void Mirror(const ViewNode& node, GameObject& object) {
        if (!node.mirror) {
            return;
        }
        for (const ViewNode& child : node.children) {
            for (GameObject* existing : Children(object, child.name)) {
                Mirror(child, *existing);
            }
        }
        using Kind = ViewNode::Kind;
        const bool widget = node.kind == Kind::Button || node.kind == Kind::Toggle ||
                            node.kind == Kind::Slider || node.kind == Kind::Input ||
                            node.kind == Kind::Dropdown;
        if (widget && node.standard) {
            MirrorParts(object, node);
        }
        MirrorObject(object);
    }

    // Mirrors the tree built on `object` from `node` unless it reads that way already (`into`:
    // `object` was made elsewhere, only its children are the description's).
    void SetMirrored(const ViewNode& node, GameObject& object, bool into, bool mirrored) {
        auto* state = object.GetComponent<MirroredView>();
        if ((state != nullptr ? state->mirrored : false) == mirrored) {
            return;
        }
        Ensure<MirroredView>(object).mirrored = mirrored;
        if (!into) {
            Mirror(node, object);
        } else if (node.mirror) {
            for (const ViewNode& child : node.children) {
                for (GameObject* existing : Children(object, child.name)) {
                    Mirror(child, *existing);
                }
            }
        }
    }

    GameObject& Create(const ViewNode& node, Transform* parent) {
        GameObject& object = CreateWidget(node, parent);
        Apply(node, object, true);
        CreateChildren(node, object);
        return object;
    }

    // The node's children under `object`, and the parts they link.
    void CreateChildren(const ViewNode& node, GameObject& object) {
        // What the widget made itself (a button's label) before the description's children.
        const std::vector<GameObject*> parts = Children(object, "");
        for (const ViewNode& child : node.children) {
            const auto part = std::find_if(parts.begin(), parts.end(), [&child](GameObject* p) {
                return p->name == child.name;
            });
            if (part != parts.end()) {
                Reapply(child, **part);
                (*part)->SetActive(child.active);
                continue;
            }
            for (int copy = 0; copy < child.repeat; ++copy) {
                GameObject& built = Create(Repeated(child, copy), &object.transform());
                built.SetActive(child.active);
            }
        }
        LinkParts(node, object);
    }

    void Reapply(const ViewNode& node, GameObject& object) {
        Apply(node, object, node.placed);
        ReapplyChildren(node, object);
    }

    void ReapplyChildren(const ViewNode& node, GameObject& object) {
        for (const ViewNode& child : node.children) {
            const std::vector<GameObject*> existing = Children(object, child.name);
            for (int copy = 0; copy < child.repeat; ++copy) {
                const ViewNode placed = Repeated(child, copy);
                if (static_cast<std::size_t>(copy) < existing.size()) {
                    Reapply(placed, *existing[static_cast<std::size_t>(copy)]);
                } else {
                    Create(placed, &object.transform());
                }
            }
        }
    }

    // Only the texts of the nodes that name a term, in the current language: nothing else the
    // behaviour may have changed since the build is touched.
    void Retranslate(const ViewNode& node, GameObject& object) {
        if (!node.term.empty()) {
            if (Text* label = LabelOf(node, object)) {
                label->SetText(Label(node));
            }
        }
        RetranslateChildren(node, object);
    }

    void RetranslateChildren(const ViewNode& node, GameObject& object) {
        for (const ViewNode& child : node.children) {
            for (GameObject* existing : Children(object, child.name)) {
                Retranslate(child, *existing);
            }
        }
    }

private:
    // The direct children of `object` named `name` (every one when empty), in order.
    static std::vector<GameObject*> Children(GameObject& object, std::string_view name) {
        std::vector<GameObject*> found;
        const Transform& transform = object.transform();
        for (int index = 0; index < transform.childCount(); ++index) {
            GameObject& child = transform.GetChild(index)->gameObject();
            if (name.empty() || child.name == name) {
                found.push_back(&child);
            }
        }
        return found;
    }

    // The `copy`-th of a repeated node, `copy` steps on from the first.
    static ViewNode Repeated(const ViewNode& node, int copy) {
        if (copy == 0) {
            return node;
        }
        ViewNode placed = node;
        placed.offset = node.offset + node.step * static_cast<float>(copy);
        return placed;
    }

    // The object's component of type T, added when it has none (a reload adds no second one).
    template <typename T>
    static T& Ensure(GameObject& object) {
        T* component = object.GetComponent<T>();
        return component != nullptr ? *component : object.AddComponent<T>();
    }

    static GameObject* DirectChild(GameObject& object, std::string_view name) {
        Transform* child = object.transform().Find(name);
        return child != nullptr ? &child->gameObject() : nullptr;
    }

    GameObject& CreateWidget(const ViewNode& node, Transform* parent) {
        using Kind = ViewNode::Kind;
        if (node.kind == Kind::Canvas && node.overrideSorting && parent != nullptr) {
            RectTransform& rect = UiFactory::CreateRect(node.name, *parent);
            rect.Stretch();
            auto& canvas = rect.gameObject().AddComponent<Canvas>();
            canvas.overrideSorting = true;
            return rect.gameObject();
        }
        if (node.kind == Kind::Canvas) {
            Canvas& canvas = UiFactory::CreateCanvas(node.name, node.sortingOrder);
            if (parent != nullptr) {
                canvas.transform().SetParent(parent, false);
            }
            return canvas.gameObject();
        }
        if (parent == nullptr) {
            // Only a canvas draws as a root; any other root is a bare rect to hang children from.
            GameObject& root = GameObject::Create(node.name);
            root.AddComponent<RectTransform>();
            return root;
        }
        Transform* under = parent;
        const std::string label = Label(node);
        switch (node.kind) {
            case Kind::Image: {
                Image& image = UiFactory::CreateImage(node.name, *under, Color::White);
                image.raycastTarget = false;
                return image.gameObject();
            }
            case Kind::Panel: {
                Image& panel =
                    UiFactory::CreatePanel(node.name, *under, UiTheme::palette().surface);
                panel.raycastTarget = false;
                return panel.gameObject();
            }
            case Kind::Text:
                return UiFactory::CreateText(node.name, *under, label, UiTheme::type().body)
                    .gameObject();
            case Kind::Button:
                if (node.standard) {
                    return UiFactory::CreateButton(node.name, *under, label).gameObject();
                }
                return Bare<Button>(node, *under);
            case Kind::Toggle:
                if (node.standard) {
                    return UiFactory::CreateToggle(node.name, *under, label).gameObject();
                }
                return Bare<Toggle>(node, *under);
            case Kind::Slider:
                if (node.standard) {
                    return UiFactory::CreateSlider(node.name, *under).gameObject();
                }
                return Bare<Slider>(node, *under);
            case Kind::Input:
                return UiFactory::CreateInputField(node.name, *under, label).gameObject();
            case Kind::Dropdown:
                return UiFactory::CreateDropdown(node.name, *under, {}).gameObject();
            case Kind::Scroll:
                return UiFactory::CreateScrollView(node.name, *under).gameObject();
            case Kind::Rect:
            case Kind::Canvas:
                break;
        }
        return UiFactory::CreateRect(node.name, *under).gameObject();
    }

    // The component alone on a rect, or on a picture when the node gives it a colour or sprite.
    template <typename T>
    static GameObject& Bare(const ViewNode& node, Transform& parent) {
        GameObject& object = UiFactory::CreateRect(node.name, parent).gameObject();
        if (!node.colour.empty() || !node.sprite.empty()) {
            object.AddComponent<Image>();
        }
        object.AddComponent<T>();
        return object;
    }

    std::string Label(const ViewNode& node) const {
        std::string label = node.term.empty()
                                ? node.text
                                : LocalizationService::Instance().GetTranslation(node.term);
        label = (node.upper ? ToUpper(label) : label) + node.suffix;
        return !node.term.empty() && ReadsRightToLeft() ? LocalizationService::FixRTL(label)
                                                        : label;
    }

    // The text a node's term or text goes to: its own, or its widget's label.
    static Text* LabelOf(const ViewNode& node, GameObject& object) {
        if (auto* text = object.GetComponent<Text>()) {
            return text;
        }
        const std::string_view part = node.kind == ViewNode::Kind::Toggle   ? "Label"
                                      : node.kind == ViewNode::Kind::Input  ? "Placeholder"
                                      : node.kind == ViewNode::Kind::Button ? "Text"
                                                                            : "";
        if (part.empty()) {
            return nullptr;
        }
        GameObject* child = DirectChild(object, part);
        return child != nullptr ? child->GetComponent<Text>() : nullptr;
    }

    // `place`: set the anchors, pivot and offset too (a new node, or one whose description places
    // it).
    void Apply(const ViewNode& node, GameObject& object, bool place) {
        if (auto* rect = object.GetComponent<RectTransform>();
            rect != nullptr && node.kind != ViewNode::Kind::Canvas) {
            if (place) {
                rect->SetAnchors(node.anchorMin, node.anchorMax);
                rect->SetPivot(node.pivot);
                rect->SetAnchoredPosition(node.offset);
            }
            if (node.size) {
                rect->SetSizeDelta(*node.size);
            }
        }
        if (node.rotation != 0.0F) {
            object.transform().SetLocalEulerAngles({0.0F, 0.0F, node.rotation});
        }
        if (node.canvasGroup) {
            Ensure<CanvasGroup>(object);
        }
        if (node.kind == ViewNode::Kind::Canvas) {
            object.GetComponent<Canvas>()->SetSortingOrder(node.sortingOrder);
        }
        ApplyGraphic(node, object);
        if (Text* label = LabelOf(node, object)) {
            ApplyText(node, *label);
        }
        if (node.interactable) {
            if (auto* selectable = object.GetComponent<Selectable>()) {
                selectable->SetInteractable(*node.interactable);
            }
        }
        ApplyLayout(node, object);
    }

    static void ApplyLayout(const ViewNode& node, GameObject& object) {
        if (node.preferredSize) {
            auto& element = Ensure<LayoutElement>(object);
            element.SetPreferredWidth(node.preferredSize->x);
            element.SetPreferredHeight(node.preferredSize->y);
        }
        if (node.layout == ViewNode::Layout::None) {
            return;
        }
        HorizontalOrVerticalLayoutGroup* group =
            node.layout == ViewNode::Layout::Horizontal
                ? static_cast<HorizontalOrVerticalLayoutGroup*>(
                      &Ensure<HorizontalLayoutGroup>(object))
                : &Ensure<VerticalLayoutGroup>(object);
        group->spacing = node.spacing;
        group->childAlignment = node.childAlignment.value_or(TextAnchor::UpperLeft);
        group->childControlWidth = false;
        group->childControlHeight = false;
        group->childForceExpandWidth = false;
        group->childForceExpandHeight = false;
    }

    void ApplyGraphic(const ViewNode& node, GameObject& object) {
        auto* graphic = object.GetComponent<Graphic>();
        if (graphic == nullptr) {
            return;
        }
        if (!node.colour.empty()) {
            Colour(node.colour, node.alpha, *graphic);
        }
        if (node.raycast) {
            graphic->raycastTarget = *node.raycast;
        }
        auto* image = dynamic_cast<Image*>(graphic);
        if (image == nullptr) {
            return;
        }
        if (!node.sprite.empty()) {
            if (auto sprite = ViewBuilder::ResolveSprite(node.sprite)) {
                image->SetSprite(std::move(sprite));
                if (node.sprite == "panel") {
                    image->SetType(Image::Type::Sliced);
                }
            } else {
                Log::Error("[ViewBuilder] " + screen_ + ": " + object.name +
                           " names an unknown sprite \"" + node.sprite + "\"");
            }
        }
        switch (node.imageType) {
            case ViewNode::ImageType::Simple:
                image->SetType(Image::Type::Simple);
                break;
            case ViewNode::ImageType::Sliced:
                image->SetType(Image::Type::Sliced);
                break;
            case ViewNode::ImageType::Filled:
                image->SetType(Image::Type::Filled);
                break;
            case ViewNode::ImageType::Default:
                break;
        }
        switch (node.fillMethod) {
            case ViewNode::FillMethod::Horizontal:
                image->SetFillMethod(Image::FillMethod::Horizontal);
                break;
            case ViewNode::FillMethod::Vertical:
                image->SetFillMethod(Image::FillMethod::Vertical);
                break;
            case ViewNode::FillMethod::Radial360:
                image->SetFillMethod(Image::FillMethod::Radial360);
                break;
            case ViewNode::FillMethod::Default:
                break;
        }
        if (node.fillAmount) {
            image->SetFillAmount(*node.fillAmount);
        }
        constexpr std::array<std::pair<ViewNode::FillOrigin, Image::FillOrigin>, 4> ORIGINS{{
            {ViewNode::FillOrigin::Left, Image::FillOrigin::Left},
            {ViewNode::FillOrigin::Right, Image::FillOrigin::Right},
            {ViewNode::FillOrigin::Bottom, Image::FillOrigin::Bottom},
            {ViewNode::FillOrigin::Top, Image::FillOrigin::Top},
        }};
        for (const auto& [described, origin] : ORIGINS) {
            if (node.fillOrigin == described) {
                image->SetFillOrigin(origin);
            }
        }
        if (node.preserveAspect) {
            image->SetPreserveAspect(true);
        }
    }

    void ApplyText(const ViewNode& node, Text& text) {
        if (!node.term.empty() || !node.text.empty()) {
            text.SetText(Label(node));
        }
        const int size = FontSize({node.fontSizeToken, node.fontSize}, node);
        if (size > 0) {
            text.SetFontSize(size);
        }
        if (node.fitMin && node.fitMax) {
            text.SetResizeTextForBestFit(true);
            text.SetResizeTextMinSize(FontSize(*node.fitMin, node));
            text.SetResizeTextMaxSize(FontSize(*node.fitMax, node));
        }
        if (node.bold) {
            text.SetFontStyle(Text::FontStyle::Bold);
        }
        if (node.alignment) {
            text.SetAlignment(*node.alignment);
        }
        if (node.overflow != ViewNode::Overflow::Default) {
            text.SetHorizontalOverflow(node.overflow == ViewNode::Overflow::Wrap
                                           ? Text::HorizontalWrapMode::Wrap
                                           : Text::HorizontalWrapMode::Overflow);
        }
        if (!node.textColour.empty()) {
            Colour(node.textColour, std::nullopt, text);
        }
    }

    // The size in units; 0 (logged) for an unknown step.
    int FontSize(const ViewNode::FontSize& size, const ViewNode& node) const {
        if (size.token.empty()) {
            return size.units;
        }
        const int units = ViewBuilder::ResolveFontSize(size.token);
        if (units == 0) {
            Log::Error("[ViewBuilder] " + screen_ + ": " + node.name +
                       " names an unknown font size \"" + size.token + "\"");
        }
        return units;
    }

    void Colour(const std::string& token, std::optional<float> alpha, Graphic& graphic) {
        Color colour;
        if (!ViewBuilder::ResolveColour(token, colour)) {
            Log::Error("[ViewBuilder] " + screen_ + ": " + graphic.gameObject().name +
                       " names an unknown colour \"" + token + "\"");
            return;
        }
        if (alpha) {
            colour.a = *alpha;
        }
        graphic.SetColor(colour);
    }

    // Widgets built bare take their parts from the children, by name.
    static void LinkParts(const ViewNode& node, GameObject& object) {
        if (node.standard) {
            return;
        }
        const auto rectAt = [&object](const std::string& path) -> RectTransform* {
            Transform* at = object.transform().Find(path);
            return at != nullptr ? at->gameObject().GetComponent<RectTransform>() : nullptr;
        };
        if (auto* slider = object.GetComponent<Slider>()) {
            if (!node.fillPath.empty()) {
                slider->SetFillRect(rectAt(node.fillPath));
            }
            if (!node.handlePath.empty()) {
                slider->SetHandleRect(rectAt(node.handlePath));
            }
        }
        auto* selectable = object.GetComponent<Selectable>();
        auto* graphic = object.GetComponent<Graphic>();
        if (selectable != nullptr && graphic != nullptr) {
            selectable->SetTargetGraphic(graphic);
        }
    }

    std::string screen_;
};

}  // namespace

GameObject& ViewBuilder::Build(const ViewDescription& description, Transform* parent) {
    Applier applier(description.name);
    GameObject& root = applier.Create(description.root, parent);
    applier.SetMirrored(description.root, root, false, ReadsRightToLeft());
    root.SetActive(description.root.active);
    return root;
}

// The file places its nodes left to right: the tree goes back to that, takes the file, and is
// mirrored again when the language asks for it.
void ViewBuilder::Reapply(const ViewDescription& description, GameObject& root) {
    Applier applier(description.name);
    applier.SetMirrored(description.root, root, false, false);
    applier.Reapply(description.root, root);
    applier.SetMirrored(description.root, root, false, ReadsRightToLeft());
}

void ViewBuilder::BuildInto(const ViewDescription& description, GameObject& object) {
    Applier applier(description.name);
    applier.CreateChildren(description.root, object);
    applier.SetMirrored(description.root, object, true, ReadsRightToLeft());
}

void ViewBuilder::ReapplyInto(const ViewDescription& description, GameObject& object) {
    Applier applier(description.name);
    applier.SetMirrored(description.root, object, true, false);
    applier.ReapplyChildren(description.root, object);
    applier.SetMirrored(description.root, object, true, ReadsRightToLeft());
}

void ViewBuilder::Retranslate(const ViewDescription& description, GameObject& root) {
    Applier applier(description.name);
    applier.Retranslate(description.root, root);
    applier.SetMirrored(description.root, root, false, ReadsRightToLeft());
}

void ViewBuilder::RetranslateInto(const ViewDescription& description, GameObject& object) {
    Applier applier(description.name);
    applier.RetranslateChildren(description.root, object);
    applier.SetMirrored(description.root, object, true, ReadsRightToLeft());
}

bool ViewBuilder::ResolveColour(std::string_view token, Color& out) {
    const UiTheme::Palette& palette = UiTheme::palette();
    const std::array<std::pair<std::string_view, const Color*>, 12> named{{
        {"background", &palette.background},
        {"surface", &palette.surface},
        {"surfaceRaised", &palette.surfaceRaised},
        {"accent", &palette.accent},
        {"success", &palette.success},
        {"warning", &palette.warning},
        {"danger", &palette.danger},
        {"text", &palette.text},
        {"textMuted", &palette.textMuted},
        {"textOnAccent", &palette.textOnAccent},
        {"overlay", &palette.overlay},
        {"white", &Color::White},
    }};
    for (const auto& [name, colour] : named) {
        if (name == token) {
            out = *colour;
            return true;
        }
    }
    if (token.starts_with('#') && (token.size() == 7 || token.size() == 9)) {
        Color parsed{0.0F, 0.0F, 0.0F, 1.0F};
        const bool ok = ParseHex(token.substr(1, 2), parsed.r) &&
                        ParseHex(token.substr(3, 2), parsed.g) &&
                        ParseHex(token.substr(5, 2), parsed.b) &&
                        (token.size() == 7 || ParseHex(token.substr(7, 2), parsed.a));
        if (ok) {
            out = parsed;
        }
        return ok;
    }
    return false;
}

int ViewBuilder::ResolveFontSize(std::string_view token) {
    const UiTheme::TypeScale& type = UiTheme::type();
    const std::array<std::pair<std::string_view, int>, 5> steps{{
        {"caption", type.caption},
        {"body", type.body},
        {"title", type.title},
        {"heading", type.heading},
        {"display", type.display},
    }};
    for (const auto& [name, size] : steps) {
        if (name == token) {
            return size;
        }
    }
    return 0;
}

std::shared_ptr<const Sprite> ViewBuilder::ResolveSprite(std::string_view token) {
    if (token == "panel") {
        return UiTheme::PanelSprite();
    }
    if (token == "glow") {
        return DrawnSprites::SoftGlow();
    }
    if (Icon icon{}; FindIcon(token, icon)) {
        return UiTheme::IconSprite(icon);
    }
    const std::string path = "UI/Sprites/" + std::string(token);
    return Resources::Has(path) ? Resources::Load<Sprite>(path) : nullptr;
}

bool ViewBuilder::IsKnownIcon(std::string_view token) {
    Icon icon{};
    return FindIcon(token, icon);
}

}  // namespace velmora::ui
