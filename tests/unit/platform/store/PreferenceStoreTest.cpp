// The six operations and their read rules, the same on the in-memory store and on the real one,
// which must also give every value back after it is closed and opened again; and which store is
// the current one.
#include <bit>      // std::bit_cast
#include <cstdint>  // std::int32_t, std::uint32_t
#include <limits>
#include <memory>
#include <string>
#include <type_traits>  // std::is_same_v
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/Log.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/SqlitePreferenceStore.h"
#include "unit/platform/store/StoreTestFolder.h"

namespace velmora {
namespace {

using detail::PreferenceValue;

// Runs the same tests against an in-memory and a SQLite preference store, then checks warning
// texts and the choice of the current store on the in-memory one alone. A maker type owns the
// store and knows how to reopen it; the typed fixture wraps the maker and captures the log. Tests
// write through the store, call Reopen and read again, which for SQLite goes through the file and
// for memory changes nothing. Reopen destroys the SQLite store object, so a reference taken before
// it must not be used afterwards.
struct MemoryStoreMaker {
    std::unique_ptr<PreferenceStore> store = std::make_unique<MemoryPreferenceStore>();
    // An in-memory store keeps its values only while it lives: nothing to close.
    void Reopen() {}
};

// The folder is declared before the store because opening needs its path, and because members are
// destroyed in reverse order: the store closes before its folder goes.
struct SqliteStoreMaker {
    testing::StoreTestFolder folder;
    std::unique_ptr<PreferenceStore> store = SqlitePreferenceStore::Open(folder.path());
    void Reopen() {
        // Closes the old store first. The assignment alone would open the new one while the old
        // one still held the file.
        store.reset();
        store = SqlitePreferenceStore::Open(folder.path());
    }
};

// Lets the test names end in Memory or Sqlite instead of a type index.
struct MakerNames {
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, MemoryStoreMaker> ? "Memory" : "Sqlite";
    }
};

template <typename Maker>
class PreferenceStoreTest : public ::testing::Test {
protected:
    PreferenceStore& store() { return *maker_.store; }
    void Reopen() { maker_.Reopen(); }

    // Declared before the maker, so it also captures what the store logs while opening and while
    // closing.
    LogCapture log_;
    Maker maker_;
};

using Makers = ::testing::Types<MemoryStoreMaker, SqliteStoreMaker>;
TYPED_TEST_SUITE(PreferenceStoreTest, Makers, MakerNames);

// Floats are compared by their bits because == calls -0.0 and 0.0 equal and a NaN unequal to
// itself.
std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

struct StoredCase {
    std::string key;
    PreferenceValue value;
};

// Edge values of each kind, all under different keys so that they can be in the store together.
// Strings and keys with a NUL inside are given their length, 4 and 12, since a plain literal would
// end at the first NUL.
std::vector<StoredCase> StoredCases() {
    std::string everyByte;
    for (int i = 0; i < (1 << 20); ++i) {
        // 7 shares no factor with 256, so any 256 characters in a row hold each byte value once:
        // 0, 7, 14 and so on, with i = 37 giving 259, which wraps to 3.
        everyByte.push_back(static_cast<char>(i * 7));
    }
    return {
        {"USER_SUBMITTED_AGE1", std::int32_t{-1}},
        {"int/min", std::numeric_limits<std::int32_t>::min()},
        {"int/max", std::numeric_limits<std::int32_t>::max()},
        {"int/zero", std::int32_t{0}},
        {"float/negative-zero", -0.0F},
        {"float/infinity", std::numeric_limits<float>::infinity()},
        {"float/negative-infinity", -std::numeric_limits<float>::infinity()},
        {"float/quiet-nan-with-payload", std::bit_cast<float>(0x7FC12345U)},
        {"float/negative-signalling-nan", std::bit_cast<float>(0xFFA00001U)},
        {"float/smallest-denormal", std::bit_cast<float>(0x00000001U)},
        {"float/max", std::numeric_limits<float>::max()},
        {"PLAYER_SELECTED_COLOR_FOR_VEHICLE19r", 0.1F},
        {"string/empty", std::string()},
        {"string/embedded-nul", std::string("a\0b\0", 4)},
        {"USER_NICKNAME", std::string("Fahrer \xF0\x9F\x9A\x97 \xD8\xB3\xD8\xA7\xD8\xA6\xD9\x82")},
        {"string/one-mebibyte-of-every-byte", everyByte},
        // Keys are data, never SQL, and may hold any byte.
        {"'); DROP TABLE preferences; --", std::int32_t{7}},
        {std::string("key\0with nul", 12), std::int32_t{8}},
        {std::string(4096, 'k'), std::string("long key")},
    };
}

void ExpectStored(PreferenceStore& store, const StoredCase& stored) {
    // Shortened because one of the keys is 4096 bytes long.
    SCOPED_TRACE(stored.key.substr(0, 40));
    if (const auto* number = std::get_if<std::int32_t>(&stored.value)) {
        // The default must differ from the stored value, or a lost value would pass unseen.
        // Flipping some bits ensures that for any number: a stored 0 is asked for with the default
        // 23130.
        EXPECT_EQ(store.GetInt(stored.key, *number ^ 0x5A5A), *number);
    } else if (const auto* real = std::get_if<float>(&stored.value)) {
        EXPECT_EQ(Bits(store.GetFloat(stored.key, 12345.0F)), Bits(*real));
    } else {
        const std::optional<std::string> text = store.GetString(stored.key, std::nullopt);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(text->size(), std::get<std::string>(stored.value).size());
        // Compared inside EXPECT_TRUE so that a failure does not print two strings of a mebibyte.
        EXPECT_TRUE(*text == std::get<std::string>(stored.value));
    }
}

TYPED_TEST(PreferenceStoreTest, AbsentKeysReadAsTheCallersDefault) {
    // The second pass shows that a read does not store its default: had "Driver" been kept, the
    // nickname would no longer read as nullopt. Absent keys are normal, so nothing may be logged.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(this->store().GetInt("USER_SUBMITTED_AGE1", -1), -1);
        EXPECT_EQ(this->store().GetInt("MAIN_CASH_COUNT", 7000), 7000);
        EXPECT_EQ(Bits(this->store().GetFloat("ANALYTICS_TOTAL_DRIVEN_DISTANCE", 0.25F)),
                  Bits(0.25F));
        EXPECT_EQ(this->store().GetString("USER_NICKNAME", std::nullopt), std::nullopt);
        EXPECT_EQ(this->store().GetString("USER_NICKNAME", "Driver"), "Driver");
        this->Reopen();
    }
    EXPECT_EQ(this->log_.Count(LogLevel::Warning), 0U);
    EXPECT_EQ(this->log_.Count(LogLevel::Error), 0U);
}

