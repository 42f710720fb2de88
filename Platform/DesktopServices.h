#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Desktop services in place of the Mac's panels and workspace.
namespace platform {

enum class DialogKind { OpenFile, OpenFolder, SaveFile };

// A file, folder or save dialog run by the desktop's dialog program (zenity,
// else kdialog, found on the PATH) as a child process, so that the game's
// window keeps drawing while it is open.
class DialogProcess {
public:
    DialogProcess() = default;
    ~DialogProcess();
    DialogProcess(const DialogProcess&) = delete;
    DialogProcess& operator=(const DialogProcess&) = delete;

    // Starts the dialog; patterns ("*.png") limit an open-file dialog. False
    // when no dialog program is on the PATH or it cannot be started.
    bool start(DialogKind kind, const std::string& title, const std::vector<std::string>& patterns);
    // Never blocks: true once the dialog has closed; `chosen` is then the
    // chosen absolute path, or empty when the player cancelled.
    bool poll(std::string& chosen);

private:
    int _pid = -1;
    int _output = -1;
    std::string _text;
};

// The dialog program found on the PATH ("zenity", "kdialog"), or empty.
std::string dialogProgram();
// The command line of a dialog for that program.
std::vector<std::string> dialogCommand(const std::string& program, DialogKind kind, const std::string& title,
                                       const std::vector<std::string>& patterns);

// Starts a new instance of this program (the same executable, no arguments)
// without waiting for it; it takes over once this one has ended.
bool relaunch();
// The environment entry a relaunched instance finds set.
constexpr const char* kRelaunchVariable = "VIRETA_RELAUNCHED";

// Opens the folder holding the file (or the folder itself) in the file manager.
bool revealFile(const std::string& path);

// Physical memory in bytes, computed once; 0 when unknown.
uint64_t physicalMemory();

}  // namespace platform
