/*
 * Pins down the stored form of whole-number lists and true/false settings. A list becomes one
 * marker byte and four bytes per number, written as Base64 text. The tests compare exact text,
 * check its length, send values through a MemoryStore and back, and then read missing and damaged
 * values. Stored text outlives a run of the program, so changing an expectation here means that
 * values already stored would read differently.
 */
#include "game/StoredValues.h"
#include "platform/core/Log.h"
#include "platform/services/MemoryStore.h"

#include <gtest/gtest.h>

#include <climits>

namespace bramble {
namespace {

using StoredValues::encodeIntArray;
using StoredValues::readBool;
using StoredValues::readIntArray;
using StoredValues::writeIntArray;

TEST(IntArrayFormat, MatchesTheStoredExamples) {
    EXPECT_EQ(encodeIntArray({1, 0, 0}), "AQEAAAAAAAAAAAAAAA==");
    EXPECT_EQ(encodeIntArray({}), "AQ==");
    MemoryStore store;
    store.setString("UnlockedVines", "AQEAAAAAAAAAAAAAAA==");
    store.setString("UnlockedTrees", "AQ==");
    EXPECT_EQ(readIntArray(store, "UnlockedVines"), (std::vector<int>{1, 0, 0}));
    EXPECT_TRUE(readIntArray(store, "UnlockedTrees").empty());
}

TEST(IntArrayFormat, TextLengthIsFourTimesCeilOfBytesOverThree) {
    for (size_t n = 0; n <= 12; ++n) {
        std::vector<int> values(n, 1);
        // One marker byte plus four per number; adding 2 before dividing by 3 rounds up. Three
        // items make 13 bytes, so five groups and 20 characters. Zero to twelve items cover all
        // three remainders, and so two, one and no padding signs.
        size_t bytes = 1 + 4 * n;
        EXPECT_EQ(encodeIntArray(values).size(), 4 * ((bytes + 2) / 3)) << n << " items";
    }
}

TEST(IntArrayFormat, RoundTripsLittleEndianTwosComplement) {
    // 256 is stored as 00 01 00 00, which the opposite byte order would read as 65536. A round
    // trip still passes if writer and reader are both swapped, so the byte check below is needed
    // as well.
    const std::vector<int> values{0, 1, -1, 256, 0x01020304, INT_MIN, INT_MAX, 1, 0, 1};
    MemoryStore store;
    EXPECT_TRUE(writeIntArray(store, "UnlockedFlowers", values));
    EXPECT_EQ(readIntArray(store, "UnlockedFlowers"), values);
    // [0x01020304] is the marker then 04 03 02 01.
    auto bytes = StoredValues::base64Decode(encodeIntArray({0x01020304}));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::vector<unsigned char>{1, 4, 3, 2, 1}));
}

// Absence is not an error: unlike the damaged values in the next test, it must log nothing.
TEST(IntArrayFormat, MissingKeyIsAnEmptyListWithoutMessages) {
    MemoryStore store;
    LogCapture log;
    EXPECT_TRUE(readIntArray(store, "UnlockedVines").empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST(IntArrayFormat, CorruptValuesGiveAnEmptyListAndTheirError) {
    struct Case {
        const char* what;
        std::string stored;
        std::string error;
    };
    // The two marker cases have valid lengths, 5 bytes and 1 byte, so only the marker can be at
    // fault. {1, 1, 0} is the reverse: a good marker, but 3 bytes.
    const Case cases[] = {
        {"byte count not 1 + 4n", StoredValues::base64Encode({1, 1, 0}), "Corrupt preference file for Key"},
        {"no bytes at all", "", "Corrupt preference file for Key"},
        {"type marker 2", StoredValues::base64Encode({2, 1, 0, 0, 0}), "Key is not a Int32 array"},
        {"type marker 0, empty list", StoredValues::base64Encode({0}), "Key is not a Int32 array"},
        {"not Base64: stray character", "AQ*=", "Corrupt preference file for Key"},
        {"not Base64: bad length", "AQEAAAA", "Corrupt preference file for Key"},
        {"not Base64: data after padding", "AQ=A", "Corrupt preference file for Key"},
        {"not Base64: line break", "AQEA\nAAAA", "Corrupt preference file for Key"},
        // "AR==" and "AQAAAQF=" would decode to the bytes of "AQ==" and "AQAAAQE=" if the bits past the
        // last byte were ignored: a strict decoder refuses them.
        {"not Base64: padding bits after one byte", "AR==", "Corrupt preference file for Key"},
        {"not Base64: padding bits after two bytes", "AQAAAQF=", "Corrupt preference file for Key"},
    };
    for (const auto& c : cases) {
        MemoryStore store;
        store.setString("Key", c.stored);
        LogCapture log;
        EXPECT_TRUE(readIntArray(store, "Key").empty()) << c.what;
        // Asserted because the next lines index the first message.
        ASSERT_EQ(log.lines().size(), 1u) << c.what;
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error) << c.what;
        EXPECT_EQ(log.lines()[0].text, c.error) << c.what;
    }
}

TEST(TrueFalseFormat, OnlyExactlyOneIsTrue) {
    struct Case {
        // No value means the key is left unset.
        std::optional<int> stored;
        bool expected;
    };
    const Case cases[] = {{std::nullopt, false}, {0, false}, {1, true}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        MemoryStore store;
        if (c.stored) store.setInt("BonusActivated", *c.stored);
        // -999 only labels the missing key in a failure message.
        EXPECT_EQ(readBool(store, "BonusActivated"), c.expected) << (c.stored ? *c.stored : -999);
    }
}

} // namespace
} // namespace bramble
