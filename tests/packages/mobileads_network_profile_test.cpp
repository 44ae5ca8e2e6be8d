// The --ads profile string: "off" or key=value pairs applied over the current settings; a bad one
// is refused with a message naming the bad part, and the settings stay as they were.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "packages/mobileads/network_settings.h"

namespace {

using mobileads::NetworkSettings;

// Settings that differ from the defaults in every field the profile can set.
NetworkSettings Start() {
    // Each call builds a fresh copy, so a test can change its settings and still compare them with
    // a second Start(). The seed gets a value of its own too, so a profile that reset it would
    // show up.
    NetworkSettings s;
    s.fillRate = 0.25;
    s.latencySeconds = 2.0;
    s.showFailureRate = 0.125;
    s.adSeconds = 7.0;
    s.watchedToEndRate = 0.75;
    s.seed = 99;
    return s;
}

// Compares field by field, so a failure names the field, and EXPECT lets the remaining fields be
// checked as well. A field added to NetworkSettings must be added here, or a stray change to it
// goes unnoticed. Exact equality holds because the text "0.7" and the literal 0.7 should give the
// same double.
void ExpectSame(const NetworkSettings& actual, const NetworkSettings& expected) {
    EXPECT_EQ(actual.fillRate, expected.fillRate);
    EXPECT_EQ(actual.latencySeconds, expected.latencySeconds);
    EXPECT_EQ(actual.showFailureRate, expected.showFailureRate);
    EXPECT_EQ(actual.adSeconds, expected.adSeconds);
    EXPECT_EQ(actual.watchedToEndRate, expected.watchedToEndRate);
    EXPECT_EQ(actual.simulatedViewer, expected.simulatedViewer);
    EXPECT_EQ(actual.seed, expected.seed);
}

struct GoodProfile {
    const char* profile;
    // A plain function pointer: the table's lambdas capture nothing, so they convert to it, and
    // the expected settings are built only when the test runs.
    NetworkSettings (*expected)();
};
// GoogleTest finds this overload by the argument's type and prints the profile text in place of
// the struct's raw bytes.
void PrintTo(const GoodProfile& c, std::ostream* out) { *out << '"' << c.profile << '"'; }

class MobileAdsNetworkProfileGood : public ::testing::TestWithParam<GoodProfile> {};

// An empty return string means the profile was accepted. Starting from Start() shows that unnamed
// keys keep their values: "fill=0.7" must leave latencySeconds at 2.0 and adSeconds at 7.0.
TEST_P(MobileAdsNetworkProfileGood, AppliesOnlyTheKeysItNames) {
    NetworkSettings settings = Start();
    EXPECT_EQ(mobileads::ApplyNetworkProfile(GetParam().profile, settings), "");
    ExpectSame(settings, GetParam().expected());
}

// The rows cover both ends of the latency range (0 and 60) and of the length range (1 and 120),
// spaces around words, keys, values and commas, and exponent notation, where 5e-1 is 0.5. "off"
// changes fillRate alone, to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, MobileAdsNetworkProfileGood,
    ::testing::Values(
        GoodProfile{"off", [] { auto s = Start(); s.fillRate = 0.0; return s; }},
        GoodProfile{" off ", [] { auto s = Start(); s.fillRate = 0.0; return s; }},
        GoodProfile{"fill=0.7", [] { auto s = Start(); s.fillRate = 0.7; return s; }},
        GoodProfile{"fill=0.7,latency=1.5", [] { auto s = Start(); s.fillRate = 0.7; s.latencySeconds = 1.5; return s; }},
        GoodProfile{"latency=0", [] { auto s = Start(); s.latencySeconds = 0.0; return s; }},
        GoodProfile{"latency=60", [] { auto s = Start(); s.latencySeconds = 60.0; return s; }},
        GoodProfile{"showfail=1", [] { auto s = Start(); s.showFailureRate = 1.0; return s; }},
        GoodProfile{"length=1", [] { auto s = Start(); s.adSeconds = 1.0; return s; }},
        GoodProfile{"length=120", [] { auto s = Start(); s.adSeconds = 120.0; return s; }},
        GoodProfile{"watched=0", [] { auto s = Start(); s.watchedToEndRate = 0.0; return s; }},
        GoodProfile{"fill = 1 , watched = 0.5", [] { auto s = Start(); s.fillRate = 1.0; s.watchedToEndRate = 0.5; return s; }},
        GoodProfile{"watched=5e-1", [] { auto s = Start(); s.watchedToEndRate = 0.5; return s; }},
        GoodProfile{"fill=0,latency=3,showfail=0.5,length=10,watched=1", [] {
                     // All five keys in one profile, so no pair may undo an earlier one.
                     auto s = Start();
                     s.fillRate = 0.0, s.latencySeconds = 3.0, s.showFailureRate = 0.5, s.adSeconds = 10.0;
                     s.watchedToEndRate = 1.0;
                     return s;
                 }}));

