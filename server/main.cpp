// velmora-server: the game-services API and the rooms service as a standalone program. Reads its
// config file, serves until SIGINT or SIGTERM, then tells every rooms client it stops, finishes
// the requests in flight and exits. Prints one line "velmora-server listening on ADDRESS:PORT" on
// standard output once it accepts requests (with port 0 in the config, the port the system chose);
// logs go to standard error, among them "[RoomsServer] Listening on ADDRESS:PORT" for each rooms
// listener.
#include <CLI/CLI.hpp>

#include <chrono>   // std::chrono::milliseconds
#include <csignal>  // std::signal, sig_atomic_t
#include <cstdio>   // std::printf, std::fflush
#include <iostream>
#include <memory>
#include <string>
#include <thread>  // std::this_thread::sleep_for

#include "gameservices/GameServicesServer.h"
#include "gameservices/ServerConfig.h"
#include "gameservices/ServerLog.h"
#include "rooms/RoomsConfig.h"
#include "rooms/RoomsServer.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    stopRequested = 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velmora::server;
    std::string configFile;
    CLI::App app{
        "velmora-server: Velmora's game services (sign-in, saved games, versions) and rooms."};
    app.add_option("--config", configFile, "The config file (TOML)")->required();
    CLI11_PARSE(app, argc, argv);

    std::string error;
    auto definition = ServerConfig::Load(configFile, error);
    if (!definition) {
        std::cerr << "velmora-server: " << error << "\n";
        return 2;
    }
    auto roomsSettings = velmora::rooms::RoomsConfig::Load(configFile, error);
    if (!roomsSettings) {
        std::cerr << "velmora-server: " << error << "\n";
        return 2;
    }
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    std::unique_ptr<velmora::rooms::RoomsServer> roomsServer;
    if (roomsSettings->enabled) {
        roomsServer = velmora::rooms::RoomsServer::Start(std::move(roomsSettings->definition));
        if (!roomsServer) {
            return 1;
        }
        definition->moreMetrics = [served = roomsServer.get()] { return served->MetricsText(); };
    }
    auto server = GameServicesServer::Start(*definition);
    if (!server) {
        return 1;
    }
    std::printf("velmora-server listening on %s:%d\n", definition->bindAddress.c_str(),
                server->port());
    std::fflush(stdout);
    while (stopRequested == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ServerLog::Info("[velmora-server] Stopping on request");
    if (roomsServer) {
        roomsServer->Stop();
    }
    server->Stop();
    return 0;
}
