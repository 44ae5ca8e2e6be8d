// The key/value store seen through its own API: values, keys, listing and what a save keeps.
#include "engine/store/key_value_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "support/temp_dir.h"

namespace {

using engine::KeyValueStore;
namespace fs = std::filesystem;

using TempFolder = test::TempDir;

// GoogleTest builds a fresh fixture for each test, so no test sees another's file. Tests that
// reopen the store mostly build the first one in an inner block: its destructor has run before the
// second opens the file, so what the second holds came from disk.
class KeyValueStoreTest : public ::testing::Test {
protected:
    // Must stay above file_: members are initialised in declaration order, and file_ is built from
    // folder_.Path().
    TempFolder folder_;
    // The folder does not exist yet: opening the store has to make it.
    const fs::path file_ = folder_.Path() / "profile" / "store.db";
};

// Compares floats by representation where == is too weak: 0.0f == -0.0f is true, yet their bits
// are 0x00000000 and 0x80000000.
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

TEST_F(KeyValueStoreTest, NewStoreIsEmptyPersistentAndQuiet) {
    engine::LogCapture log;
    KeyValueStore store(file_);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(store.File(), file_);
    EXPECT_TRUE(store.SetAsidePath().empty());
    EXPECT_TRUE(fs::is_regular_file(file_));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(KeyValueStoreTest, EveryTypeSurvivesSaveAndReopen) {
    const std::vector<int32_t> ints = {0, 1, -1, 1000000, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()};
    // Picked for what a detour through text or rounding could lose: the sign of -0, fractions with
    // no exact binary form, a denormal, both ends of the normal range and the infinities.
    const std::vector<float> floats = {0.0f, -0.0f, 0.1f, -2.5f, 1.0f / 3.0f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    // The length 10 (3 + 1 + 6) is needed: built from the bare literal, the string would stop at
    // the NUL and hold just "nul". The bytes 0xff 0xfe are not valid UTF-8, so values have to come
    // back byte for byte.
    const std::vector<std::string> strings = {"", "bus", "line\nbreak", std::string("nul\0inside", 10),
                                              "ünïcødé 🚌", "\xff\xfe not UTF-8", std::string(100000, 'x')};
    {
        KeyValueStore store(file_);
        for (size_t i = 0; i < ints.size(); ++i) store.SetInt("int/" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i) store.SetFloat("float/" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < strings.size(); ++i) store.SetString("string/" + std::to_string(i), strings[i]);
        ASSERT_TRUE(store.Save());
    }
    KeyValueStore store(file_);
    EXPECT_EQ(store.Entries().size(), ints.size() + floats.size() + strings.size());
    // The fallback 7 is none of the stored ints. With the default of 0, a lost key would pass for
    // the stored 0.
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store.GetInt("int/" + std::to_string(i), 7), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(Bits(store.GetFloat("float/" + std::to_string(i), 7.0f)), Bits(floats[i])) << "float " << i;
    for (size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(store.GetString("string/" + std::to_string(i), "?"), strings[i]) << "string " << i;
}

// Kept apart from the other floats because NaN compares unequal to itself. The test asks that some
// NaN comes back, not that its bits are the same.
TEST_F(KeyValueStoreTest, NanSurvivesSaveAndReopen) {
    {
        KeyValueStore store(file_);
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(store.Save());
    }
    engine::LogCapture log;
    KeyValueStore store(file_);
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 1.0f)));
    EXPECT_TRUE(store.SetAsidePath().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(KeyValueStoreTest, ChangesSinceTheLastSaveAreLostWithoutSave) {
    {
        KeyValueStore store(file_);
        store.SetInt("kept", 1);
        store.SetString("deleted later", "still here");
        ASSERT_TRUE(store.Save());
        // One unsaved change of each kind follows: an overwrite, a new key and a delete. Closing
        // the store must drop all three, so its destructor may not save.
        store.SetInt("kept", 2);
        store.SetFloat("never saved", 1.5f);
        store.DeleteKey("deleted later");
        EXPECT_TRUE(store.HasUnsavedChanges());
    }
    KeyValueStore store(file_);
    EXPECT_EQ(store.GetInt("kept"), 1);
    EXPECT_FALSE(store.HasKey("never saved"));
    EXPECT_EQ(store.GetString("deleted later"), "still here");
}

TEST_F(KeyValueStoreTest, AbsentKeysGiveTheFallback) {
    KeyValueStore store(file_);
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetInt("missing", -9), -9);
    EXPECT_EQ(store.GetFloat("missing"), 0.0f);
    EXPECT_EQ(store.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_EQ(store.GetString("missing", "default"), "default");
    EXPECT_FALSE(store.HasKey("missing"));
}

TEST_F(KeyValueStoreTest, ReadingAnotherTypeGivesTheFallback) {
    {
        KeyValueStore store(file_);
        store.SetInt("int", 5);
        store.SetFloat("float", 5.0f);
        store.SetString("string", "5");
        ASSERT_TRUE(store.Save());
    }
    // Read back from the file, so the type has to survive on disk as well.
    KeyValueStore store(file_);
    // Each value is a five, so a store that converted between types would return 5 or some text
    // for it. A type mismatch gives the fallback instead, just as an absent key does.
    EXPECT_EQ(store.GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("int", "fallback"), "fallback");
    EXPECT_EQ(store.GetInt("float", -1), -1);
    EXPECT_EQ(store.GetString("float", "fallback"), "fallback");
    EXPECT_EQ(store.GetInt("string", -1), -1);
    EXPECT_EQ(store.GetFloat("string", -1.0f), -1.0f);
    for (const char* key : {"int", "float", "string"}) EXPECT_TRUE(store.HasKey(key)) << key;
}

TEST_F(KeyValueStoreTest, SettingAnotherTypeReplacesTheValue) {
    {
        KeyValueStore store(file_);
        store.SetInt("volume", 80);
        // Saved once as an int, so the second save has to replace a value that is already in the
        // file.
        ASSERT_TRUE(store.Save());
        store.SetString("volume", "loud");
        ASSERT_TRUE(store.Save());
    }
    KeyValueStore store(file_);
    EXPECT_EQ(store.GetInt("volume", -1), -1);
    EXPECT_EQ(store.GetString("volume"), "loud");
    EXPECT_EQ(store.Entries().size(), 1u);
}

TEST_F(KeyValueStoreTest, DeletesSurviveReopen) {
    {
        KeyValueStore store(file_);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        // b must reach the file before it is deleted, or the delete would have nothing on disk to
        // remove.
        ASSERT_TRUE(store.Save());
        store.DeleteKey("b");
        EXPECT_FALSE(store.HasKey("b"));
        ASSERT_TRUE(store.Save());
    }
    {
        KeyValueStore store(file_);
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_TRUE(store.HasKey("c"));
        // The wipe is followed by a new key in the same save. The file must lose a and c yet keep
        // the key set after them.
        store.DeleteAll();
        EXPECT_TRUE(store.Entries().empty());
        store.SetString("after", "wipe");
        ASSERT_TRUE(store.Save());
    }
    KeyValueStore store(file_);
    ASSERT_EQ(store.Entries().size(), 1u);
    EXPECT_EQ(store.GetString("after"), "wipe");
}

TEST_F(KeyValueStoreTest, KeySetAgainAfterDeleteIsSaved) {
    {
        KeyValueStore store(file_);
        store.SetInt("route", 1);
        ASSERT_TRUE(store.Save());
        // The last call for a key decides what is saved. Applying the deletes after the sets would
        // leave no route at all.
        store.DeleteAll();
        store.SetInt("route", 2);
        store.DeleteKey("route");
        store.SetInt("route", 3);
        ASSERT_TRUE(store.Save());
    }
    KeyValueStore store(file_);
    EXPECT_EQ(store.GetInt("route"), 3);
}

TEST_F(KeyValueStoreTest, UnsavedChangesAreTrackedOnlyForRealChanges) {
    KeyValueStore store(file_);
    store.DeleteKey("missing");
    store.DeleteAll();
    EXPECT_FALSE(store.HasUnsavedChanges()) << "nothing to delete";

    store.SetInt("int", 1);
    store.SetFloat("float", 0.0f);
    store.SetString("string", "x");
    EXPECT_TRUE(store.HasUnsavedChanges());
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.HasUnsavedChanges());

    store.SetInt("int", 1);
    store.SetFloat("float", 0.0f);
    store.SetString("string", "x");
    EXPECT_FALSE(store.HasUnsavedChanges()) << "same values again";
    EXPECT_TRUE(store.Save());

    // 0.0f == -0.0f, so the check for a changed value cannot rest on == alone.
    store.SetFloat("float", -0.0f);
    EXPECT_TRUE(store.HasUnsavedChanges()) << "-0 is another float than 0";
    ASSERT_TRUE(store.Save());
    store.DeleteAll();
    EXPECT_TRUE(store.HasUnsavedChanges());
}

TEST_F(KeyValueStoreTest, EntriesAreSortedByKeyAndFormatted) {
    // B (0x42) sorts before alpha (0x61), and é starts with 0xC3, which would come first among the
    // letters if bytes were compared as signed. Floats appear in the shortest form that reads
    // back: 1.0f as 1, 3.14159265f as 3.1415927.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"", "empty key"},  {"B", "2147483647"}, {"alpha", "-42"}, {"beta", "0.1"},    {"delta", "-0"},
        {"gamma", "1e+10"}, {"inf", "inf"},      {"one", "1"},     {"pi", "3.1415927"}, {"zeta", "last"},
        // UTF-8 sorts after ASCII: keys compare as unsigned bytes.
        {"ébène", "wood"},
    };
    KeyValueStore store(file_);
    // Set in exactly the reverse of the expected order, so the sorting cannot come from insertion
    // order.
    store.SetString("ébène", "wood");
    store.SetString("zeta", "last");
    store.SetFloat("pi", 3.14159265f);
    store.SetFloat("one", 1.0f);
    store.SetFloat("inf", std::numeric_limits<float>::infinity());
    store.SetFloat("gamma", 1e10f);
    store.SetFloat("delta", -0.0f);
    store.SetFloat("beta", 0.1f);
    store.SetInt("alpha", -42);
    store.SetInt("B", 2147483647);
    store.SetString("", "empty key");
    EXPECT_EQ(store.Entries(), expected);
    ASSERT_TRUE(store.Save());

    // Opened while the first store is still alive, so a finished Save must already be visible to a
    // second store on the file.
    KeyValueStore reopened(file_);
    EXPECT_EQ(reopened.Entries(), expected);
}

TEST_F(KeyValueStoreTest, FloatTextReadsBackToTheSameFloat) {
    const std::vector<float> floats = {1.0f / 3.0f, 0.1f + 0.2f, 16777216.0f, 1.17549435e-38f, 7e-45f,
                                       std::numeric_limits<float>::max(), -123.456f};
    KeyValueStore store(file_);
    for (size_t i = 0; i < floats.size(); ++i) {
        std::string key = "f";
        key += std::to_string(i);  // not "f" + ...: GCC 12 at -O2 warns falsely (-Wrestrict) on that
        store.SetFloat(key, floats[i]);
    }
    for (const auto& [key, text] : store.Entries()) {
        float parsed = 0.0f;
        // from_chars ignores the locale and stops at the first character it cannot use, so end has
        // to be checked as well: 1.5abc would parse without an error.
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        ASSERT_EQ(error, std::errc{}) << text;
        EXPECT_EQ(end, text.data() + text.size()) << text;
        EXPECT_EQ(Bits(parsed), Bits(store.GetFloat(key))) << key << " = " << text;
        // A float needs at most 9 significant digits: with a sign, a point and an exponent such as
        // e-38 that makes 1 + 9 + 1 + 4 = 15 characters.
        EXPECT_LE(text.size(), 15u) << "not the shortest form: " << text;
    }
}

TEST_F(KeyValueStoreTest, AwkwardKeysAreKeptApart) {
    // Some keys differ just by case, a trailing space or what follows a NUL. Quotes, SQL
    // fragments, ?1 and % have to be stored as plain key text, not read as part of a statement.
    const std::vector<std::string> keys = {
        "",
        " ",
        "a",
        "A",
        "a ",
        std::string("a\0b", 3),
        "'",
        "\"",
        "'; DROP TABLE kv; --",
        "\"); DELETE FROM kv; --",
        "?1",
        "%",
        "key with spaces",
        "ключ",
        "🚌 route 7",
        std::string(5000, 'k'),
    };
    {
        KeyValueStore store(file_);
        // The values 100 to 115 are distinct and never 0, GetInt's default fallback, so two
        // mixed-up keys or a lost one cannot pass.
        for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int32_t>(i) + 100);
        ASSERT_TRUE(store.Save());
    }
    KeyValueStore store(file_);
    ASSERT_EQ(store.Entries().size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(store.HasKey(keys[i])) << i;
        EXPECT_EQ(store.GetInt(keys[i]), static_cast<int32_t>(i) + 100) << "key #" << i;
    }
    store.DeleteKey(std::string("a\0b", 3));
    EXPECT_TRUE(store.HasKey("a")) << "a key with a NUL is not cut short";
}

}  // namespace
