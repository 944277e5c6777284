// The real store's files: the key file and its permissions, values sealed at rest, values edited
// or moved in the file, broken databases and lost keys kept aside for a fresh start, a folder that
// cannot be written, failed writes, and two stores on one folder.
#include <sys/stat.h>  // stat, umask

#include <algorithm>  // std::sort
#include <cstdint>    // std::int32_t
#include <fstream>
#include <functional>
#include <iterator>  // std::istreambuf_iterator
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/runtime/Log.h"
#include "platform/store/SqlitePreferenceStore.h"
#include "unit/platform/store/StoreTestFolder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::StoreTestFolder;

// A direct connection to a store's database, to look at and damage what the store wrote.
class RawDatabase {
public:
    // The file is created when missing, which the damage cases that first remove the database and
    // then build another in its place depend on.
    explicit RawDatabase(const fs::path& file) {
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                  nullptr),
                  SQLITE_OK);
    }
    ~RawDatabase() { sqlite3_close_v2(db_); }
    // A copy would close the same handle a second time.
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void Exec(const std::string& sql) {
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db_);
    }

    // Gives the first column of the first row. A query that fails or finds no row gives an empty
    // string, so the caller's comparison fails instead.
    std::string Text(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        std::string text;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // The text is fetched before its length because this call converts numbers, such as a
            // count(*), to text, and the byte count then refers to that text.
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            text.assign(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        }
        sqlite3_finalize(statement);
        return text;
    }

    std::vector<unsigned char> Value(const std::string& key) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "SELECT value FROM preferences WHERE key = ?1", -1, &statement,
                           nullptr);
        // The key is bound as a blob because SQLite never treats a blob and a text as equal, even
        // with the same bytes.
        sqlite3_bind_blob(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        std::vector<unsigned char> value;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* bytes =
                static_cast<const unsigned char*>(sqlite3_column_blob(statement, 0));
            // The bytes are copied out here because SQLite's pointer to them dies with the
            // statement.
            value.assign(bytes, bytes + sqlite3_column_bytes(statement, 0));
        }
        sqlite3_finalize(statement);
        EXPECT_FALSE(value.empty()) << "no value stored for " << key;
        return value;
    }

    void SetValue(const std::string& key, const std::vector<unsigned char>& value) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "UPDATE preferences SET value = ?2 WHERE key = ?1", -1, &statement,
                           nullptr);
        sqlite3_bind_blob(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(statement, 2, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        // An UPDATE that matches no row still ends in SQLITE_DONE. Counting the changed rows makes
        // sure the damage really reached the stored value.
        EXPECT_EQ(sqlite3_changes(db_), 1);
        sqlite3_finalize(statement);
    }

private:
    sqlite3* db_ = nullptr;
};

// A file that is missing or cannot be opened reads as an empty string, with no failure of its own.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Repeatable noise from a fixed seed: the same size gives the same bytes, so a test can rebuild
// what it wrote and compare. With 32-bit unsigned arithmetic the first byte is 0xDC, which already
// differs from the "S" that opens an SQLite file.
std::string Garbage(std::size_t size) {
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245U + 12345U;
        // Takes bits 16 to 23 of the state, since the lowest bits of such a generator repeat after
        // very few steps.
        byte = static_cast<char>(state >> 16);
    }
    return bytes;
}

// Whether `name` is `prefix` + ".corrupt-" + a date and time as YYYYMMDD-HHMMSS, nothing after.
bool IsAsideName(const std::string& name, const std::string& prefix) {
    // Each D stands for one digit and the dash for itself, so
    // "preferences.db.corrupt-00000000-000000" matches. The digits are not checked to be a real
    // date.
    const std::string stamp = "DDDDDDDD-DDDDDD";
    const std::string lead = prefix + ".corrupt-";
    // Comparing the exact length also turns away companions such as "...-wal", so a database kept
    // aside together with its log still counts as one.
    if (name.size() != lead.size() + stamp.size() || name.compare(0, lead.size(), lead) != 0) {
        return false;
    }
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        const char c = name[lead.size() + i];
        if (stamp[i] == 'D' ? (c < '0' || c > '9') : c != stamp[i]) {
            return false;
        }
    }
    return true;
}

