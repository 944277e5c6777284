// ViewDescription: the JSON reader of screen descriptions. Unknown keys and values of the wrong
// type are errors naming the node's path, so a typo in a file is found when it is read, not when
// the screen looks wrong.
#include "platform/ui/ViewDescription.h"

#include <array>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>  // std::pair

namespace velmora::ui {

namespace {

using nlohmann::json;

constexpr std::array<std::pair<std::string_view, ViewNode::Kind>, 11> KINDS{{
    {"rect", ViewNode::Kind::Rect},
    {"canvas", ViewNode::Kind::Canvas},
    {"image", ViewNode::Kind::Image},
    {"panel", ViewNode::Kind::Panel},
    {"text", ViewNode::Kind::Text},
    {"button", ViewNode::Kind::Button},
    {"toggle", ViewNode::Kind::Toggle},
    {"slider", ViewNode::Kind::Slider},
    {"input", ViewNode::Kind::Input},
    {"dropdown", ViewNode::Kind::Dropdown},
    {"scroll", ViewNode::Kind::Scroll},
}};

constexpr std::array<std::pair<std::string_view, TextAnchor>, 9> ANCHORS{{
    {"UpperLeft", TextAnchor::UpperLeft},
    {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},
    {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter},
    {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},
    {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight},
}};

constexpr std::array<std::pair<std::string_view, ViewNode::ImageType>, 3> IMAGE_TYPES{{
    {"simple", ViewNode::ImageType::Simple},
    {"sliced", ViewNode::ImageType::Sliced},
    {"filled", ViewNode::ImageType::Filled},
}};

constexpr std::array<std::pair<std::string_view, ViewNode::FillMethod>, 3> FILL_METHODS{{
    {"horizontal", ViewNode::FillMethod::Horizontal},
    {"vertical", ViewNode::FillMethod::Vertical},
    {"radial360", ViewNode::FillMethod::Radial360},
}};

constexpr std::array<std::pair<std::string_view, ViewNode::FillOrigin>, 4> FILL_ORIGINS{{
    {"left", ViewNode::FillOrigin::Left},
    {"right", ViewNode::FillOrigin::Right},
    {"bottom", ViewNode::FillOrigin::Bottom},
    {"top", ViewNode::FillOrigin::Top},
}};

const std::set<std::string, std::less<>> NODE_KEYS{
    "name",        "kind",          "anchor",     "anchorMin",  "anchorMax",
    "stretch",     "pivot",         "offset",     "size",       "rotation",
    "colour",      "alpha",         "sprite",     "imageType",  "preserveAspect",
    "raycast",     "term",          "text",       "upper",      "suffix",
    "fontSize",    "bold",          "align",      "overflow",   "sortingOrder",
    "canvasGroup", "interactable",  "standard",   "fill",       "handle",
    "children",    "textColour",    "fillMethod", "fillAmount", "overrideSorting",
    "active",      "repeat",        "step",       "layout",     "spacing",
    "childAlign",  "preferredSize", "fillOrigin", "fit",        "mirror",
    "directional",
};

// Thrown inside the reader only, caught at its door.
struct NodeError {
    std::string message;
};

template <typename Table, typename Value>
bool Lookup(const Table& table, std::string_view key, Value& out) {
    for (const auto& [name, value] : table) {
        if (name == key) {
            out = value;
            return true;
        }
    }
    return false;
}

Vector2 ReadPair(const json& value, const std::string& path, std::string_view key) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        throw NodeError{path + ": \"" + std::string(key) + "\" wants [x, y]"};
    }
    return {value[0].get<float>(), value[1].get<float>()};
}

std::string ReadString(const json& value, const std::string& path, std::string_view key) {
    if (!value.is_string()) {
        throw NodeError{path + ": \"" + std::string(key) + "\" wants a text"};
    }
    return value.get<std::string>();
}

bool ReadBool(const json& value, const std::string& path, std::string_view key) {
    if (!value.is_boolean()) {
        throw NodeError{path + ": \"" + std::string(key) + "\" wants true or false"};
    }
    return value.get<bool>();
}

float ReadNumber(const json& value, const std::string& path, std::string_view key) {
    if (!value.is_number()) {
        throw NodeError{path + ": \"" + std::string(key) + "\" wants a number"};
    }
    return value.get<float>();
}

// A word of `table`; any other is an error naming `what` it should have been.
template <typename Table, typename Value>
void ReadChoice(const json& value, const std::string& path, std::string_view key,
                const Table& table, std::string_view what, Value& out) {
    const std::string word = ReadString(value, path, key);
    if (!Lookup(table, word, out)) {
        throw NodeError{path + ": unknown " + std::string(what) + " \"" + word + "\""};
    }
}

