#pragma once
#include <string>

// What the hub does with a file dropped on the window or opened with it.
enum class DropAction {
    Ignore,          // no path
    ReadReplay,      // ".vr"
    ConvertMusic,    // ".mp3", ".m4a", ".aac": converted to Ogg first
    NewSongFromOgg,  // ".ogg": asks whether to make a new song of it
    Import,          // everything else: packages, skins and chart files
};

// Decided by the extension, compared in lower case.
DropAction dropActionFor(const char* path);

// Whether the file-dialog choice of music for a new song has an extension the
// hub can make a song of.
bool isNewSongMusic(const std::string& path);