// The one name in the folder under which `prefix` was kept aside.
std::string AsideName(const StoreTestFolder& folder, const std::string& prefix) {
    std::vector<std::string> matches;
    for (const std::string& name : folder.NamesStartingWith(prefix)) {
        // The prefix alone also matches the live file and its companions, so each name is checked
        // in full.
        if (IsAsideName(name, prefix)) {
            matches.push_back(name);
        }
    }
    // This failure does not stop the test, hence the empty name returned below when nothing
    // matched.
    EXPECT_EQ(matches.size(), 1U) << "files kept aside as " << prefix;
    return matches.empty() ? std::string() : matches.front();
}

class SqlitePreferenceStoreTest : public ::testing::Test {
protected:
    fs::path Database() const { return folder_ / "preferences.db"; }
    fs::path KeyFile() const { return folder_ / "preferences.key"; }

    // Each call opens the same folder again, so a test can close a store, damage its files and
    // open it once more. The caller owns the store and must release it before touching the files
    // from outside.
    std::unique_ptr<SqlitePreferenceStore> Open() {
        return SqlitePreferenceStore::Open(folder_.path());
    }

    // Opens the store after its files were damaged: it must start afresh, persistent, with the
    // old values gone from it, say so once as an error, and work as before.
    void ExpectFreshStart(const std::string& errorFragment) {
        LogCapture log;
        auto store = Open();
        EXPECT_TRUE(store->IsPersistent());
        EXPECT_FALSE(store->IsDegraded());
        EXPECT_EQ(log.Count(LogLevel::Error, "PreferenceStore | Open |"), 1U);
        EXPECT_TRUE(log.Contains(errorFragment)) << "no error line about: " << errorFragment;
        EXPECT_EQ(store->GetInt("survivor", -1), -1);
        store->SetInt("fresh", 2);
        store.reset();

        LogCapture again;
        store = Open();
        EXPECT_EQ(store->GetInt("fresh", -1), 2);
        EXPECT_TRUE(again.Lines().empty());
    }

    StoreTestFolder folder_;
};

TEST_F(SqlitePreferenceStoreTest, TheKeyFileIsCreatedOwnerOnlyWhateverTheUmask) {
    // With the umask cleared, the mode the store asks for reaches the file unchanged. A strict
    // umask such as 077 would turn even 0666 into 0600 and hide a careless request. The umask
    // belongs to the whole process, so it is put back right after opening.
    const mode_t previous = ::umask(0);
    auto store = Open();
    ::umask(previous);
    struct stat info {};
    ASSERT_EQ(::stat(KeyFile().c_str(), &info), 0);
    // The mask drops the file type bits but keeps setuid, setgid and sticky, so those must be
    // clear too.
    EXPECT_EQ(info.st_mode & 07777, 0600U);
    EXPECT_EQ(info.st_size, 32);
    EXPECT_TRUE(folder_.NamesStartingWith("preferences.key.tmp").empty());
}

TEST_F(SqlitePreferenceStoreTest, ValuesAreSealedAtRestInAWriteAheadLoggedDatabase) {
    const std::string marker = "PLAINTEXT-NICKNAME-MARKER";
    auto store = Open();
    store->SetString("USER_NICKNAME", marker);
    // Looks through every file in the folder, whatever its name, for the value's plain text. Only
    // the value is searched for, not the key's name.
    const auto searchFolder = [&] {
        for (const auto& entry : fs::directory_iterator(folder_.path())) {
            EXPECT_EQ(ReadFile(entry.path()).find(marker), std::string::npos) << entry.path();
        }
    };
    // Searched once with the store open and once after closing. In write-ahead mode a commit goes
    // to the log first, and closing the last connection moves it into the database file, so the
    // bytes may lie in different files each time.
    searchFolder();
    store.reset();
    searchFolder();
    RawDatabase raw(Database());
    // Write-ahead mode is recorded in the database file, so this separate connection sees what the
    // store chose.
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Text("SELECT count(*) FROM preferences"), "1");
}

// One way to damage the row of "target". The name becomes the end of the test's name, so it must
// be unique and made of letters and digits.
struct TamperCase {
    const char* name;
    std::function<void(RawDatabase&)> damage;
};

