// Tiled JSON map reader: a checked walk over the parsed document; the first malformed field stops
// the read with a message naming where it is.
#include "platform/content/TiledMap.h"

#include <algorithm>  // std::max
#include <fstream>    // std::ifstream
#include <sstream>    // std::ostringstream
#include <stdexcept>
#include <system_error>  // std::error_code

#include <nlohmann/json.hpp>

namespace velmora {

namespace {

using Json = nlohmann::json;

// Far beyond any level the editor writes, and far below what would make a read slow or hungry.
constexpr std::uintmax_t MAX_FILE_BYTES = std::uintmax_t{16} << 20;
// Arrays and objects nested deeper than this are refused before the walk: group layers are read
// recursively and a class property's value is written out recursively, so a deep file would
// otherwise run the stack out. Maps the editor writes nest fewer than ten levels.
constexpr int MAX_NESTING = 64;

// The deepest nesting of arrays and objects in the JSON text, strings skipped.
int NestingDepth(std::string_view json) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Thrown inside the walk only; Parse turns it into a TiledMapError.
struct StructureFault : std::runtime_error {
    // Kept apart from the message so that Parse can pass on the category, BadStructure or
    // WrongVersion, unchanged.
    TiledMapError::Kind kind;
    StructureFault(TiledMapError::Kind faultKind, const std::string& what)
        : std::runtime_error(what), kind(faultKind) {}
};

// Being [[noreturn]], it lets callers use a value right after their check, as with the pointer
// tests in ReadProperties and ReadLayer.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw StructureFault(TiledMapError::Kind::BadStructure, where + ": " + what);
}

// Null means the key is absent. A key holding JSON null is still found, so it fails the type
// checks of the readers below and does not get the fallback. The pointer leads into the document
// and is valid only while that lives.
const Json* Member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The fallback covers a missing key only; a present value of the wrong type stops the read.
// Integers are accepted too, so both 32 and 32.5 pass.
double Number(const Json& object, const char* key, const std::string& where, double fallback) {
    const Json* value = Member(object, key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_number()) {
        Fail(where, std::string("\"") + key + "\" is not a number");
    }
    return value->get<double>();
}

// Stricter than Number: a value written as 32.0 is a floating-point number to the JSON library and
// is refused.
int Integer(const Json& object, const char* key, const std::string& where, int fallback) {
    const Json* value = Member(object, key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_number_integer()) {
        Fail(where, std::string("\"") + key + "\" is not an integer");
    }
    return value->get<int>();
}

// A missing key and an empty string both come back empty, so callers that need the text, such as
// ReadLayer for "type", test for empty.
std::string Text(const Json& object, const char* key, const std::string& where) {
    const Json* value = Member(object, key);
    if (value == nullptr) {
        return {};
    }
    if (!value->is_string()) {
        Fail(where, std::string("\"") + key + "\" is not a string");
    }
    return value->get<std::string>();
}

bool Flag(const Json& object, const char* key, const std::string& where, bool fallback) {
    const Json* value = Member(object, key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_boolean()) {
        Fail(where, std::string("\"") + key + "\" is not true or false");
    }
    return value->get<bool>();
}

// The declared type decides which alternative of the value is stored, and the typed getters later
// depend on that choice. A missing list gives no properties; an entry with a missing or mismatched
// value stops the whole read.
TiledProperties ReadProperties(const Json& owner, const std::string& where) {
    TiledProperties properties;
    const Json* list = Member(owner, "properties");
    if (list == nullptr) {
        return properties;
    }
    if (!list->is_array()) {
        Fail(where, "\"properties\" is not a list");
    }
    for (const Json& entry : *list) {
        if (!entry.is_object()) {
            Fail(where, "a property is not an object");
        }
        TiledProperty property;
        property.name = Text(entry, "name", where);
        // The name is read first so that later messages can point at the property, as in: object 7
        // property "order": is not an integer.
        const std::string at = where + " property \"" + property.name + "\"";
        property.type = Text(entry, "type", at);
        if (property.type.empty()) {
            property.type = "string";
        }
        const Json* value = Member(entry, "value");
        if (value == nullptr) {
            Fail(at, "has no value");
        }
        // An "object" property holds the id of another object, so it is stored as an integer and
        // can be read with GetInt.
        if (property.type == "int" || property.type == "object") {
            if (!value->is_number_integer()) {
                Fail(at, "is not an integer");
            }
            property.value = value->get<std::int64_t>();
        } else if (property.type == "float") {
            // Takes integers as well, since a whole number may be written without a decimal point;
            // the stored value is a double either way.
            if (!value->is_number()) {
                Fail(at, "is not a number");
            }
            property.value = value->get<double>();
        } else if (property.type == "bool") {
            if (!value->is_boolean()) {
                Fail(at, "is not true or false");
            }
            property.value = value->get<bool>();
        } else if (property.type == "class") {
            // A nested class value is kept as its JSON text, so GetString returns that text and a
            // caller has to parse it again to reach the members.
            property.value = value->dump();
        } else {
            // Every other type name lands here, including ones this reader does not know, and has
            // to carry a string.
            if (!value->is_string()) {
                Fail(at, "is not a string");
            }
            property.value = value->get<std::string>();
        }
        properties.items.push_back(std::move(property));
    }
    return properties;
}

// A point without "x" or "y" gets 0 for it. Coordinates are stored as read, with no offset or
// rotation applied.
std::vector<TiledPoint> ReadPoints(const Json& list, const std::string& where) {
    if (!list.is_array()) {
        Fail(where, "the point list is not a list");
    }
    std::vector<TiledPoint> points;
    for (const Json& entry : list) {
        if (!entry.is_object()) {
            Fail(where, "a point is not an object");
        }
        points.push_back({Number(entry, "x", where, 0.0), Number(entry, "y", where, 0.0)});
    }
    return points;
}

TiledObject ReadObject(const Json& json, const std::string& layerWhere) {
    if (!json.is_object()) {
        Fail(layerWhere, "an object is not an object");
    }
    TiledObject object;
    // Read under the layer's name because the object's own location text needs the id first;
    // without an id it reads "object 0".
    object.id = Integer(json, "id", layerWhere, 0);
    const std::string where = layerWhere + " object " + std::to_string(object.id);
    object.name = Text(json, "name", where);
    object.type = Text(json, "type", where);
    // Some Tiled files store the object's type under "class", so that key is tried when "type" is
    // missing or empty.
    if (object.type.empty()) {
        object.type = Text(json, "class", where);
    }
    object.x = Number(json, "x", where, 0.0);
    object.y = Number(json, "y", where, 0.0);
    object.width = Number(json, "width", where, 0.0);
    object.height = Number(json, "height", where, 0.0);
    object.rotation = Number(json, "rotation", where, 0.0);
    object.visible = Flag(json, "visible", where, true);
    object.point = Flag(json, "point", where, false);
    object.ellipse = Flag(json, "ellipse", where, false);
    if (const Json* polygon = Member(json, "polygon"); polygon != nullptr) {
        object.polygon = ReadPoints(*polygon, where);
    }
    if (const Json* polyline = Member(json, "polyline"); polyline != nullptr) {
        object.polyline = ReadPoints(*polyline, where);
    }
    object.properties = ReadProperties(json, where);
    return object;
}

// Reads a layer and, for a group, its children by recursion. Types other than "objectgroup" and
// "group" keep only their common fields, so tile data, for instance, is skipped without an error.
TiledLayer ReadLayer(const Json& json, const std::string& mapWhere) {
    if (!json.is_object()) {
        Fail(mapWhere, "a layer is not an object");
    }
    TiledLayer layer;
    layer.id = Integer(json, "id", mapWhere, 0);
    layer.name = Text(json, "name", mapWhere);
    const std::string where = mapWhere + ": layer \"" + layer.name + "\"";
    layer.type = Text(json, "type", where);
    if (layer.type.empty()) {
        Fail(where, "has no \"type\"");
    }
    layer.visible = Flag(json, "visible", where, true);
    layer.properties = ReadProperties(json, where);
    if (layer.type == "objectgroup") {
        const Json* objects = Member(json, "objects");
        if (objects == nullptr || !objects->is_array()) {
            Fail(where, "has no \"objects\" list");
        }
        for (const Json& object : *objects) {
            layer.objects.push_back(ReadObject(object, where));
        }
    } else if (layer.type == "group") {
        const Json* layers = Member(json, "layers");
        if (layers == nullptr || !layers->is_array()) {
            Fail(where, "has no \"layers\" list");
        }
        // Children get the map's location and not this layer's, so a message names the innermost
        // layer without the chain of groups above it.
        for (const Json& child : *layers) {
            layer.layers.push_back(ReadLayer(child, mapWhere));
        }
    }
    return layer;
}

// "1", "1.8", "1.10" or an old numeric 1.2: major version 1 only.
std::string ReadVersion(const Json& document, const std::string& where) {
    // Brings string and numeric versions to one text form before the check. Both a missing version
    // and an unsupported one give WrongVersion, not BadStructure.
    const Json* version = Member(document, "version");
    if (version == nullptr) {
        throw StructureFault(TiledMapError::Kind::WrongVersion, where + ": no \"version\"");
    }
    std::string text;
    if (version->is_string()) {
        text = version->get<std::string>();
    } else if (version->is_number()) {
        std::ostringstream out;
        // Stream output drops trailing zeros, so a numeric 1.0 becomes "1" and passes the exact
        // comparison below, while 1.2 becomes "1.2".
        out << version->get<double>();
        text = out.str();
    }
    // The dot in "1." matters: "1.10" passes, while "10" and "2.1" do not. If the value was
    // neither text nor number, `text` is empty and the message shows the raw JSON.
    if (text != "1" && text.rfind("1.", 0) != 0) {
        throw StructureFault(TiledMapError::Kind::WrongVersion,
                             where + ": map version \"" + (text.empty() ? version->dump() : text) +
                                 "\" is not a 1.x version");
    }
    return text;
}

// Goes depth first in layer order, a layer's own objects before those of its children. Visibility
// is not looked at, so objects that are hidden or on hidden layers are included.
void CollectObjects(const std::vector<TiledLayer>& layers, std::vector<const TiledObject*>& out) {
    for (const TiledLayer& layer : layers) {
        for (const TiledObject& object : layer.objects) {
            out.push_back(&object);
        }
        CollectObjects(layer.layers, out);
    }
}

}  // namespace

