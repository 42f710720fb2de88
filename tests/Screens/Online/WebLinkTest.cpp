/*
 * Checks the web-address filter and the opener that uses it. The table expects http and https
 * addresses with a host to pass in any letter case. Empty hosts, other schemes, bare paths,
 * spaces, control characters and a leading blank must fail, and openWebLink must return false for
 * addresses the filter refuses.
 */
#include "WebLink.h"

#include <gtest/gtest.h>

namespace {

TEST(WebLinkTest, OnlyPlainHttpAndHttpsAddressesCountAsWebAddresses) {
    struct Case {
        const char* url;
        bool web;
    } cases[] = {
        {"http://127.0.0.1:8080/accounts/register", true},
        {"https://example.org/a?b=c", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"", false},
        {"http://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"/home/player/.bashrc", false},
        {"javascript:alert(1)", false},
        {"steam://run/1", false},
        {"httpx://example.org", false},
        {"http://example.org/a b", false},
        {"http://example.org/\n--help", false},
        {"http://example.org/\x7f", false},
        {" http://example.org", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isWebAddress(c.url), c.web) << c.url;
}

TEST(WebLinkTest, RefusedAddressesAreNeverHandedToThePlatform) {
    EXPECT_FALSE(openWebLink("file:///etc/passwd"));
    // A string starting with a dash is refused like a file address, so openWebLink returns false
    // for it as well.
    EXPECT_FALSE(openWebLink("-oProxyCommand=x"));
}

}  // namespace