class SqlitePreferenceStoreTamperTest : public SqlitePreferenceStoreTest,
                                        public ::testing::WithParamInterface<TamperCase> {};

TEST_P(SqlitePreferenceStoreTamperTest, ADamagedValueReadsAsTheDefaultWithOneWarning) {
    {
        // The inner blocks close the store before the raw connection opens, and that connection
        // before the store reopens, so the damage is committed and no connection overlaps another.
        auto store = Open();
        store->SetInt("target", 1234);
        store->SetInt("other", 99);
        store->SetString("bystander", "kept");
    }
    {
        RawDatabase raw(Database());
        GetParam().damage(raw);
    }
    LogCapture log;
    auto store = Open();
    for (int read = 0; read < 3; ++read) {
        // The default -5 differs from both the original 1234 and the 99 under "other", so a value
        // accepted from a row copied across would show up here.
        EXPECT_EQ(store->GetInt("target", -5), -5);
    }
    EXPECT_EQ(store->GetInt("other", -5), 99);
    EXPECT_EQ(store->GetString("bystander", std::nullopt), "kept");
    // Three reads give one warning in total, and the next check ties that one to "target".
    EXPECT_EQ(log.Count(LogLevel::Warning), 1U);
    EXPECT_EQ(
        log.Count(LogLevel::Warning, "PreferenceStore | Get | the stored value of \"target\""), 1U);
    EXPECT_EQ(log.Count(LogLevel::Error), 0U);

    // Writing the key again repairs it.
    store->SetInt("target", 8);
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetInt("target", -5), 8);
    // The same capture covers the repair and the reopening, so a count still at 1 means neither
    // added a warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, SqlitePreferenceStoreTamperTest,
    ::testing::Values(
        TamperCase{"OneByteFlipped",
                   [](RawDatabase& raw) {
                       std::vector<unsigned char> value = raw.Value("target");
                       // Flips a single bit in the middle and leaves the length as it was.
                       value[value.size() / 2] ^= 0x20;
                       raw.SetValue("target", value);
                   }},
        TamperCase{"CopiedFromAnotherKeysRow",
                   [](RawDatabase& raw) { raw.SetValue("target", raw.Value("other")); }},
        TamperCase{"CutByOneByte",
                   [](RawDatabase& raw) {
                       std::vector<unsigned char> value = raw.Value("target");
                       value.pop_back();
                       raw.SetValue("target", value);
                   }},
        TamperCase{"CutToTenBytes",
                   [](RawDatabase& raw) {
                       std::vector<unsigned char> value = raw.Value("target");
                       value.resize(10);
                       raw.SetValue("target", value);
                   }},
        TamperCase{
            "ReplacedByText",
            [](RawDatabase& raw) {
                // Changes the type of the stored value from blob to text. The cast is needed to
                // find the row: a plain 'target' would match nothing, and the statement would
                // still succeed.
                raw.Exec(
                    "UPDATE preferences SET value = 'hello' WHERE key = CAST('target' AS BLOB)");
            }}),
    [](const ::testing::TestParamInfo<TamperCase>& info) { return std::string(info.param.name); });

struct BrokenDatabaseCase {
    const char* name;
    std::function<void(const fs::path& database)> damage;
};

class SqlitePreferenceStoreBrokenDatabaseTest
    : public SqlitePreferenceStoreTest,
      public ::testing::WithParamInterface<BrokenDatabaseCase> {};

