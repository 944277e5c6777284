// A game-services server on a free loopback port with its database in a fresh temporary folder
// (the stores' test folder), the rate limiters on a clock the test moves, and a small JSON client.
#pragma once

#include <arpa/inet.h>  // htonl, ntohs
#include <httplib.h>
#include <netinet/in.h>  // sockaddr_in
#include <sys/socket.h>  // socket, bind, getsockname
#include <unistd.h>      // close

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "gameservices/GameServicesServer.h"
#include "gameservices/RequestParsing.h"  // server::EncodeBase64
#include "unit/platform/store/StoreTestFolder.h"

namespace velmora::testing {

using ServerTestFolder = StoreTestFolder;

// A loopback port bound and never listened on: connecting is refused at once, and no other
// program can take the port while the test runs.
class RefusingPort {
public:
    RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~RefusingPort() { ::close(fd_); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_;
    int port_ = 0;
};

// What came back: the status and the body read as JSON (null when it is not JSON).
struct Reply {
    int status = 0;
    nlohmann::json body;
    std::string text;
    std::string retryAfter;

    std::string code() const {
        return body.is_object() && body.contains("error") ? body["error"].value("code", "") : "";
    }
};

class TestClient {
public:
    explicit TestClient(int port) : http_("127.0.0.1", port) {
        http_.set_connection_timeout(5, 0);
        http_.set_read_timeout(5, 0);
        http_.set_tcp_nodelay(true);
    }

    Reply Send(const std::string& method, const std::string& path, const std::string& token = "",
               const std::string& body = "") {
        httplib::Headers headers;
        if (!token.empty()) {
            headers.emplace("Authorization", "Bearer " + token);
        }
        httplib::Result result =
            method == "GET"    ? http_.Get(path, headers)
            : method == "POST" ? http_.Post(path, headers, body, "application/json")
            : method == "PUT"  ? http_.Put(path, headers, body, "application/json")
                               : http_.Delete(path, headers, body, "application/json");
        Reply reply;
        if (!result) {
            return reply;
        }
        reply.status = result->status;
        reply.text = result->body;
        reply.body = nlohmann::json::parse(result->body, nullptr, false);
        reply.retryAfter = result->get_header_value("Retry-After");
        return reply;
    }

    // A new account: its token (empty when sign-in failed).
    std::string SignInNew() {
        const Reply reply = Send("POST", "/v1/sign-in", "", "{}");
        return reply.status == 201 ? reply.body.value("token", "") : "";
    }

    Reply Write(const std::string& token, const std::string& slot, std::int64_t baseRevision,
                const std::string& data, std::int64_t playedTime = 0) {
        const nlohmann::json body = {{"baseRevision", baseRevision},
                                     {"data", server::EncodeBase64(data)},
                                     {"description", "Default saved game data"},
                                     {"playedTimeSeconds", playedTime}};
        return Send("PUT", "/v1/slots/" + slot, token, body.dump());
    }

    httplib::Client& http() { return http_; }

private:
    httplib::Client http_;
};

// The server with a frozen rate-limit clock; `clockSeconds` moves it.
class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override { StartServer({}); }

    void StartServer(server::GameServicesServerDefinition definition) {
        server_.reset();
        definition.database = folder_ / "gameservices.db";
        if (definition.versionDocument.empty()) {
            definition.versionDocument = folder_ / "version.json";
        }
        definition.clock = [this] { return clockSeconds.load(); };
        server_ = server::GameServicesServer::Start(std::move(definition));
        ASSERT_NE(server_, nullptr);
        client_ = std::make_unique<TestClient>(server_->port());
    }

    TestClient& client() { return *client_; }
    server::GameServicesServer& server() { return *server_; }

    std::atomic<double> clockSeconds{1000.0};
    ServerTestFolder folder_;

private:
    std::unique_ptr<server::GameServicesServer> server_;
    std::unique_ptr<TestClient> client_;
};

}  // namespace velmora::testing
