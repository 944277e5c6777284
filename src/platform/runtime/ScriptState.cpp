// The published fields, newest last.
#include "platform/runtime/ScriptState.h"

#include <algorithm>
#include <map>

namespace velmora {

namespace {

struct Field {
    std::uint64_t id;
    std::string name;
    ScriptState::Reading reading;
};

// Built on first use, so a field can be published even during static initialisation.
std::vector<Field>& Fields() {
    static std::vector<Field> fields;
    return fields;
}

std::uint64_t nextId = 0;

}  // namespace

ScriptState::Token& ScriptState::Token::operator=(Token&& other) noexcept {
    if (this != &other) {
        // Withdraws the field held so far before taking over the other.
        Reset();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

// Matches by id, so another field of the same name stays published.
void ScriptState::Token::Reset() {
    if (id_ == 0) {
        return;
    }
    auto& fields = Fields();
    std::erase_if(fields, [id = id_](const Field& field) { return field.id == id; });
    id_ = 0;
}

ScriptState::Token ScriptState::Publish(std::string name, Reading reading) {
    const std::uint64_t id = ++nextId;
    Fields().push_back({id, std::move(name), std::move(reading)});
    return Token(id);
}

std::optional<ScriptState::Value> ScriptState::Read(std::string_view name) {
    const auto& fields = Fields();
    const auto found = std::find_if(fields.rbegin(), fields.rend(),
                                    [name](const Field& field) { return field.name == name; });
    if (found == fields.rend()) {
        return std::nullopt;
    }
    return found->reading();
}

// Later fields overwrite earlier ones of the same name, and the map sorts by name. Hidden readings
// are called too, and none may publish or withdraw fields during the walk.
std::vector<std::pair<std::string, ScriptState::Value>> ScriptState::ReadAll() {
    std::map<std::string, Value> visible;
    for (const Field& field : Fields()) {
        visible.insert_or_assign(field.name, field.reading());
    }
    return {visible.begin(), visible.end()};
}

}  // namespace velmora