// A type scale step by name or a size in units.
ViewNode::FontSize ReadFontSize(const json& value, const std::string& path, std::string_view key) {
    if (value.is_string()) {
        return {value.get<std::string>(), 0};
    }
    return {"", static_cast<int>(ReadNumber(value, path, key))};
}

// A key that is one of two words.
template <typename Value>
Value ReadEither(const json& value, const std::string& path, std::string_view key,
                 std::pair<std::string_view, Value> first,
                 std::pair<std::string_view, Value> second) {
    const std::string word = ReadString(value, path, key);
    if (word != first.first && word != second.first) {
        throw NodeError{path + ": \"" + std::string(key) + "\" is \"" + std::string(first.first) +
                        "\" or \"" + std::string(second.first) + "\""};
    }
    return word == first.first ? first.second : second.second;
}

// Covers the parent, this many units in from each edge (true: none).
void ReadStretch(const json& value, const std::string& path, ViewNode& node) {
    const float inset = value.is_boolean() ? 0.0F : ReadNumber(value, path, "stretch");
    node.anchorMin = Vector2::Zero;
    node.anchorMax = Vector2::One;
    node.offset = Vector2::Zero;
    node.size = Vector2{-2.0F * inset, -2.0F * inset};
}

ViewNode ReadNode(const json& object, const std::string& parentPath) {
    if (!object.is_object()) {
        throw NodeError{parentPath + ": a node must be an object"};
    }
    ViewNode node;
    const auto name = object.find("name");
    if (name == object.end() || !name->is_string() || name->get<std::string>().empty()) {
        throw NodeError{parentPath + ": a node without a \"name\""};
    }
    node.name = name->get<std::string>();
    const std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
    // Keys are read in name order; a stretch goes first, so an offset or size beside it refines it.
    if (const auto stretch = object.find("stretch"); stretch != object.end()) {
        ReadStretch(*stretch, path, node);
        node.placed = true;
    }
    for (const auto& [key, value] : object.items()) {
        if (!NODE_KEYS.contains(key)) {
            throw NodeError{path + ": unknown key \"" + key + "\""};
        }
        if (key == "stretch") {
            continue;
        }
        if (key == "kind") {
            if (!Lookup(KINDS, ReadString(value, path, key), node.kind)) {
                throw NodeError{path + ": unknown kind \"" + value.get<std::string>() + "\""};
            }
        } else if (key == "anchor") {
            node.anchorMin = node.anchorMax = ReadPair(value, path, key);
            node.placed = true;
        } else if (key == "anchorMin") {
            node.anchorMin = ReadPair(value, path, key);
            node.placed = true;
        } else if (key == "anchorMax") {
            node.anchorMax = ReadPair(value, path, key);
            node.placed = true;
        } else if (key == "pivot") {
            node.pivot = ReadPair(value, path, key);
            node.placed = true;
        } else if (key == "offset") {
            node.offset = ReadPair(value, path, key);
            node.placed = true;
        } else if (key == "size") {
            node.size = ReadPair(value, path, key);
        } else if (key == "rotation") {
            node.rotation = ReadNumber(value, path, key);
        } else if (key == "colour") {
            node.colour = ReadString(value, path, key);
        } else if (key == "textColour") {
            node.textColour = ReadString(value, path, key);
        } else if (key == "alpha") {
            node.alpha = ReadNumber(value, path, key);
        } else if (key == "sprite") {
            node.sprite = ReadString(value, path, key);
        } else if (key == "imageType") {
            ReadChoice(value, path, key, IMAGE_TYPES, "image type", node.imageType);
        } else if (key == "fillMethod") {
            ReadChoice(value, path, key, FILL_METHODS, "fill method", node.fillMethod);
        } else if (key == "fillOrigin") {
            ReadChoice(value, path, key, FILL_ORIGINS, "fill origin", node.fillOrigin);
        } else if (key == "fit") {
            if (!value.is_array() || value.size() != 2) {
                throw NodeError{path + ": \"fit\" wants [smallest, largest] font sizes"};
            }
            node.fitMin = ReadFontSize(value[0], path, key);
            node.fitMax = ReadFontSize(value[1], path, key);
        } else if (key == "fillAmount") {
            node.fillAmount = ReadNumber(value, path, key);
        } else if (key == "overrideSorting") {
            node.overrideSorting = ReadBool(value, path, key);
        } else if (key == "preserveAspect") {
            node.preserveAspect = ReadBool(value, path, key);
        } else if (key == "raycast") {
            node.raycast = ReadBool(value, path, key);
        } else if (key == "term") {
            node.term = ReadString(value, path, key);
        } else if (key == "text") {
            node.text = ReadString(value, path, key);
        } else if (key == "upper") {
            node.upper = ReadBool(value, path, key);
        } else if (key == "fontSize") {
            const ViewNode::FontSize size = ReadFontSize(value, path, key);
            node.fontSizeToken = size.token;
            node.fontSize = size.units;
        } else if (key == "bold") {
            node.bold = ReadBool(value, path, key);
        } else if (key == "align" || key == "childAlign") {
            TextAnchor anchor{};
            if (!Lookup(ANCHORS, ReadString(value, path, key), anchor)) {
                throw NodeError{path + ": unknown alignment \"" + value.get<std::string>() + "\""};
            }
            (key == "align" ? node.alignment : node.childAlignment) = anchor;
        } else if (key == "suffix") {
            node.suffix = ReadString(value, path, key);
        } else if (key == "active") {
            node.active = ReadBool(value, path, key);
        } else if (key == "mirror") {
            node.mirror = ReadBool(value, path, key);
        } else if (key == "directional") {
            node.directional = ReadBool(value, path, key);
        } else if (key == "repeat") {
            const float count = ReadNumber(value, path, key);
            if (count < 1.0F || count > 1000.0F ||
                count != static_cast<float>(static_cast<int>(count))) {
                throw NodeError{path + ": \"repeat\" wants a whole number from 1 to 1000"};
            }
            node.repeat = static_cast<int>(count);
        } else if (key == "step") {
            node.step = ReadPair(value, path, key);
            node.placed = true;
        } else if (key == "layout") {
            node.layout = ReadEither<ViewNode::Layout>(value, path, key,
                                                       {"horizontal", ViewNode::Layout::Horizontal},
                                                       {"vertical", ViewNode::Layout::Vertical});
        } else if (key == "spacing") {
            node.spacing = ReadNumber(value, path, key);
        } else if (key == "preferredSize") {
            node.preferredSize = ReadPair(value, path, key);
        } else if (key == "overflow") {
            node.overflow =
                ReadEither<ViewNode::Overflow>(value, path, key, {"wrap", ViewNode::Overflow::Wrap},
                                               {"overflow", ViewNode::Overflow::Overflow});
        } else if (key == "sortingOrder") {
            node.sortingOrder = static_cast<int>(ReadNumber(value, path, key));
        } else if (key == "canvasGroup") {
            node.canvasGroup = ReadBool(value, path, key);
        } else if (key == "interactable") {
            node.interactable = ReadBool(value, path, key);
        } else if (key == "standard") {
            node.standard = ReadBool(value, path, key);
        } else if (key == "fill") {
            node.fillPath = ReadString(value, path, key);
        } else if (key == "handle") {
            node.handlePath = ReadString(value, path, key);
        } else if (key == "children") {
            if (!value.is_array()) {
                throw NodeError{path + ": \"children\" wants a list"};
            }
            for (const json& child : value) {
                node.children.push_back(ReadNode(child, path));
            }
        }
    }
    return node;
}

