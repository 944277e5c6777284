// Any bytes as a request to the game-services API: the first line is "METHOD PATH", the second
// says whose token goes with it ("alice", "bob", "none" or the token itself), the rest is the
// body. Two players with a slot each exist in an in-memory database; every answer must be JSON
// with a status in range, and a refusal an error body with its code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>  // std::abort
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "gameservices/ApiResponse.h"
#include "gameservices/GameServicesApi.h"
#include "gameservices/GameServicesStore.h"
#include "gameservices/ServerLog.h"

namespace {

using velmora::server::ApiRequest;
using velmora::server::ApiResponse;
using velmora::server::GameServicesApi;
using velmora::server::GameServicesStore;

// Inputs between fresh databases, so a long run's accounts and slots stay bounded.
constexpr int INPUTS_PER_DATABASE = 5000;

struct World {
    std::unique_ptr<GameServicesStore> store;
    std::unique_ptr<GameServicesApi> api;
    std::string alice;
    std::string bob;
    double now = 0.0;
};

std::string SignIn(GameServicesApi& api) {
    ApiRequest request{"POST", "/v1/sign-in", "", "fuzz", "{}"};
    const auto body = nlohmann::json::parse(api.Handle(request).body, nullptr, false);
    return body.is_object() ? body.value("token", "") : "";
}

World& TheWorld(bool fresh) {
    static World world;
    if (fresh || !world.api) {
        world.api.reset();
        world.store = GameServicesStore::Open(":memory:");
        GameServicesApi::Definition definition;
        definition.limits.maxSlotBytes = 4096;
        // Each input is a second later: the limits refill, and still refuse a burst in one input.
        definition.clock = [] { return TheWorld(false).now; };
        world.api = std::make_unique<GameServicesApi>(*world.store, std::move(definition));
        world.alice = SignIn(*world.api);
        world.bob = SignIn(*world.api);
        ApiRequest open{"POST", "/v1/slots/Velmora_Main/open", "Bearer " + world.alice, "", "{}"};
        world.api->Handle(open);
    }
    return world;
}

std::string_view NextLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int inputs = 0;
    static const bool quiet = [] {
        velmora::server::ServerLog::SetSink(
            [](velmora::server::ServerLogLevel, std::string_view) {});
        return true;
    }();
    static_cast<void>(quiet);
    World& world = TheWorld(++inputs % INPUTS_PER_DATABASE == 0);
    world.now += 1.0;

    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string_view requestLine = NextLine(text);
    const std::string_view who = NextLine(text);
    const std::size_t space = requestLine.find(' ');
    ApiRequest request;
    request.method = std::string(requestLine.substr(0, space));
    request.path =
        space == std::string_view::npos ? "/" : std::string(requestLine.substr(space + 1));
    const std::string token = who == "alice"  ? world.alice
                              : who == "bob"  ? world.bob
                              : who == "none" ? std::string()
                                              : std::string(who);
    request.authorization = token.empty() ? "" : "Bearer " + token;
    request.remoteAddress = "fuzz";
    request.body = std::string(text);

    const ApiResponse response = world.api->Handle(request);
    const auto body = nlohmann::json::parse(response.body, nullptr, false);
    if (response.status < 200 || response.status > 599 || body.is_discarded()) {
        std::abort();
    }
    // The version document is the one answer that is not the API's own JSON.
    if (response.status >= 400 && velmora::server::ErrorCode(response).empty()) {
        std::abort();
    }
    return 0;
}
