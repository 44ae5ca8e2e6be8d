/*
 * Exercises Settings from its sources to its typed reads: files through LoadFile, JSON text
 * through FromJsonText, and single values through Set and ApplyOverride. A failed load gives a
 * result that tests false and a one-line error naming the source. Values can be read back as text,
 * and GetNumber and GetBool interpret that text on request, returning the caller's fallback when
 * the key is missing or the text does not fit. File tests work in a temporary folder made afresh
 * for each test.
 */
#include "engine/platform/settings.h"

#include <ostream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer and
        // pattern holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "busline-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& name, const std::string& contents) {
        const fs::path path = dir_ / name;
        // The unnamed stream closes at the end of this statement, so the contents are written out
        // before the path is returned. Binary mode keeps the byte count exact, which the size
        // limit test depends on.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    fs::path dir_;
};

TEST_F(SettingsFileTest, LoadsStringNumberAndBoolValues) {
    const auto path = Write("settings.json", R"({"Name": "Busline", "Fov": 72.5, "Vsync": true, "Lanes": 3})");
    std::string error;
    const auto settings = Settings::LoadFile(path, error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->GetString("Name", ""), "Busline");
    // Exact comparison works here because 72.5 has an exact binary form.
    EXPECT_EQ(settings->GetNumber("Fov", 0), 72.5);
    EXPECT_TRUE(settings->GetBool("Vsync", false));
    // A JSON number can also be read as text, without quotes or added decimals.
    EXPECT_EQ(settings->GetString("Lanes", ""), "3");
    EXPECT_FALSE(settings->Has("Missing"));
}

