// Named readings a running scene offers to scripts and tools: the script driver's `state` prints
// them under "scene" and `expect-state` compares them. A component publishes a field for as long
// as it holds the token, so a field disappears with the component that offered it. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velmora {

class ScriptState {
public:
    using Value = std::variant<double, std::string>;
    using Reading = std::function<Value()>;

    class Token {
    public:
        Token() = default;
        explicit Token(std::uint64_t id) : id_(id) {}
        Token(Token&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
        Token& operator=(Token&& other) noexcept;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        ~Token() { Reset(); }
        void Reset();

    private:
        std::uint64_t id_ = 0;
    };

    // A later field of the same name hides an earlier one until it is withdrawn.
    [[nodiscard]] static Token Publish(std::string name, Reading reading);
    static std::optional<Value> Read(std::string_view name);
    // Every visible field, by name.
    static std::vector<std::pair<std::string, Value>> ReadAll();
};

}  // namespace velmora
