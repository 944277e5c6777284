// The sealed form of a value: it opens only under its own key name and install key, whole, and
// only as a payload of a known kind and size.
#include <cstdint>  // std::int32_t
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <sodium.h>

#include "platform/store/detail/PreferenceSeal.h"

namespace velmora::detail {
namespace {

class PreferenceSealTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_GE(sodium_init(), 0); }

    PreferenceSeal seal_{PreferenceSeal::NewKey()};
};

TEST_F(PreferenceSealTest, AValueOpensUnderItsOwnKeyNameOnly) {
    const std::vector<unsigned char> blob = seal_.Seal("MAIN_CASH_COUNT", std::int32_t{7000});
    const auto opened = seal_.Open("MAIN_CASH_COUNT", blob);
    ASSERT_TRUE(std::holds_alternative<PreferenceValue>(opened));
    EXPECT_EQ(std::get<PreferenceValue>(opened), PreferenceValue{std::int32_t{7000}});

    EXPECT_EQ(std::get<SealFailure>(seal_.Open("VALUE_PREMIUM_CASH", blob)),
              SealFailure::NotAuthentic);
    const PreferenceSeal otherInstall(PreferenceSeal::NewKey());
    EXPECT_EQ(std::get<SealFailure>(otherInstall.Open("MAIN_CASH_COUNT", blob)),
              SealFailure::NotAuthentic);
}

TEST_F(PreferenceSealTest, SealingTheSameValueTwiceGivesDifferentBytes) {
    EXPECT_NE(seal_.Seal("GAME_FOG", std::int32_t{1}), seal_.Seal("GAME_FOG", std::int32_t{1}));
}

TEST_F(PreferenceSealTest, EveryChangedOrMissingByteIsRefused) {
    const std::vector<unsigned char> blob = seal_.Seal("USER_NICKNAME", std::string("Ana"));
    for (std::size_t i = 0; i < blob.size(); ++i) {
        std::vector<unsigned char> edited = blob;
        edited[i] ^= 0x01;
        EXPECT_EQ(std::get<SealFailure>(seal_.Open("USER_NICKNAME", edited)),
                  SealFailure::NotAuthentic)
            << "byte " << i;
    }
    for (std::size_t size = 0; size < blob.size(); ++size) {
        const std::vector<unsigned char> cut(blob.begin(), blob.begin() + static_cast<long>(size));
        EXPECT_TRUE(std::holds_alternative<SealFailure>(seal_.Open("USER_NICKNAME", cut)))
            << "size " << size;
    }
}

TEST(PreferenceEncodingTest, PayloadsOfUnknownKindOrWrongSizeDoNotDecode) {
    const std::vector<std::vector<unsigned char>> malformed = {
        {},
        {0, 1, 2, 3, 4},     // no kind
        {9, 1, 2, 3, 4},     // unknown kind
        {1, 1, 2, 3},        // an int one byte short
        {1, 1, 2, 3, 4, 5},  // an int one byte long
        {2},                 // a float without its bits
        {2, 1, 2, 3, 4, 5},  // a float one byte long
    };
    for (const auto& payload : malformed) {
        EXPECT_FALSE(DecodePreference(payload).has_value())
            << "payload of " << payload.size() << " bytes";
    }
}

TEST(PreferenceEncodingTest, TheKindIsPartOfThePayload) {
    // The same four bytes as an int and as a float decode to their own kinds.
    const std::vector<unsigned char> asInt = EncodePreference(std::int32_t{0x3F800000});
    const std::vector<unsigned char> asFloat = EncodePreference(1.0F);
    EXPECT_EQ(std::vector<unsigned char>(asInt.begin() + 1, asInt.end()),
              std::vector<unsigned char>(asFloat.begin() + 1, asFloat.end()));
    EXPECT_EQ(DecodePreference(asInt), PreferenceValue{std::int32_t{0x3F800000}});
    EXPECT_EQ(DecodePreference(asFloat), PreferenceValue{1.0F});
    EXPECT_EQ(DecodePreference(EncodePreference(std::string())), PreferenceValue{std::string()});
}

}  // namespace
}  // namespace velmora::detail
