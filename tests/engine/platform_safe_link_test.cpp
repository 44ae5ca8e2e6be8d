/*
 * Checks the verdict of IsSafeLink on a table of links and the text LinkForLog makes of a link for
 * printing. Accepted rows have an http or https scheme in either letter case, a host, at most 2048
 * bytes, and no space or control byte. Quotes, backticks, semicolons and dollar signs in the path
 * do not change the verdict.
 */
#include "engine/platform/safe_link.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

struct LinkCase {
    std::string url;
    bool safe;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// LinkCase. LinkForLog keeps control bytes out of the test output.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << '"' << LinkForLog(c.url) << '"'; }

class SafeLink : public testing::TestWithParam<LinkCase> {};

TEST_P(SafeLink, Classifies) { EXPECT_EQ(IsSafeLink(GetParam().url), GetParam().safe); }

const std::string kLongPrefix = "https://busline.example.org/";

// The prefix is 28 bytes, so 2020 letters reach 2048 and pass, while 2021 fail. The last row gives
// its length, 30, because a plain literal would end at the zero byte and lose the "x".
INSTANTIATE_TEST_SUITE_P(
    Cases, SafeLink,
    testing::Values(
        LinkCase{"https://busline.example.org/privacy", true},
        LinkCase{"http://busline.example.org", true},
        LinkCase{"HTTPS://busline.example.org/", true},
        LinkCase{"HtTp://busline.example.org/", true},
        LinkCase{"https://play.google.com/store/apps/details?id=org.busline.game", true},
        LinkCase{"https://user@busline.example.org:8080/a?b=c#d", true},
        LinkCase{"https://[::1]:8080/", true},
        LinkCase{"https://a.example/;$(id)`id`'x'\"y\"&z|w", true},
        LinkCase{kLongPrefix + std::string(2048 - kLongPrefix.size(), 'a'), true},
        LinkCase{kLongPrefix + std::string(2049 - kLongPrefix.size(), 'a'), false},
        LinkCase{"", false},
        LinkCase{"https://", false},
        LinkCase{"https:///path", false},
        LinkCase{"https://?q=1", false},
        LinkCase{"https://#top", false},
        LinkCase{"https://:443/", false},
        LinkCase{"https://user@/", false},
        LinkCase{"https://[]/", false},
        LinkCase{"https:busline.example.org", false},
        LinkCase{"https:/busline.example.org", false},
        LinkCase{"ftp://busline.example.org/", false},
        LinkCase{"file:///etc/passwd", false},
        LinkCase{"javascript:alert(1)", false},
        LinkCase{"httpx://busline.example.org/", false},
        LinkCase{"busline.example.org", false},
        LinkCase{"-https://busline.example.org/", false},
        LinkCase{"--help", false},
        LinkCase{" https://busline.example.org/", false},
        LinkCase{"https://busline.example.org/a b", false},
        LinkCase{"https://busline.example.org/\n", false},
        LinkCase{"https://busline.example.org/\t", false},
        LinkCase{"https://busline.example.org/\x7f", false},
        LinkCase{"https://busline.example.org/\x1b[2J", false},
        LinkCase{std::string("https://busline.example.org/\0x", 30), false}));

TEST(LinkForLog, EscapesControlBytesAndBackslash) {
    // The backslash is escaped too, so a link that spells out "\x0a" cannot be mistaken for one
    // holding a real newline.
    EXPECT_EQ(LinkForLog("a\nb\x7f\\c"), "a\\x0ab\\x7f\\x5cc");
}

TEST(LinkForLog, ShortensLongLinks) {
    const std::string shown = LinkForLog(std::string(5000, 'a'));
    // The count is the length of the whole link, not of the 4800 bytes cut off.
    EXPECT_EQ(shown, std::string(200, 'a') + "... (5000 bytes)");
}

}  // namespace
}  // namespace engine