// With duplicate names the first one wins. The pointer refers into `items`, so changing that list
// can invalidate it.
const TiledProperty* TiledProperties::Find(std::string_view name) const {
    for (const TiledProperty& property : items) {
        if (property.name == name) {
            return &property;
        }
    }
    return nullptr;
}

// Does not convert: a property declared as float gives an empty result even when its value is
// whole. An absent property and one of another type look the same to the caller.
std::optional<std::int64_t> TiledProperties::GetInt(std::string_view name) const {
    const TiledProperty* property = Find(name);
    if (property == nullptr || !std::holds_alternative<std::int64_t>(property->value)) {
        return std::nullopt;
    }
    return std::get<std::int64_t>(property->value);
}

std::optional<double> TiledProperties::GetFloat(std::string_view name) const {
    const TiledProperty* property = Find(name);
    if (property == nullptr) {
        return std::nullopt;
    }
    if (const auto* number = std::get_if<double>(&property->value)) {
        return *number;
    }
    // Widening an integer lets a map author declare a number as int where the game wants a float;
    // GetInt does not do the reverse.
    if (const auto* integer = std::get_if<std::int64_t>(&property->value)) {
        return static_cast<double>(*integer);
    }
    return std::nullopt;
}

std::optional<std::string> TiledProperties::GetString(std::string_view name) const {
    const TiledProperty* property = Find(name);
    if (property == nullptr || !std::holds_alternative<std::string>(property->value)) {
        return std::nullopt;
    }
    return std::get<std::string>(property->value);
}

