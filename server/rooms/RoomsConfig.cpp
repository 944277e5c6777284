#include "rooms/RoomsConfig.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <type_traits>

#include <toml++/toml.h>
#include <nlohmann/json.hpp>

#include "rooms/ChatMask.h"
#include "rooms/Regions.h"

namespace velmora::rooms {

namespace {

// As the game-services port: 0 asks for a free one, printed at start.
constexpr std::uint16_t DEFAULT_PORT = 0;

template <typename Number>
bool ReadNumber(const toml::table* table, std::string_view key, double low, double high,
                Number& out, std::string& error) {
    if (table == nullptr || !table->contains(key)) {
        return true;
    }
    const auto value = (*table)[key].value<double>();
    const bool inRange = value && *value >= low && *value <= high;
    // Counts and sizes are whole numbers.
    if (!inRange || (std::is_integral_v<Number> && *value != std::floor(*value))) {
        error = "rooms." + std::string(key) + " must be a number from " + std::to_string(low) +
                " to " + std::to_string(high);
        return false;
    }
    out = static_cast<Number>(*value);
    return true;
}

bool ReadLimits(const toml::table* table, RoomsLimits& limits, std::string& error) {
    constexpr double BYTES = 1 << 20;
    return ReadNumber(table, "max_message_bytes", 64, 65536, limits.maxMessageBytes, error) &&
           ReadNumber(table, "max_nickname_bytes", 1, 1024, limits.maxNicknameBytes, error) &&
           ReadNumber(table, "max_room_name_characters", 1, 1024, limits.maxRoomNameCharacters,
                      error) &&
           ReadNumber(table, "max_players_per_room", 1, 64, limits.maxPlayersPerRoom, error) &&
           ReadNumber(table, "max_rooms", 1, 1e6, limits.maxRooms, error) &&
           ReadNumber(table, "max_properties_per_actor", 0, 1024, limits.maxPropertiesPerActor,
                      error) &&
           ReadNumber(table, "max_property_key_bytes", 1, 1024, limits.maxPropertyKeyBytes,
                      error) &&
           ReadNumber(table, "max_property_string_bytes", 0, BYTES, limits.maxPropertyStringBytes,
                      error) &&
           ReadNumber(table, "max_objects_per_actor", 0, 1024, limits.maxObjectsPerActor, error) &&
           ReadNumber(table, "max_template_path_bytes", 1, 4096, limits.maxTemplatePathBytes,
                      error) &&
           ReadNumber(table, "max_method_bytes", 1, 1024, limits.maxMethodBytes, error) &&
           ReadNumber(table, "max_call_arguments", 0, 1024, limits.maxCallArguments, error) &&
           ReadNumber(table, "max_call_string_bytes", 0, BYTES, limits.maxCallStringBytes, error) &&
           ReadNumber(table, "max_chat_characters", 1, 4096, limits.maxChatCharacters, error) &&
           ReadNumber(table, "chat_seconds_per_message", 0.001, 3600, limits.chatSecondsPerMessage,
                      error) &&
           ReadNumber(table, "chat_burst", 1, 1e6, limits.chatBurst, error) &&
           ReadNumber(table, "messages_per_second", 0.1, 1e6, limits.messagesPerSecond, error) &&
           ReadNumber(table, "message_burst", 1, 1e6, limits.messageBurst, error) &&
           ReadNumber(table, "car_states_per_second", 0.1, 1e6, limits.carStatesPerSecond, error) &&
           ReadNumber(table, "car_state_burst", 1, 1e6, limits.carStateBurst, error) &&
           ReadNumber(table, "max_offences", 1, 1e6, limits.maxOffences, error) &&
           ReadNumber(table, "offence_forgiven_seconds", 0.001, 3600, limits.offenceForgivenSeconds,
                      error) &&
           ReadNumber(table, "hello_timeout_seconds", 0.01, 3600, limits.helloTimeoutSeconds,
                      error) &&
           ReadNumber(table, "max_car_speed", 1, 10000, limits.maxCarSpeed, error) &&
           ReadNumber(table, "jump_allowance", 0, 1e6, limits.jumpAllowance, error) &&
           ReadNumber(table, "world_extent", 1, 1e7, limits.worldExtent, error);
}

bool ReadStrings(const toml::node_view<const toml::node> node, const std::string& name,
                 std::vector<std::string>& out, std::string& error) {
    if (!node) {
        return true;
    }
    const toml::array* array = node.as_array();
    if (array == nullptr) {
        error = name + " must be a list of texts";
        return false;
    }
    for (const toml::node& item : *array) {
        const auto text = item.value_exact<std::string>();
        if (!text || text->empty()) {
            error = name + " must be a list of texts";
            return false;
        }
        out.push_back(*text);
    }
    return true;
}

bool ReadListener(const toml::table& table, RoomsListener& listener, std::string& error) {
    if (const auto bind = table["bind"]; bind) {
        const auto value = bind.value_exact<std::string>();
        if (!value || value->empty()) {
            error = "rooms.listeners.bind must be an IPv4 address";
            return false;
        }
        listener.bindAddress = *value;
    }
    double port = DEFAULT_PORT;
    if (!ReadNumber(&table, "port", 0, 65535, port, error)) {
        return false;
    }
    listener.port = static_cast<std::uint16_t>(port);
    if (!ReadStrings(table["regions"], "rooms.listeners.regions", listener.regions, error)) {
        return false;
    }
    for (const std::string& region : listener.regions) {
        if (!IsRegionCode(region)) {
            error = "rooms.listeners.regions: no region \"" + region + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::string>> RoomsConfig::CatalogueTemplates(
    const std::filesystem::path& catalogue) {
    std::ifstream file(catalogue);
    const nlohmann::json document = nlohmann::json::parse(file, nullptr, false);
    if (!document.is_object() || !document.contains("Data") || !document["Data"].is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> templates;
    for (const nlohmann::json& car : document["Data"]) {
        if (car.is_object() && car.contains("vehicleDirName") &&
            car["vehicleDirName"].is_string()) {
            templates.push_back("Vehicles/" + car["vehicleDirName"].get<std::string>());
        }
    }
    return templates;
}

std::optional<RoomsSettings> RoomsConfig::Load(const std::filesystem::path& file,
                                               std::string& error) {
    toml::table root;
    try {
        root = toml::parse_file(file.string());
    } catch (const toml::parse_error& parseError) {
        error = file.string() + ": " + std::string(parseError.description());
        return std::nullopt;
    }
    RoomsSettings settings;
    RoomsDefinition& definition = settings.definition;
    definition.listeners = {RoomsListener{"127.0.0.1", DEFAULT_PORT, {}}};
    const toml::table* rooms = root["rooms"].as_table();
    if (rooms == nullptr) {
        return settings;
    }
    if (const auto enabled = (*rooms)["enabled"]; enabled) {
        const auto value = enabled.value_exact<bool>();
        if (!value) {
            error = "rooms.enabled must be true or false";
            return std::nullopt;
        }
        settings.enabled = *value;
    }
    if (!ReadNumber(rooms, "car_state_hz", 1, 120, definition.carStateHz, error) ||
        !ReadStrings((*rooms)["templates"], "rooms.templates", definition.allowedTemplates,
                     error) ||
        !ReadLimits((*rooms)["limits"].as_table(), definition.limits, error)) {
        return std::nullopt;
    }
    if (const auto catalogue = (*rooms)["catalogue"]; catalogue) {
        const auto path = catalogue.value_exact<std::string>();
        const auto templates = path ? CatalogueTemplates(file.parent_path() / *path) : std::nullopt;
        if (!templates) {
            error = "rooms.catalogue must name a readable car catalogue";
            return std::nullopt;
        }
        definition.allowedTemplates.insert(definition.allowedTemplates.end(), templates->begin(),
                                           templates->end());
    }
    if (const auto content = (*rooms)["word_lists"]; content) {
        const auto path = content.value_exact<std::string>();
        auto mask = path ? ChatMask::FromContent(file.parent_path() / *path) : std::nullopt;
        if (!mask) {
            error = "rooms.word_lists must name a content folder with the chat's word lists";
            return std::nullopt;
        }
        definition.maskText = std::move(*mask);
    }
    if (const auto listeners = (*rooms)["listeners"]; listeners) {
        const toml::array* array = listeners.as_array();
        if (array == nullptr || array->empty()) {
            error = "rooms.listeners must be a list of tables";
            return std::nullopt;
        }
        definition.listeners.clear();
        for (const toml::node& item : *array) {
            const toml::table* table = item.as_table();
            RoomsListener listener;
            if (table == nullptr || !ReadListener(*table, listener, error)) {
                if (error.empty()) {
                    error = "rooms.listeners must be a list of tables";
                }
                return std::nullopt;
            }
            definition.listeners.push_back(std::move(listener));
        }
    }
    return settings;
}

}  // namespace velmora::rooms
