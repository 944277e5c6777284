// A rooms server on a free loopback port, started and stopped by the test, with clients that the
// test adds. Waits pump every client until a condition holds, bounded (never a sleep standing in
// for an event); the server's log lines are kept for the checks.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gameservices/ServerLog.h"
#include "rooms/RoomsServer.h"
#include "server/RoomsTestClient.h"

namespace velmora::testing {

inline constexpr const char* TEST_CAR = "Vehicles/Hatchback_Pico";

inline rooms::RoomsDefinition TestRoomsDefinition() {
    rooms::RoomsDefinition definition;
    definition.allowedTemplates = {TEST_CAR};
    definition.carStateHz = 20;
    definition.limits.helloTimeoutSeconds = 0.5;
    return definition;
}

class RoomsTestWorld {
public:
    explicit RoomsTestWorld(rooms::RoomsDefinition definition = TestRoomsDefinition()) {
        server::ServerLog::SetSink([this](server::ServerLogLevel, std::string_view line) {
            std::lock_guard lock(logMutex_);
            log_.emplace_back(line);
        });
        server_ = rooms::RoomsServer::Start(std::move(definition));
        if (!server_) {
            std::lock_guard lock(logMutex_);
            std::string lines;
            for (const std::string& line : log_) {
                lines += line + "\n";
            }
            throw std::runtime_error("the rooms server did not start:\n" + lines);
        }
    }

    ~RoomsTestWorld() {
        clients_.clear();
        server_.reset();
        server::ServerLog::SetSink({});
    }

    rooms::RoomsServer& server() { return *server_; }
    std::uint16_t port(std::size_t listener = 0) const { return server_->ports().at(listener); }

    // Pumps every client until `condition` holds; false after `seconds` without it.
    bool WaitUntil(const std::function<bool()>& condition, double seconds = 10.0) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(seconds));
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            for (auto& client : clients_) {
                client->Pump(0);
            }
            if (!clients_.empty()) {
                clients_.back()->Pump(1);
            } else {
                std::this_thread::yield();
            }
        }
        return true;
    }

    RoomsTestClient& Connect(std::size_t listener = 0) {
        auto& client = *clients_.emplace_back(std::make_unique<RoomsTestClient>(port(listener)));
        EXPECT_TRUE(WaitUntil([&] { return client.connected(); }));
        return client;
    }

    // Connected and past its hello.
    RoomsTestClient& Ready(const std::string& nickname = "", const std::string& region = "eu",
                           const std::string& version = "2") {
        RoomsTestClient& client = Connect();
        client.Hello(region, version, nickname);
        EXPECT_TRUE(WaitUntil([&] { return client.welcomed(); }));
        return client;
    }

    // In the named room, creating it when it does not exist yet.
    RoomsTestClient& InRoom(const std::string& room, const std::string& nickname = "") {
        RoomsTestClient& client = Ready(nickname);
        client.CreateRoom(room);
        EXPECT_TRUE(WaitUntil([&] { return client.room() || !client.failures().empty(); }));
        if (!client.room()) {
            client.JoinRoom(room);
            EXPECT_TRUE(WaitUntil([&] { return client.room().has_value(); }));
        }
        return client;
    }

    // Waits for the server to have counted `count` drops of that reason in total.
    bool WaitForDrops(const std::string& reason, std::uint64_t count) {
        return WaitUntil([&] {
            const rooms::RoomsCounters counters = server_->Counters();
            const auto found = counters.drops.find(reason);
            return found != counters.drops.end() && found->second >= count;
        });
    }

    bool Logged(const std::string& part) {
        std::lock_guard lock(logMutex_);
        for (const std::string& line : log_) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    std::unique_ptr<rooms::RoomsServer> server_;
    std::vector<std::unique_ptr<RoomsTestClient>> clients_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

}  // namespace velmora::testing