TEST_F(SettingsFileTest, MissingFileNamesTheFile) {
    const auto path = dir_ / "absent.json";
    std::string error;
    EXPECT_FALSE(Settings::LoadFile(path, error));
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST_F(SettingsFileTest, DirectoryIsNotASettingsFile) {
    std::string error;
    EXPECT_FALSE(Settings::LoadFile(dir_, error));
    EXPECT_NE(error.find("is a folder, not a settings file"), std::string::npos) << error;
}

TEST_F(SettingsFileTest, MalformedFileNamesFileAndPosition) {
    const auto path = Write("broken.json", "{\n  \"Fov\": 70,\n  \"Name\" \"x\"\n}\n");
    std::string error;
    EXPECT_FALSE(Settings::LoadFile(path, error));
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find("malformed JSON at line 3, column 12"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// What may sit where the settings file belongs; each is refused with one line naming the file,
// and none may end the program, block it or make it read without end.
struct RefusedFile {
    const char* name;
    // A fragment of the message, not all of it. The path is checked separately because the
    // temporary folder differs from run to run.
    const char* expected_in_error;
    // Puts the thing at `path`; false when this machine cannot make it.
    bool (*make)(const fs::path& path);
};

// Unlike the fixture's Write, this reports the state of the stream, so a table row can return it
// as the result of make.
bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// The largest double is about 1.8e308, so 1e999 and the 401-digit integer, which equals 1e400,
// both overflow. The link and the FIFO need a check of the file type before reading: /dev/zero has
// no end, and opening a FIFO for reading normally waits for a writer.
const RefusedFile kRefusedFiles[] = {
    {"number beyond a double", "malformed JSON: number overflow",
     [](const fs::path& p) { return WriteText(p, R"({"X": 1e999})"); }},
    {"negative number beyond a double", "malformed JSON: number overflow",
     [](const fs::path& p) { return WriteText(p, R"({"X": -1e999})"); }},
    {"401-digit integer", "malformed JSON: number overflow",
     [](const fs::path& p) { return WriteText(p, "{\"X\": 1" + std::string(400, '0') + "}"); }},
    {"link to /dev/zero", "is not a regular file",
     [](const fs::path& p) {
         // The error_code overload does not throw on a file system error, so a failed link becomes
         // a false result that the test can report.
         std::error_code ec;
         fs::create_symlink("/dev/zero", p, ec);
         return !ec;
     }},
    {"FIFO", "is not a regular file", [](const fs::path& p) { return mkfifo(p.c_str(), 0600) == 0; }},
    {"one byte over the cap", "is larger than 1048576 bytes",
     [](const fs::path& p) {
         // The JSON text is 8 bytes long, so the spaces bring the file to the cap plus one.
         // Trailing spaces are valid JSON, which leaves the size as the only reason to refuse it.
         return WriteText(p, "{\"X\": 1}" + std::string(Settings::kMaxFileBytes + 1 - 8, ' '));
     }},
};

TEST_F(SettingsFileTest, RefusesWhatIsNotASmallWellFormedFile) {
    for (const RefusedFile& c : kRefusedFiles) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / "settings.json";
        // Each row reuses the same path, so the previous row's entry must go first. Otherwise
        // symlink and mkfifo would fail on an existing name, and writing text would follow the old
        // link or wait on the old FIFO. Removing a link leaves its target alone, and a missing
        // path is no error.
        fs::remove(path);
        // A failure here ends the whole test, so the rows after it do not run.
        ASSERT_TRUE(c.make(path));
        std::string error;
        EXPECT_FALSE(Settings::LoadFile(path, error));
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected_in_error), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // The 401-digit number would break this limit by itself if the message quoted it in full.
        EXPECT_LT(error.size(), path.string().size() + 200) << "a short line, even for a long number";
    }
}

TEST_F(SettingsFileTest, FileOfExactlyTheCapIsRead) {
    const std::string head = R"({"X": 1})";
    // Fills the file to the cap exactly: 8 bytes of JSON, then newlines. Together with the refused
    // row one byte larger, this fixes the limit as inclusive.
    const auto path = Write("settings.json", head + std::string(Settings::kMaxFileBytes - head.size(), '\n'));
    ASSERT_EQ(fs::file_size(path), Settings::kMaxFileBytes);
    std::string error;
    const auto settings = Settings::LoadFile(path, error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->GetNumber("X", 0), 1);
}

TEST_F(SettingsFileTest, LinkToARegularFileIsFollowed) {
    const auto target = Write("real.json", R"({"Name": "linked"})");
    const auto link = dir_ / "settings.json";
    // The type that counts is the target's. A link to a regular file loads, while the table above
    // has a link to a device refused.
    fs::create_symlink(target, link);
    std::string error;
    const auto settings = Settings::LoadFile(link, error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->GetString("Name", ""), "linked");
}

TEST(SettingsText, ShippedDefaultsHaveTheExpectedValues) {
    std::string error;
    // Reads the real file from the source tree, so a change to these defaults must be made here as
    // well. The macro has to be a string literal, since it is joined to the path by literal
    // concatenation.
    const auto settings = Settings::LoadFile(BUSLINE_SOURCE_DIR "/assets/config/settings.json", error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->GetString("PackageIdentifier", ""), "org.busline.game");
    EXPECT_EQ(settings->GetString("PrivacyLink", ""), "https://busline.example.org/privacy");
    EXPECT_EQ(settings->GetString("MoreGamesLink", ""), "https://busline.example.org/games");
    EXPECT_EQ(settings->GetString("StoreAppDetailsUrl", ""),
              "https://play.google.com/store/apps/details?id=");
}

struct RejectedText {
    const char* text;
    const char* expected_in_error;
};
// Test names and failure messages show the case, not its raw bytes.
void PrintTo(const RejectedText& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class SettingsRejectedText : public testing::TestWithParam<RejectedText> {};

TEST_P(SettingsRejectedText, FailsWithOneLineError) {
    std::string error;
    // The third argument is the name that errors use for the text, in the place a path takes for
    // files.
    EXPECT_FALSE(Settings::FromJsonText(GetParam().text, error, "test.json"));
    EXPECT_NE(error.find("test.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().expected_in_error), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRejectedText,
    testing::Values(RejectedText{"", "malformed JSON at line 1, column 1"},
                    RejectedText{"{\"a\": 1,}", "malformed JSON at line 1, column 9"},
                    RejectedText{"{\"a\": 1}\n\n  x", "malformed JSON at line 3, column 3"},
                    RejectedText{"{\"a\": \"line\nbreak\"}", "malformed JSON at line 1, column 12"},
                    RejectedText{"[1, 2]", "top level must be a JSON object, found array"},
                    RejectedText{"42", "found number"},
                    RejectedText{"null", "found null"},
                    RejectedText{R"({"Audio": {"Volume": 1}})", "key \"Audio\" holds object"},
                    RejectedText{R"({"Ok": 1, "Routes": [1, 2]})", "key \"Routes\" holds array"},
                    RejectedText{R"({"Horn": null})", "key \"Horn\" holds null"}));

TEST(SettingsText, NumbersKeepTheirExactText) {
    std::string error;
    const auto settings =
        Settings::FromJsonText(R"({"Big": 9007199254740993, "Tenth": 0.1, "Neg": -4})", error);
    ASSERT_TRUE(settings) << error;
    // This is 2 to the power 53, plus 1, which a double cannot hold. Going through a double would
    // give a text ending in 992.
    EXPECT_EQ(settings->GetString("Big", ""), "9007199254740993");
    EXPECT_EQ(settings->GetNumber("Tenth", 0), 0.1);
    EXPECT_EQ(settings->GetNumber("Neg", 0), -4);
}

struct OverrideCase {
    const char* assignment;
    bool accepted;
    // The key and value are read only for accepted rows.
    const char* key;
    const char* value;
};
void PrintTo(const OverrideCase& c, std::ostream* out) { *out << '"' << c.assignment << '"'; }

class SettingsOverride : public testing::TestWithParam<OverrideCase> {};

// Only the first equals sign separates, so "key==x" stores "=x" and a URL keeps the one in its
// query. Text with no equals sign, or with nothing before it, is refused.
TEST_P(SettingsOverride, SplitsAtFirstEquals) {
    const auto& c = GetParam();
    Settings settings;
    std::string error;
    EXPECT_EQ(settings.ApplyOverride(c.assignment, error), c.accepted) << c.assignment;
    if (c.accepted) {
        // The fallback matches no value in the table, so a key that was not stored fails the
        // comparison.
        EXPECT_EQ(settings.GetString(c.key, "<missing>"), c.value);
        EXPECT_TRUE(error.empty()) << error;
    } else {
        // A refusal must quote the assignment and store nothing, neither under the whole text nor
        // under an empty key.
        EXPECT_NE(error.find(c.assignment), std::string::npos) << error;
        EXPECT_FALSE(settings.Has(c.assignment));
        EXPECT_FALSE(settings.Has(""));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsOverride,
                         testing::Values(OverrideCase{"key=value", true, "key", "value"},
                                         OverrideCase{"key==x", true, "key", "=x"},
                                         OverrideCase{"url=https://a.example/?x=1", true, "url",
                                                      "https://a.example/?x=1"},
                                         OverrideCase{"empty=", true, "empty", ""},
                                         OverrideCase{"=v", false, "", ""},
                                         OverrideCase{"novalue", false, "", ""},
                                         OverrideCase{"", false, "", ""}));

TEST(SettingsText, LaterOverrideWinsOverFileAndEarlierOverride) {
    std::string error;
    auto settings = Settings::FromJsonText(R"({"Fov": 70})", error);
    ASSERT_TRUE(settings) << error;
    ASSERT_TRUE(settings->ApplyOverride("Fov=80", error));
    // Overrides replace what is there, so Fov goes from 70 to 80 to 90, and a key absent from the
    // JSON is added.
    ASSERT_TRUE(settings->ApplyOverride("Fov=90", error));
    ASSERT_TRUE(settings->ApplyOverride("NewKey=1", error));
    EXPECT_EQ(settings->GetNumber("Fov", 0), 90);
    EXPECT_TRUE(settings->Has("NewKey"));
}

// Each value is stored as text; `expected` empty means the fallback must come back.
struct ParseCase {
    const char* text;
    std::optional<double> expected;
};
void PrintTo(const ParseCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class SettingsNumber : public testing::TestWithParam<ParseCase> {};

TEST_P(SettingsNumber, ParsesWholeTextOrFallsBack) {
    Settings settings;
    settings.Set("k", GetParam().text);
    if (GetParam().expected) {
        EXPECT_EQ(settings.GetNumber("k", -7), *GetParam().expected);
    } else {
        // Two different fallbacks show that the caller's value comes back, not a fixed one.
        EXPECT_EQ(settings.GetNumber("k", -7), -7);
        EXPECT_EQ(settings.GetNumber("k", 13), 13);
    }
}

// Parsing has to use up the whole text, so "12abc" is not read as 12. Several refused rows are
// forms that C's strtod takes: leading space, hexadecimal, "inf" and "nan". A change of parser
// must keep refusing them.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsNumber,
                         testing::Values(ParseCase{"60", 60.0}, ParseCase{"-2.5", -2.5},
                                         ParseCase{"1e3", 1000.0}, ParseCase{"0", 0.0},
                                         ParseCase{"", std::nullopt}, ParseCase{"12abc", std::nullopt},
                                         ParseCase{" 5", std::nullopt}, ParseCase{"5 ", std::nullopt},
                                         ParseCase{"0x10", std::nullopt}, ParseCase{"inf", std::nullopt},
                                         ParseCase{"nan", std::nullopt}, ParseCase{"1e999", std::nullopt},
                                         ParseCase{"true", std::nullopt}));

struct BoolCase {
    const char* text;
    std::optional<bool> expected;
};
void PrintTo(const BoolCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class SettingsBool : public testing::TestWithParam<BoolCase> {};

TEST_P(SettingsBool, AcceptsTrueFalseOneZero) {
    Settings settings;
    settings.Set("k", GetParam().text);
    // Trying both fallbacks separates the two outcomes. "0" gives false either way, while "yes"
    // gives back whichever fallback was passed.
    for (const bool fallback : {false, true}) {
        EXPECT_EQ(settings.GetBool("k", fallback), GetParam().expected.value_or(fallback))
            << GetParam().text << " with fallback " << fallback;
    }
}

// Matching is exact and case-sensitive, so "TRUE" falls back, and so does "2" although it is a
// nonzero number.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsBool,
                         testing::Values(BoolCase{"true", true}, BoolCase{"1", true},
                                         BoolCase{"false", false}, BoolCase{"0", false},
                                         BoolCase{"yes", std::nullopt}, BoolCase{"TRUE", std::nullopt},
                                         BoolCase{"", std::nullopt}, BoolCase{"2", std::nullopt}));

TEST(SettingsText, MissingKeysGiveFallbacks) {
    // Being const, the object also shows that reading a missing key needs no insertion.
    const Settings settings;
    EXPECT_EQ(settings.GetString("none", "fb"), "fb");
    EXPECT_EQ(settings.GetNumber("none", 4.5), 4.5);
    EXPECT_TRUE(settings.GetBool("none", true));
    EXPECT_FALSE(settings.Has("none"));
}

TEST(SettingsText, JsonBoolsReadAsBools) {
    std::string error;
    const auto settings = Settings::FromJsonText(R"({"On": true, "Off": false})", error);
    ASSERT_TRUE(settings) << error;
    // Each fallback is the opposite of the stored value, so falling back would fail the check.
    EXPECT_TRUE(settings->GetBool("On", false));
    EXPECT_FALSE(settings->GetBool("Off", true));
}

}  // namespace
}  // namespace engine
