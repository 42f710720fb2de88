#pragma once
#include <cstdint>
#include <string>

// The desktop services the screens call. The dialogs run as child processes
// (zenity or kdialog) while the game keeps drawing; each posts notification 12
// on the main thread with its request id as code and the chosen path as data,
// or null when cancelled. Without a dialog program the request is cancelled at
// once and the player is told why.

// type: 1 pictures, 2 music, 3 chart packs, 4 skin packages, other: any file.
void openFileDialog(int requestId, int type);
void openFolderDialog(int requestId);
void saveFileDialog(int requestId);

// Starts a new instance of the game, which takes over when this one has ended.
void relaunchApplication();
// Opens the file's folder in the file manager.
void revealInFinder(const std::string& path);
// Physical memory in bytes (cached); 0 when unknown.
uint64_t getPhysicalMemory();

// Hooks other desktops fill; nothing to do here.
void onUserIdChanged(int userId);
void onPanelClosed();
void onPlayExit(int code);