TYPED_TEST(PreferenceStoreTest, EveryValueReadsBackExactlyAlsoAfterReopening) {
    const std::vector<StoredCase> cases = StoredCases();
    // Everything is written before anything is read, so a key that overwrote another would show
    // up.
    for (const StoredCase& stored : cases) {
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                // The type held in the variant picks the setter at compile time, so each value is
                // stored under its own kind.
                if constexpr (std::is_same_v<T, std::int32_t>) {
                    this->store().SetInt(stored.key, value);
                } else if constexpr (std::is_same_v<T, float>) {
                    this->store().SetFloat(stored.key, value);
                } else {
                    this->store().SetString(stored.key, value);
                }
            },
            stored.value);
    }
    for (const StoredCase& stored : cases) {
        ExpectStored(this->store(), stored);
    }
    this->Reopen();
    for (const StoredCase& stored : cases) {
        ExpectStored(this->store(), stored);
    }
    EXPECT_EQ(this->log_.Count(LogLevel::Warning), 0U);
    EXPECT_EQ(this->log_.Count(LogLevel::Error), 0U);
}

TYPED_TEST(PreferenceStoreTest, TheLastWriteDecidesValueAndKind) {
    PreferenceStore& store = this->store();
    store.SetInt("LAST_REWARD", 1);
    store.SetInt("LAST_REWARD", 2);
    store.SetString("LAST_REWARD", "two");
    store.SetFloat("LAST_REWARD", 2.5F);
    // After this the local `store` may refer to a destroyed object, so the reads below fetch the
    // store anew.
    this->Reopen();
    EXPECT_EQ(this->store().GetFloat("LAST_REWARD", 0.0F), 2.5F);
    // The float 2.5 is not converted to 2: another kind reads as the default, and the earlier int
    // and string are gone.
    EXPECT_EQ(this->store().GetInt("LAST_REWARD", -3), -3);
    EXPECT_EQ(this->store().GetString("LAST_REWARD", std::nullopt), std::nullopt);
}

