/*
 * Checks how a dropped file's path picks an action: the extension, compared without regard to
 * case, chooses reading a replay, converting music, a new song from an ogg or import, and import
 * also takes unknown or absent extensions.
 */
#include "DropDispatch.h"

#include <gtest/gtest.h>

namespace {

TEST(DropDispatchTest, ActionFollowsTheExtensionInLowerCase) {
    struct Case {
        const char* path;
        DropAction action;
    } const cases[] = {
        {"/tmp/play.vr", DropAction::ReadReplay},   {"/tmp/PLAY.VR", DropAction::ReadReplay},
        {"/tmp/a.mp3", DropAction::ConvertMusic},   {"/tmp/a.M4A", DropAction::ConvertMusic},
        {"/tmp/a.aac", DropAction::ConvertMusic},   {"/tmp/a.ogg", DropAction::NewSongFromOgg},
        {"/tmp/pack.osz", DropAction::Import},      {"/tmp/pack.zip", DropAction::Import},
        {"/tmp/pack.vcz", DropAction::Import},      {"/tmp/skin.vsz", DropAction::Import},
        {"/tmp/chart.tja", DropAction::Import},     {"/tmp/no-extension", DropAction::Import},
        {"/tmp/music.mp3.zip", DropAction::Import},
    };
    // Only the last extension counts, so music.mp3.zip imports.
    for (const Case& c : cases) EXPECT_EQ(dropActionFor(c.path), c.action) << c.path;
    // A null path is ignored.
    EXPECT_EQ(dropActionFor(nullptr), DropAction::Ignore);
}

TEST(DropDispatchTest, NewSongMusicNeedsAMusicExtension) {
    EXPECT_TRUE(isNewSongMusic("/m/a.mp3"));
    EXPECT_TRUE(isNewSongMusic("/m/a.OGG"));
    EXPECT_TRUE(isNewSongMusic("/m/a.m4a"));
    EXPECT_TRUE(isNewSongMusic("/m/a.aac"));
    // Only mp3, ogg, m4a and aac count as music here, in any case; wav and replays do not.
    EXPECT_FALSE(isNewSongMusic("/m/a.wav"));
    EXPECT_FALSE(isNewSongMusic("/m/a.vr"));
    EXPECT_FALSE(isNewSongMusic(""));
}

}  // namespace
