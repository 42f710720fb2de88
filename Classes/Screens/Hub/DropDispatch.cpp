#include "DropDispatch.h"

#include "FileSystemUtil.h"

// Picks the hub's action for a path from its extension, checked in order with Import as the
// catch-all. isNewSongMusic accepts only the two music actions, so "a.ogg" gives true and "a.vr"
// false.
DropAction dropActionFor(const char* path) {
    if (!path) return DropAction::Ignore;
    const std::string extension = FileSystemUtil::getExtension(path);
    if (extension == ".vr") return DropAction::ReadReplay;
    if (extension == ".mp3" || extension == ".m4a" || extension == ".aac") return DropAction::ConvertMusic;
    if (extension == ".ogg") return DropAction::NewSongFromOgg;
    return DropAction::Import;
}

bool isNewSongMusic(const std::string& path) {
    const DropAction action = dropActionFor(path.c_str());
    return action == DropAction::ConvertMusic || action == DropAction::NewSongFromOgg;
}
