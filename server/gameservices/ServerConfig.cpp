// Reading the config file with toml++; every value is checked against its range.
#include "gameservices/ServerConfig.h"

#include <cstdint>  // std::int64_t

#include <toml++/toml.h>

namespace velmora::server {

namespace {

// Reads an integer in [low, high] into `out`; false (with `error`) when it is not one.
bool ReadInteger(const toml::table& table, std::string_view section, std::string_view key,
                 std::int64_t low, std::int64_t high, std::int64_t& out, std::string& error) {
    const toml::node_view<const toml::node> node = table[section][key];
    if (!node) {
        return true;
    }
    const auto value = node.value_exact<std::int64_t>();
    if (!value || *value < low || *value > high) {
        error = std::string(section) + "." + std::string(key) + " must be a whole number from " +
                std::to_string(low) + " to " + std::to_string(high);
        return false;
    }
    out = *value;
    return true;
}

bool ReadRate(const toml::table& table, std::string_view key, double& out, std::string& error) {
    const toml::node_view<const toml::node> node = table["limits"][key];
    if (!node) {
        return true;
    }
    const auto value = node.value<double>();
    if (!value || !(*value > 0.0) || *value > 1e6) {
        error = "limits." + std::string(key) + " must be a number above 0";
        return false;
    }
    out = *value;
    return true;
}

bool ReadPath(const toml::table& table, std::string_view key, const std::filesystem::path& folder,
              std::filesystem::path& out, std::string& error) {
    const toml::node_view<const toml::node> node = table["server"][key];
    if (!node) {
        return true;
    }
    const auto value = node.value_exact<std::string>();
    if (!value || value->empty()) {
        error = "server." + std::string(key) + " must be a path";
        return false;
    }
    out = folder / *value;
    return true;
}

}  // namespace

std::optional<GameServicesServerDefinition> ServerConfig::Load(const std::filesystem::path& file,
                                                               std::string& error) {
    toml::table table;
    try {
        table = toml::parse_file(file.string());
    } catch (const toml::parse_error& parseError) {
        error = file.string() + ": " + std::string(parseError.description());
        return std::nullopt;
    }
    const std::filesystem::path folder = file.parent_path();
    GameServicesServerDefinition definition;
    definition.database = folder / "gameservices.db";

    if (const auto bind = table["server"]["bind"]; bind) {
        const auto value = bind.value_exact<std::string>();
        if (!value || value->empty()) {
            error = "server.bind must be an address";
            return std::nullopt;
        }
        definition.bindAddress = *value;
    }
    std::int64_t port = definition.port;
    std::int64_t workers = definition.workerThreads;
    auto maxBody = static_cast<std::int64_t>(definition.limits.maxBodyBytes);
    auto maxSlot = static_cast<std::int64_t>(definition.limits.maxSlotBytes);
    auto slots = static_cast<std::int64_t>(definition.limits.slotsPerPlayer);
    auto history = static_cast<std::int64_t>(definition.limits.slotHistory);
    constexpr std::int64_t MAX_BYTES = 64 * 1024 * 1024;
    if (!ReadInteger(table, "server", "port", 0, 65535, port, error) ||
        !ReadInteger(table, "server", "worker_threads", 1, 256, workers, error) ||
        !ReadInteger(table, "limits", "max_body_bytes", 1024, MAX_BYTES, maxBody, error) ||
        !ReadInteger(table, "limits", "max_slot_bytes", 1, MAX_BYTES, maxSlot, error) ||
        !ReadInteger(table, "limits", "slots_per_player", 1, 1000, slots, error) ||
        !ReadInteger(table, "limits", "slot_history", 1, 100, history, error) ||
        !ReadRate(table, "requests_per_second", definition.limits.requestsPerSecond, error) ||
        !ReadRate(table, "request_burst", definition.limits.requestBurst, error) ||
        !ReadRate(table, "sign_ins_per_second", definition.signInsPerSecond, error) ||
        !ReadRate(table, "sign_in_burst", definition.signInBurst, error) ||
        !ReadPath(table, "database", folder, definition.database, error) ||
        !ReadPath(table, "version_document", folder, definition.versionDocument, error)) {
        return std::nullopt;
    }
    definition.port = static_cast<int>(port);
    definition.workerThreads = static_cast<int>(workers);
    definition.limits.maxBodyBytes = static_cast<std::size_t>(maxBody);
    definition.limits.maxSlotBytes = static_cast<std::size_t>(maxSlot);
    definition.limits.slotsPerPlayer = static_cast<std::size_t>(slots);
    definition.limits.slotHistory = static_cast<std::size_t>(history);
    // A slot travels as base64 inside a JSON body: the body must have room for the largest one.
    if (definition.limits.maxBodyBytes < definition.limits.maxSlotBytes / 3 * 4 + 1024) {
        error =
            "limits.max_body_bytes must leave room for a slot of limits.max_slot_bytes in "
            "base64 (at least 4/3 of it and 1 KiB more)";
        return std::nullopt;
    }
    return definition;
}

}  // namespace velmora::server
