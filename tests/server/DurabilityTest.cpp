// The standalone server killed with SIGKILL at random moments while a client writes to a slot, a
// couple of hundred times over one database: after each kill the database opens and passes its
// integrity check, and the slot holds the last write the client saw acknowledged, or the one in
// flight at the kill (committed, its answer lost), never anything older or torn.
#include <fcntl.h>     // open
#include <poll.h>      // poll
#include <signal.h>    // kill, SIGKILL
#include <spawn.h>     // posix_spawn
#include <sqlite3.h>   // the database read behind the server's back
#include <sys/wait.h>  // waitpid
#include <unistd.h>    // pipe, close, read

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "server/ServerTestSupport.h"

extern char** environ;

namespace {

using velmora::testing::Reply;
using velmora::testing::ServerTestFolder;
using velmora::testing::TestClient;

constexpr int ROUNDS = 200;

// One run of velmora-server over the folder's config; killed when it goes out of scope.
class ServerProcess {
public:
    explicit ServerProcess(const std::filesystem::path& config) {
        int out[2];
        if (::pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string configText = config.string();
        char program[] = VELMORA_SERVER_PROGRAM;
        char option[] = "--config";
        char* argv[] = {program, option, const_cast<char*>(configText.c_str()), nullptr};
        const int spawned = posix_spawn(&pid_, program, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            pid_ = -1;
            ::close(out[0]);
            return;
        }
        port_ = ReadPort(out[0]);
        ::close(out[0]);
    }
    ~ServerProcess() { Kill(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The port it listens on; 0 when it did not start.
    int port() const { return port_; }

    void Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

private:
    // Reads "velmora-server listening on ADDRESS:PORT" (10 s at most).
    static int ReadPort(int fd) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (line.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd waiting{fd, POLLIN, 0};
            if (::poll(&waiting, 1, 100) <= 0) {
                continue;
            }
            char buffer[256];
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            line.append(buffer, static_cast<std::size_t>(got));
        }
        const auto colon = line.rfind(':');
        return colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
    }

    pid_t pid_ = -1;
    int port_ = 0;
};

struct StoredSlot {
    std::int64_t revision = -1;
    std::string data;
    std::string integrity;
};

// Opens the database as the next start would, checks it and reads the slot.
StoredSlot ReadBehindTheServer(const std::filesystem::path& database) {
    StoredSlot stored;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        stored.integrity = "cannot open";
        sqlite3_close(db);
        return stored;
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    if (sqlite3_step(statement) == SQLITE_ROW) {
        stored.integrity = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_prepare_v2(db, "SELECT revision, data FROM slots WHERE name = 'Velmora_Main'", -1,
                       &statement, nullptr);
    if (sqlite3_step(statement) == SQLITE_ROW) {
        stored.revision = sqlite3_column_int64(statement, 0);
        stored.data.assign(static_cast<const char*>(sqlite3_column_blob(statement, 1)),
                           sqlite3_column_bytes(statement, 1));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return stored;
}

// What the writer saw: the last acknowledged write and the one it sent after it.
struct Writes {
    std::mutex mutex;
    std::int64_t ackedRevision = 0;
    std::string ackedData;
    std::optional<std::string> inFlight;
};

TEST(DurabilityTest, EveryAcknowledgedWriteSurvivesASigkillAndTheDatabaseOpens) {
    ServerTestFolder folder;
    std::ofstream(folder / "server.toml") << "[server]\nport = 0\ndatabase = \"gs.db\"\n"
                                             "[limits]\nrequests_per_second = 100000\n"
                                             "request_burst = 100000\n";
    std::string token;
    Writes writes;
    std::mt19937 random(20270102);
    int killedInFlight = 0;
    int acknowledged = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        ServerProcess server(folder / "server.toml");
        ASSERT_GT(server.port(), 0) << "round " << round;
        TestClient client(server.port());
        if (token.empty()) {
            token = client.SignInNew();
            ASSERT_FALSE(token.empty());
            ASSERT_EQ(client.Send("POST", "/v1/slots/Velmora_Main/open", token, "{}").status, 201);
        }
        const int sizeBytes = std::uniform_int_distribution<int>(16, 24 * 1024)(random);
        const auto killAfter =
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 15000)(random));
        std::atomic<bool> stop = false;
        std::atomic<int> roundAcks = 0;
        std::atomic<bool> writerDone = false;
        std::thread writer([&] {
            std::int64_t base = 0;
            {
                std::lock_guard lock(writes.mutex);
                base = writes.ackedRevision;
            }
            for (int k = 0; !stop; ++k) {
                std::string data = "round " + std::to_string(round) + " write " + std::to_string(k);
                data.resize(static_cast<std::size_t>(sizeBytes), static_cast<char>('a' + k % 26));
                {
                    std::lock_guard lock(writes.mutex);
                    writes.inFlight = data;
                }
                const Reply reply = client.Write(token, "Velmora_Main", base, data, k);
                if (reply.status != 200) {
                    break;
                }
                std::lock_guard lock(writes.mutex);
                base = reply.body["slot"]["revision"];
                writes.ackedRevision = base;
                writes.ackedData = data;
                writes.inFlight.reset();
                ++acknowledged;
                ++roundAcks;
            }
            writerDone = true;
        });
        // The kill comes after the round's first answer, at a random moment among the writes.
        while (roundAcks == 0 && !writerDone) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(killAfter);
        server.Kill();
        stop = true;
        writer.join();

        const StoredSlot stored = ReadBehindTheServer(folder / "gs.db");
        ASSERT_EQ(stored.integrity, "ok") << "round " << round;
        std::lock_guard lock(writes.mutex);
        if (stored.revision == writes.ackedRevision) {
            ASSERT_EQ(stored.data, writes.ackedData) << "round " << round;
        } else {
            // Only the write in flight may have landed without its answer.
            ASSERT_EQ(stored.revision, writes.ackedRevision + 1) << "round " << round;
            ASSERT_TRUE(writes.inFlight) << "round " << round;
            ASSERT_EQ(stored.data, *writes.inFlight) << "round " << round;
            ++killedInFlight;
            writes.ackedRevision = stored.revision;
            writes.ackedData = stored.data;
        }
        writes.inFlight.reset();
    }
    // Every round had a write answered before its kill.
    EXPECT_GE(acknowledged, ROUNDS);
    std::printf("durability: %d rounds, %d writes acknowledged, %d landed unanswered\n", ROUNDS,
                acknowledged, killedInFlight);
}

}  // namespace
