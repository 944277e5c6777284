// velmora-server: the game-services API as a standalone program. Reads its config file, serves
// until SIGINT or SIGTERM, then finishes the requests in flight and exits. Prints one line
// "velmora-server listening on ADDRESS:PORT" on standard output once it accepts requests (with
// port 0 in the config, the port the system chose); logs go to standard error.
#include <CLI/CLI.hpp>

#include <chrono>   // std::chrono::milliseconds
#include <csignal>  // std::signal, sig_atomic_t
#include <cstdio>   // std::printf, std::fflush
#include <iostream>
#include <string>
#include <thread>  // std::this_thread::sleep_for

#include "gameservices/GameServicesServer.h"
#include "gameservices/ServerConfig.h"
#include "gameservices/ServerLog.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    stopRequested = 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velmora::server;
    std::string configFile;
    CLI::App app{"velmora-server: Velmora's game-services API (sign-in, saved games, versions)."};
    app.add_option("--config", configFile, "The config file (TOML)")->required();
    CLI11_PARSE(app, argc, argv);

    std::string error;
    auto definition = ServerConfig::Load(configFile, error);
    if (!definition) {
        std::cerr << "velmora-server: " << error << "\n";
        return 2;
    }
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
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
    server->Stop();
    return 0;
}
