#include "IncomingText.h"

#include <gtest/gtest.h>

using platform::checkIncomingText;

namespace {

TEST(IncomingTextTest, PathsAddressesAndTheShutdownTextPass) {
    struct Case {
        const char* text;
        const char* taken;
    } cases[] = {
        {"/home/a/Songs/pack.osz", "/home/a/Songs/pack.osz"},
        {"pack.osz", "/work/pack.osz"},
        {"file:///home/a/My%20Songs/x.vcz", "/home/a/My Songs/x.vcz"},
        {"file://localhost/tmp/x.osz", "/tmp/x.osz"},
        {"vireta://download/42", "vireta://download/42"},
        {"vireta://anything", "vireta://anything"},
        {"Vireta_Shutdown", "Vireta_Shutdown"},
        {"/\xe6\x97\xa5\xe6\x9c\xac/曲.osz", "/\xe6\x97\xa5\xe6\x9c\xac/曲.osz"},
    };
    // The working folder already ends in '/', so "pack.osz" becomes "/work/pack.osz".
    for (const Case& c : cases) EXPECT_EQ(checkIncomingText(c.text, "/work/"), c.taken) << c.text;
}

TEST(IncomingTextTest, AnythingElseIsRefused) {
    // The refused texts include options, other URL schemes and hosts, escapes that decode to a
    // control character or that are broken, raw control characters, invalid or cut-off UTF-8, and
    // an over-long text.
    const std::string refused[] = {
        "",
        "--frobnicate",
        "-x",
        "http://example.com/x.osz",
        "file://otherhost/x.osz",
        "file:///x%0a.osz",
        "file:///x%zz.osz",
        "file:///x%4",
        "/a\nb.osz",
        "/a\x1b[31m.osz",
        "/bad\xff\xfe.osz",
        "/cut\xe6\x97",
        std::string(5000, '/'),
    };
    for (const std::string& text : refused) EXPECT_EQ(checkIncomingText(text, "/work/"), "") << text;
    // A relative path needs a working folder.
    EXPECT_EQ(checkIncomingText("pack.osz", ""), "");
}

TEST(IncomingTextTest, ArgumentsAreSortedKeepingTheirOrder) {
    const char* argv[] = {"vireta", "b.osz", "--verbose", "vireta://download/1", "/a.vcz"};
    // Accepted texts keep their order, and relative ones are joined to "/w/". The refused argument
    // is kept as given.
    platform::LaunchArguments arguments = platform::readLaunchArguments(5, argv, "/w/");
    EXPECT_EQ(arguments.texts, (std::vector<std::string>{"/w/b.osz", "vireta://download/1", "/a.vcz"}));
    EXPECT_EQ(arguments.refused, std::vector<std::string>{"--verbose"});
}

}  // namespace