TEST_P(SqlitePreferenceStoreBrokenDatabaseTest, IsKeptAsideAndAFreshStoreStarts) {
    // The temporary store is destroyed at the end of this statement, so its files are closed
    // before they are damaged.
    Open()->SetInt("survivor", 1);
    GetParam().damage(Database());
    // The type is noted without following links and compared after the recovery: a directory in
    // the database's place must be kept aside as a directory.
    const fs::file_type damagedType = fs::symlink_status(Database()).type();

    ExpectFreshStart("kept aside as");
    const std::string aside = AsideName(folder_, "preferences.db");
    EXPECT_EQ(fs::symlink_status(folder_ / aside).type(), damagedType);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, SqlitePreferenceStoreBrokenDatabaseTest,
    ::testing::Values(
        BrokenDatabaseCase{"GarbageBytes",
                           [](const fs::path& database) { WriteFile(database, Garbage(8192)); }},
        BrokenDatabaseCase{"TruncatedHeader",
                           [](const fs::path& database) { fs::resize_file(database, 50); }},
        BrokenDatabaseCase{"DamagedTablePage",
                           [](const fs::path& database) {
                               std::string bytes = ReadFile(database);
                               // Stops only this lambda, not the test that calls it, but the test
                               // is still marked as failed.
                               ASSERT_GE(bytes.size(), 8192U);
                               // With SQLite's usual 4096-byte pages this overwrites the start of
                               // the second page. The first page and its file header stay intact,
                               // so a look at the header alone would not find the damage.
                               bytes.replace(4096, 512, Garbage(512));
                               WriteFile(database, bytes);
                           }},
        BrokenDatabaseCase{"DirectoryInItsPlace",
                           [](const fs::path& database) {
                               fs::remove(database);
                               fs::create_directory(database);
                               // A file inside keeps the directory from being empty, so a plain
                               // remove could not clear it away.
                               WriteFile(database / "inside", "x");
                           }},
        BrokenDatabaseCase{"ForeignDatabase",
                           [](const fs::path& database) {
                               fs::remove(database);
                               RawDatabase raw(database);
                               raw.Exec(
                                   "CREATE TABLE scores (name TEXT, points INTEGER);"
                                   "INSERT INTO scores VALUES ('a', 1)");
                           }},
        BrokenDatabaseCase{
            "OurMarksOnATableOfAnotherShape",
            [](const fs::path& database) {
                fs::remove(database);
                RawDatabase raw(database);
                // The table has the expected name and column names, but its keys are text where
                // the store's are blobs.
                raw.Exec(
                    "PRAGMA application_id = 1447841106; PRAGMA user_version = 1;"
                    "CREATE TABLE preferences (key TEXT PRIMARY KEY, value INTEGER)");
            }}),
    [](const ::testing::TestParamInfo<BrokenDatabaseCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(SqlitePreferenceStoreTest, AGarbageWriteAheadLogIsKeptAsideWithItsDatabase) {
    Open()->SetInt("survivor", 1);
    WriteFile(Database(), Garbage(8192));
    fs::path log = Database();
    // Appends to the file name itself; the / operator would name a child of the database path.
    log += "-wal";
    WriteFile(log, Garbage(4096));

    ExpectFreshStart("kept aside as");
    const std::string aside = AsideName(folder_, "preferences.db");
    // Compared inside EXPECT_TRUE so that a failure does not print thousands of unreadable bytes.
    EXPECT_TRUE(ReadFile(folder_ / (aside + "-wal")) == Garbage(4096))
        << "the log was not kept as it was";
}

TEST_F(SqlitePreferenceStoreTest, AFileKeptAsideIsNeverReplacedByALaterOne) {
    // Both damages usually fall within one second, so both would get the same time stamp.
    for (const std::size_t size : {4096U, 8192U}) {
        // On the second round this opens the fresh store left by the first, so that one is damaged
        // in turn.
        Open()->SetInt("survivor", 1);
        WriteFile(Database(), Garbage(size));
        Open();
    }
    std::vector<std::size_t> keptSizes;
    // Searches by prefix rather than with AsideName, which expects exactly one match and rejects
    // names with anything after the time stamp.
    for (const std::string& name : folder_.NamesStartingWith("preferences.db.corrupt-")) {
        keptSizes.push_back(fs::file_size(folder_ / name));
    }
    // A directory is listed in no fixed order. The sizes tell the two files apart: had the later
    // one replaced the earlier, only 8192 would remain.
    std::sort(keptSizes.begin(), keptSizes.end());
    EXPECT_EQ(keptSizes, (std::vector<std::size_t>{4096U, 8192U}));
}

TEST_F(SqlitePreferenceStoreTest, AMissingKeyFileKeepsTheDatabaseAsideAndStartsFresh) {
    Open()->SetInt("survivor", 1);
    const std::string oldKey = ReadFile(KeyFile());
    fs::remove(KeyFile());

    ExpectFreshStart("cannot be opened without their key");
    RawDatabase kept(folder_ / AsideName(folder_, "preferences.db"));
    // Only the values are sealed, so the database kept aside still opens as ordinary SQLite and
    // shows its one row.
    EXPECT_EQ(kept.Text("SELECT count(*) FROM preferences"), "1");
    EXPECT_EQ(ReadFile(KeyFile()).size(), 32U);
    EXPECT_NE(ReadFile(KeyFile()), oldKey);
}

TEST_F(SqlitePreferenceStoreTest, AnUnusableKeyFileIsKeptAsideWithTheDatabase) {
    Open()->SetInt("survivor", 1);
    // Five bytes, where a key file has 32.
    WriteFile(KeyFile(), "short");

    ExpectFreshStart("the key file is unusable");
    EXPECT_EQ(ReadFile(folder_ / AsideName(folder_, "preferences.key")), "short");
    RawDatabase kept(folder_ / AsideName(folder_, "preferences.db"));
    EXPECT_EQ(kept.Text("SELECT count(*) FROM preferences"), "1");
}

TEST_F(SqlitePreferenceStoreTest, AFolderThatCannotBeWrittenLeavesAWorkingStoreInMemory) {
    WriteFile(folder_ / "not-a-folder", "x");
    LogCapture log;
    auto store = SqlitePreferenceStore::Open(folder_ / "not-a-folder" / "data");
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(store->IsDegraded());
    EXPECT_EQ(log.Count(LogLevel::Error, "PreferenceStore | Open |"), 1U);
    EXPECT_FALSE(store->SetInt("MAIN_CASH_COUNT", 100));
    store->SetString("USER_NICKNAME", "Ana");
    EXPECT_EQ(store->GetInt("MAIN_CASH_COUNT", 7000), 100);
    EXPECT_EQ(store->GetString("USER_NICKNAME", std::nullopt), "Ana");
    EXPECT_EQ(log.Count(LogLevel::Error), 1U);
}

TEST_F(SqlitePreferenceStoreTest, AFailedWriteIsLoggedAndTheValueHoldsForTheRun) {
    auto store =
        SqlitePreferenceStore::Open(folder_.path(), {.busyTimeout = std::chrono::milliseconds(0)});
    store->SetInt("MAIN_CASH_COUNT", 100);
    LogCapture log;
    {
        // Another connection holds the write lock, so the store's write cannot commit.
        RawDatabase other(Database());
        other.Exec("BEGIN IMMEDIATE");
        EXPECT_FALSE(store->IsDegraded());
        EXPECT_FALSE(store->SetInt("MAIN_CASH_COUNT", 250));
        EXPECT_TRUE(store->IsDegraded());
        EXPECT_EQ(
            log.Count(LogLevel::Error, "PreferenceStore | Set | cannot store \"MAIN_CASH_COUNT\""),
            1U);
        EXPECT_EQ(store->GetInt("MAIN_CASH_COUNT", 7000), 250);
        other.Exec("ROLLBACK");
    }
    // Later writes last again; the store stays degraded, as the value lost stays lost.
    EXPECT_TRUE(store->SetInt("VALUE_PREMIUM_CASH", 40));
    EXPECT_TRUE(store->IsDegraded());
    EXPECT_EQ(log.Count(LogLevel::Error), 1U);
    store.reset();

    store = Open();
    EXPECT_EQ(store->GetInt("MAIN_CASH_COUNT", 7000), 100);
    EXPECT_EQ(store->GetInt("VALUE_PREMIUM_CASH", 30), 40);
}

TEST_F(SqlitePreferenceStoreTest, TwoStoresOnOneFolderBothWrite) {
    LogCapture log;
    auto first = Open();
    auto second = Open();
    // The writes alternate between two open stores, each with its own key. The last round leaves
    // 19 and -19, and neither store may log a conflict.
    for (int i = 0; i < 20; ++i) {
        first->SetInt("first", i);
        second->SetInt("second", -i);
    }
    first.reset();
    second.reset();
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("first", 0), 19);
    EXPECT_EQ(reopened->GetInt("second", 0), -19);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace velmora