struct BadProfile {
    const char* profile;
    const char* named;  // the part the message must name
};
void PrintTo(const BadProfile& c, std::ostream* out) { *out << '"' << c.profile << '"'; }

class MobileAdsNetworkProfileBad : public ::testing::TestWithParam<BadProfile> {};

TEST_P(MobileAdsNetworkProfileBad, NamesTheBadPartAndChangesNothing) {
    NetworkSettings settings = Start();
    const std::string message = mobileads::ApplyNetworkProfile(GetParam().profile, settings);
    // An accepted profile returns "", in which no `named` text of the table can be found, so this
    // line also proves the refusal.
    EXPECT_NE(message.find(GetParam().named), std::string::npos) << message;
    ExpectSame(settings, Start());
}

// Pairs are counted from 1 and a trailing comma opens another one, so "fill=0.5," fails at pair 2
// and ",fill=0.5" at pair 1. NaN parses as a number but compares false with both bounds, so the
// range check has to reject it explicitly or by its form. A repeated key is refused even when both
// values are valid.
INSTANTIATE_TEST_SUITE_P(
    Table, MobileAdsNetworkProfileBad,
    ::testing::Values(BadProfile{"", "empty"},
                      BadProfile{"   ", "empty"},
                      BadProfile{"fil=0.5", "unknown key \"fil\""},
                      BadProfile{"fill=0.5,speed=2", "unknown key \"speed\""},
                      BadProfile{"fill=abc", "\"abc\" is not a number"},
                      BadProfile{"latency=1.5s", "\"1.5s\" is not a number"},
                      BadProfile{"fill=", "\"\" is not a number"},
                      BadProfile{"fill=nan", "fill nan is out of range 0..1"},
                      BadProfile{"fill=1.5", "fill 1.5 is out of range 0..1"},
                      BadProfile{"latency=-1", "latency -1 is out of range 0..60"},
                      BadProfile{"latency=61", "latency 61 is out of range 0..60"},
                      BadProfile{"showfail=2", "showfail 2 is out of range 0..1"},
                      BadProfile{"length=0.5", "length 0.5 is out of range 1..120"},
                      BadProfile{"length=121", "length 121 is out of range 1..120"},
                      BadProfile{"watched=-0.1", "watched -0.1 is out of range 0..1"},
                      BadProfile{"fill=0.5,,latency=1", "empty pair 2"},
                      BadProfile{"fill=0.5,", "empty pair 2"},
                      BadProfile{",fill=0.5", "empty pair 1"},
                      BadProfile{"fill", "\"fill\" is not key=value"},
                      BadProfile{"off,latency=1", "\"off\" must be the whole profile"},
                      BadProfile{"fill=1,fill=0", "fill is given twice"},
                      // The first pairs are fine: they must not be applied either.
                      BadProfile{"fill=0,latency=2,length=0", "length 0 is out of range 1..120"}));

}  // namespace