void Flatten(const ViewNode& node, const std::string& parentPath, std::vector<ViewNodeVisit>& out) {
    std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
    out.push_back({&node, path});
    for (const ViewNode& child : node.children) {
        Flatten(child, path, out);
    }
}

}  // namespace

ViewParseResult ParseViewDescription(std::string_view text, std::string_view fileName) {
    const std::string where(fileName);
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return {std::nullopt, where + ": not a JSON object"};
    }
    try {
        ViewDescription description;
        for (const auto& [key, value] : document.items()) {
            if (key != "screen" && key != "bindings" && key != "root") {
                throw NodeError{"unknown key \"" + key + "\""};
            }
        }
        const auto screen = document.find("screen");
        if (screen == document.end() || !screen->is_string()) {
            throw NodeError{"\"screen\" wants the screen's name"};
        }
        description.name = screen->get<std::string>();
        if (const auto bindings = document.find("bindings"); bindings != document.end()) {
            if (!bindings->is_array()) {
                throw NodeError{"\"bindings\" wants a list of widget names"};
            }
            for (const json& binding : *bindings) {
                description.bindings.push_back(ReadString(binding, "bindings", "bindings"));
            }
        }
        const auto root = document.find("root");
        if (root == document.end()) {
            throw NodeError{"no \"root\" node"};
        }
        description.root = ReadNode(*root, "");
        return {std::move(description), {}};
    } catch (const NodeError& error) {
        return {std::nullopt, where + ": " + error.message};
    }
}

std::vector<ViewNodeVisit> FlattenView(const ViewNode& root) {
    std::vector<ViewNodeVisit> out;
    Flatten(root, "", out);
    return out;
}

std::vector<ViewNodeVisit> FindInView(const ViewNode& root, std::string_view path) {
    std::vector<ViewNodeVisit> found;
    for (ViewNodeVisit& visit : FlattenView(root)) {
        const std::string_view full = visit.path;
        const bool whole = full == path || (full.size() > path.size() && full.ends_with(path) &&
                                            full[full.size() - path.size() - 1] == '/');
        if (whole) {
            found.push_back(std::move(visit));
        }
    }
    return found;
}

}  // namespace velmora::ui
