// The HTTP transport of the game-services API (cpp-httplib).
#include "gameservices/GameServicesServer.h"

#include <httplib.h>

#include <chrono>  // std::chrono::milliseconds
#include <thread>
#include <utility>  // std::move

#include "gameservices/ApiResponse.h"
#include "gameservices/GameServicesApi.h"
#include "gameservices/GameServicesStore.h"
#include "gameservices/ServerLog.h"
#include "gameservices/ServerMetrics.h"

namespace velmora::server {

struct GameServicesServer::State {
    GameServicesServerDefinition definition;
    std::unique_ptr<GameServicesStore> store;
    ServerMetrics metrics;
    std::unique_ptr<GameServicesApi> api;
    httplib::Server http;
    std::thread listener;
    int port = 0;
    bool stopped = false;
};

namespace {

// The codes of the refusals the HTTP layer makes before the API sees a request.
const char* TransportErrorCode(int status) {
    switch (status) {
        case 400:
            return "bad_request";
        case 404:
            return "not_found";
        case 413:
            return "body_too_large";
        case 414:
            return "uri_too_long";
        default:
            return "http_error";
    }
}

void Serve(GameServicesApi& api, const httplib::Request& request, httplib::Response& response) {
    ApiRequest call;
    call.method = request.method;
    call.path = request.path;
    call.authorization = request.get_header_value("Authorization");
    call.remoteAddress = request.remote_addr;
    call.body = request.body;
    const ApiResponse answer = api.Handle(call);
    response.status = answer.status;
    for (const auto& [name, value] : answer.headers) {
        response.set_header(name, value);
    }
    response.set_content(answer.body, answer.contentType);
}

}  // namespace

std::unique_ptr<GameServicesServer> GameServicesServer::Start(
    GameServicesServerDefinition definition) {
    auto state = std::make_unique<State>();
    state->definition = std::move(definition);
    const GameServicesServerDefinition& settings = state->definition;
    state->store = GameServicesStore::Open(settings.database);
    if (!state->store) {
        ServerLog::Error("GameServicesServer | Start | the database " + settings.database.string() +
                         " cannot be opened");
        return nullptr;
    }
    GameServicesApi::Definition api;
    api.limits = settings.limits;
    api.versionDocument = settings.versionDocument;
    api.signInsPerSecond = settings.signInsPerSecond;
    api.signInBurst = settings.signInBurst;
    api.clock = settings.clock;
    ServerMetrics& metrics = state->metrics;
    api.onAnswered = [&metrics](const std::string& route, int status) {
        metrics.CountAnswer(route, status);
    };
    state->api = std::make_unique<GameServicesApi>(*state->store, std::move(api));

    httplib::Server& http = state->http;
    const int workers = std::max(1, settings.workerThreads);
    http.new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    http.set_payload_max_length(settings.limits.maxBodyBytes);
    http.set_read_timeout(settings.readTimeoutSeconds, 0);
    http.set_write_timeout(settings.writeTimeoutSeconds, 0);
    http.set_keep_alive_max_count(1000);
    http.set_tcp_nodelay(true);

    GameServicesApi& served = *state->api;
    const auto handler = [&served](const httplib::Request& request, httplib::Response& response) {
        Serve(served, request, response);
    };
    const std::function<std::string()>& moreMetrics = state->definition.moreMetrics;
    http.Get(
        "/metrics", [&metrics, &moreMetrics](const httplib::Request&, httplib::Response& response) {
            response.set_content(metrics.Text() + (moreMetrics ? moreMetrics() : std::string()),
                                 "text/plain; version=0.0.4");
        });
    http.Get(R"(/.*)", handler);
    http.Post(R"(/.*)", handler);
    http.Put(R"(/.*)", handler);
    http.Delete(R"(/.*)", handler);
    http.Patch(R"(/.*)", handler);
    // Refusals of the transport itself (an oversized body, a broken request line) get the same
    // JSON error form as the API's own.
    http.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& response) {
            if (!response.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            const ApiResponse error =
                ErrorResponse(response.status, TransportErrorCode(response.status),
                              "refused by the server's HTTP layer");
            response.set_content(error.body, error.contentType);
            return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_exception_handler(
        [](const httplib::Request& request, httplib::Response& response, std::exception_ptr) {
            ServerLog::Error("GameServicesServer | " + request.method + " " + request.path +
                             " | a handler failed");
            const ApiResponse error =
                ErrorResponse(500, "internal_error", "the server failed on this request");
            response.status = 500;
            response.set_content(error.body, error.contentType);
        });

    if (settings.port == 0) {
        state->port = http.bind_to_any_port(settings.bindAddress);
    } else if (http.bind_to_port(settings.bindAddress, settings.port)) {
        state->port = settings.port;
    } else {
        state->port = -1;
    }
    if (state->port <= 0) {
        ServerLog::Error("GameServicesServer | Start | cannot listen on " + settings.bindAddress +
                         ":" + std::to_string(settings.port));
        return nullptr;
    }
    state->listener = std::thread([&http] { http.listen_after_bind(); });
    // A stop before the loop runs would be missed and leave it running: return once it runs.
    while (!http.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ServerLog::Info("[GameServicesServer] Listening on " + settings.bindAddress + ":" +
                    std::to_string(state->port) + ", database " + settings.database.string());
    return std::unique_ptr<GameServicesServer>(new GameServicesServer(std::move(state)));
}

GameServicesServer::GameServicesServer(std::unique_ptr<State> state) : state_(std::move(state)) {}

GameServicesServer::~GameServicesServer() {
    Stop();
}

int GameServicesServer::port() const {
    return state_->port;
}

std::string GameServicesServer::url() const {
    return "http://" + state_->definition.bindAddress + ":" + std::to_string(state_->port);
}

std::string GameServicesServer::MetricsText() const {
    return state_->metrics.Text();
}

void GameServicesServer::Stop() {
    if (state_->stopped) {
        return;
    }
    state_->stopped = true;
    state_->http.stop();
    if (state_->listener.joinable()) {
        state_->listener.join();
    }
    ServerLog::Info("[GameServicesServer] Stopped on port " + std::to_string(state_->port));
}

}  // namespace velmora::server