std::optional<bool> TiledProperties::GetBool(std::string_view name) const {
    const TiledProperty* property = Find(name);
    if (property == nullptr || !std::holds_alternative<bool>(property->value)) {
        return std::nullopt;
    }
    return std::get<bool>(property->value);
}

// The pointers refer into this map's layers, so the map must outlive them and its layers must stay
// unchanged while they are used.
std::vector<const TiledObject*> TiledMap::AllObjects() const {
    std::vector<const TiledObject*> objects;
    CollectObjects(layers, objects);
    return objects;
}

TiledMapResult TiledMapReader::Parse(std::string_view json, std::string_view sourceName) {
    const std::string where(sourceName);
    TiledMapResult result;
    if (NestingDepth(json) > MAX_NESTING) {
        result.error = {TiledMapError::Kind::BadStructure,
                        where + ": nested deeper than " + std::to_string(MAX_NESTING) + " levels"};
        return result;
    }
    const Json document = Json::parse(json.begin(), json.end(), nullptr, false);
    if (document.is_discarded()) {
        result.error = {TiledMapError::Kind::BadJson, where + ": not valid JSON"};
        return result;
    }
    try {
        if (!document.is_object()) {
            Fail(where, "the document is not a JSON object");
        }
        if (Text(document, "type", where) != "map") {
            Fail(where, "\"type\" is not \"map\"");
        }
        TiledMap map;
        map.version = ReadVersion(document, where);
        map.tiledVersion = Text(document, "tiledversion", where);
        map.orientation = Text(document, "orientation", where);
        map.renderOrder = Text(document, "renderorder", where);
        map.width = Integer(document, "width", where, 0);
        map.height = Integer(document, "height", where, 0);
        map.tileWidth = Integer(document, "tilewidth", where, 0);
        map.tileHeight = Integer(document, "tileheight", where, 0);
        map.infinite = Flag(document, "infinite", where, false);
        map.nextLayerId = Integer(document, "nextlayerid", where, 0);
        map.nextObjectId = Integer(document, "nextobjectid", where, 0);
        map.properties = ReadProperties(document, where);
        const Json* layers = Member(document, "layers");
        if (layers == nullptr || !layers->is_array()) {
            Fail(where, "has no \"layers\" list");
        }
        for (const Json& layer : *layers) {
            map.layers.push_back(ReadLayer(layer, where));
        }
        result.map = std::move(map);
    } catch (const StructureFault& fault) {
        result.error = {fault.kind, fault.what()};
    } catch (const nlohmann::json::exception& fault) {
        result.error = {TiledMapError::Kind::BadStructure, where + ": " + fault.what()};
    }
    return result;
}

TiledMapResult TiledMapReader::Load(const std::filesystem::path& file) {
    TiledMapResult result;
    std::error_code code;
    if (!std::filesystem::is_regular_file(file, code)) {
        result.error = {TiledMapError::Kind::FileMissing, file.string() + ": no such file"};
        return result;
    }
    if (const std::uintmax_t bytes = std::filesystem::file_size(file, code);
        !code && bytes > MAX_FILE_BYTES) {
        result.error = {TiledMapError::Kind::ReadFailed,
                        file.string() + ": " + std::to_string(bytes) +
                            " bytes is beyond the limit of " + std::to_string(MAX_FILE_BYTES) +
                            " bytes"};
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in.is_open()) {
        text << in.rdbuf();
    }
    if (!in.is_open() || in.bad()) {
        result.error = {TiledMapError::Kind::ReadFailed, file.string() + ": cannot be read"};
        return result;
    }
    return Parse(text.str(), file.string());
}

}  // namespace velmora
