// The standalone program with its rooms face: a client joins through the listener it logged, the
// metrics endpoint counts the room, and SIGTERM tells the client before the program exits.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "server/RoomsTestWorld.h"
#include "unit/platform/store/StoreTestFolder.h"

extern char** environ;

namespace {

using velmora::testing::RoomsTestClient;

// Reads both pipes until `done` holds for what came (10 s at most).
bool ReadUntil(int out, int err, std::string& stdoutText, std::string& stderrText,
               const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        pollfd waiting[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
        if (::poll(waiting, 2, 100) <= 0) {
            continue;
        }
        char buffer[512];
        for (int i = 0; i < 2; ++i) {
            if ((waiting[i].revents & (POLLIN | POLLHUP)) != 0) {
                const ssize_t got = ::read(waiting[i].fd, buffer, sizeof buffer);
                if (got > 0) {
                    (i == 0 ? stdoutText : stderrText)
                        .append(buffer, static_cast<std::size_t>(got));
                }
            }
        }
    }
    return true;
}

int PortAfter(const std::string& text, const std::string& prefix) {
    const auto at = text.find(prefix);
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + prefix.size());
}

TEST(RoomsProgramTest, ServesRoomsCountsThemAndSaysGoodbyeOnSigterm) {
    velmora::testing::StoreTestFolder folder;
    std::ofstream(folder / "server.toml") << "[server]\nport = 0\n[rooms]\ncar_state_hz = 20\n";
    int out[2];
    int err[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    const std::string config = (folder / "server.toml").string();
    char program[] = VELMORA_SERVER_PROGRAM;
    char option[] = "--config";
    char* argv[] = {program, option, const_cast<char*>(config.c_str()), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, program, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);

    std::string stdoutText;
    std::string stderrText;
    const std::string roomsPrefix = "[RoomsServer] Listening on 127.0.0.1:";
    const std::string httpPrefix = "velmora-server listening on 127.0.0.1:";
    const bool started = ReadUntil(out[0], err[0], stdoutText, stderrText, [&] {
        return stdoutText.find('\n') != std::string::npos &&
               stderrText.find(roomsPrefix) != std::string::npos;
    });
    const int roomsPort = PortAfter(stderrText, roomsPrefix);
    const int httpPort = PortAfter(stdoutText, httpPrefix);
    if (!started || roomsPort == 0 || httpPort == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        FAIL() << "no ports in:\n" << stdoutText << stderrText;
    }

    RoomsTestClient client(static_cast<std::uint16_t>(roomsPort));
    const auto pumpUntil = [&](const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            client.Pump(5);
        }
        return condition();
    };
    ASSERT_TRUE(pumpUntil([&] { return client.connected(); }));
    client.Hello("sa");
    client.CreateRoom("Standalone");
    ASSERT_TRUE(pumpUntil([&] { return client.room().has_value(); }));

    httplib::Client http("127.0.0.1", httpPort);
    std::string metrics;
    ASSERT_TRUE(pumpUntil([&] {
        const auto result = http.Get("/metrics");
        metrics = result ? result->body : "";
        return metrics.find("velmora_rooms_rooms 1") != std::string::npos;
    })) << metrics;
    EXPECT_NE(metrics.find("velmora_rooms_actors 1"), std::string::npos);

    ::kill(pid, SIGTERM);
    EXPECT_TRUE(pumpUntil([&] { return client.disconnected(); }));
    EXPECT_EQ(client.goodbye().value_or(""), "the server is stopping");
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::close(out[0]);
    ::close(err[0]);
}

}  // namespace