TYPED_TEST(PreferenceStoreTest, AValueOfAnotherKindReadsAsTheDefaultWithOneWarningPerValue) {
    this->store().SetFloat("PLAYER_SELECTED_COLOR_FOR_VEHICLE19r", 0.5F);
    this->store().SetString("USER_NICKNAME", "Ana");
    this->store().SetInt("GAME_FOG", 1);
    this->Reopen();
    // Taken after Reopen, so it stays valid for the rest of the test.
    PreferenceStore& store = this->store();
    // Repeated reads must not repeat the warning: the float alone is misread six times here, twice
    // in each of three rounds, and may be warned about once.
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(store.GetInt("PLAYER_SELECTED_COLOR_FOR_VEHICLE19r", 3), 3);
        EXPECT_EQ(store.GetString("PLAYER_SELECTED_COLOR_FOR_VEHICLE19r", std::nullopt),
                  std::nullopt);
        EXPECT_EQ(store.GetFloat("USER_NICKNAME", 2.0F), 2.0F);
        EXPECT_EQ(store.GetString("GAME_FOG", "d"), "d");
    }
    for (const char* key :
         {"\"PLAYER_SELECTED_COLOR_FOR_VEHICLE19r\"", "\"USER_NICKNAME\"", "\"GAME_FOG\""}) {
        EXPECT_EQ(
            this->log_.Count(LogLevel::Warning, std::string("PreferenceStore | Get | ") + key), 1U)
            << key;
    }
    // Misreading a value leaves it untouched for a reader that asks for the right kind.
    EXPECT_EQ(store.GetString("USER_NICKNAME", std::nullopt), "Ana");

    // A new value is a new chance to be misread, and to be warned about once more.
    store.SetInt("USER_NICKNAME", 4);
    EXPECT_EQ(store.GetInt("USER_NICKNAME", 0), 4);
    EXPECT_EQ(store.GetString("USER_NICKNAME", "Player"), "Player");
    // One warning from the old string and one from the new int; the correct read in between adds
    // none.
    EXPECT_EQ(this->log_.Count(LogLevel::Warning, "\"USER_NICKNAME\""), 2U);
}

TEST(PreferenceStoreLogTest, KeysInWarningsCannotBreakTheLineAndLongKeysAreShortened) {
    LogCapture log;
    MemoryPreferenceStore store;
    const std::string hostile = "line\nbreak\"quote\\";
    const std::string longKey(200, 'k');
    store.SetString(hostile, "x");
    store.SetString(longKey, "x");
    // Asking for an int where a string is stored provokes the warning that carries the key.
    EXPECT_EQ(store.GetInt(hostile, 0), 0);
    EXPECT_EQ(store.GetInt(longKey, 0), 0);

    const std::vector<LogLine> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2U);
    // The newline, quote and backslash appear as \x0A, \x22 and \x5C, so a key can neither start a
    // new log line nor end its own quotation early.
    EXPECT_NE(lines[0].text.find("\"line\\x0Abreak\\x22quote\\x5C\""), std::string::npos)
        << lines[0].text;
    EXPECT_EQ(lines[0].text.find('\n'), std::string::npos);
    EXPECT_NE(lines[1].text.find("(200 bytes)"), std::string::npos) << lines[1].text;
    EXPECT_EQ(lines[1].text.find(longKey), std::string::npos);
}

TEST(PreferenceStoreCurrentTest, AnInMemoryStoreServesUntilOneIsInstalledAndScopesNest) {
    PreferenceStore& fallback = PreferenceStore::Current();
    // Written while no scope is active, so the value can later show whether a scope let a write
    // through to this store.
    fallback.SetInt("current-test/fallback", 4);
    EXPECT_EQ(PreferenceStore::Current().GetInt("current-test/fallback", 0), 4);

    // Declared before the scopes, so both stores outlive the time in which they are current.
    MemoryPreferenceStore outer;
    MemoryPreferenceStore inner;
    {
        const ScopedPreferenceStore outerScope(outer);
        EXPECT_EQ(&PreferenceStore::Current(), &outer);
        PreferenceStore::Current().SetInt("current-test/fallback", 5);
        {
            const ScopedPreferenceStore innerScope(inner);
            EXPECT_EQ(&PreferenceStore::Current(), &inner);
        }
        // Ending the inner scope brings back the store that was current before it, not the
        // fallback.
        EXPECT_EQ(&PreferenceStore::Current(), &outer);
    }
    EXPECT_EQ(&PreferenceStore::Current(), &fallback);
    // The 5 written under the same key went to the outer store alone, so the fallback still holds
    // 4 and the inner one stays empty.
    EXPECT_EQ(PreferenceStore::Current().GetInt("current-test/fallback", 0), 4);
    EXPECT_EQ(outer.GetInt("current-test/fallback", 0), 5);
    EXPECT_EQ(inner.Size(), 0U);
}

}  // namespace
}  // namespace velmora
