/*
 * Tests the desktop file dialogs, which run an external dialog program (zenity, or kdialog when
 * zenity is not found) as a separate process. The chosen path is posted through kNotifyFileDialog
 * together with the caller's code, and frames keep running while the dialog is open. Each test
 * writes a shell-script stub into a fresh folder, puts that folder first on PATH, and then reads
 * back the arguments the stub received. The observer stores null data as "(null)" so that a cancel
 * can be seen in the results.
 */
#include "DesktopDialogs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "HeadlessDirector.h"
#include "MessageCenter.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "TestEnvironment.h"

namespace {

// A stand-in "zenity" on the PATH that records its arguments and answers as
// the test tells it.
class DesktopDialogsTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        run(cocos2d::Scene::create());
        folder = testenv::freshFolder("dialog-bin");
        // Saved so that TearDown can restore PATH, because stub and the tests overwrite it.
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        Notification::getInstance()->addObserver(this, kNotifyFileDialog, [this](int code, void* data) {
            results.emplace_back(code, data ? static_cast<const char*>(data) : "(null)");
            return true;
        });
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        Notification::getInstance()->removeObservers(this);
        HeadlessDirector::TearDown();
    }
    void stub(const std::string& program, const std::string& body) {
        std::string path = folder + program;
        // The script first writes its arguments to "args" and then runs the body. Whatever the
        // body prints is the dialog's answer, and its exit status can signal a cancel.
        std::ofstream(path) << "#!/bin/sh\necho \"$@\" > " << folder << "args\n" << body;
        chmod(path.c_str(), 0755);
        // The stub folder comes before the system folders, so the stub is found ahead of any
        // installed program of the same name.
        setenv("PATH", (folder + ":/usr/bin:/bin").c_str(), 1);
    }
    std::string arguments() {
        std::ifstream file(folder + "args");
        std::string line;
        std::getline(file, line);
        return line;
    }
    // Frames until a result arrives (the dialog runs as its own process).
    void waitForResult() {
        // At most 200 rounds of a 10 ms sleep plus a 0.05 s frame, which is about two seconds of
        // wall time. The loop stops at the first result.
        for (int i = 0; i < 200 && results.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            frame(0.05);
        }
    }

    std::string folder;
    std::string oldPath;
    std::vector<std::pair<int, std::string>> results;
};

TEST_F(DesktopDialogsTest, TheChosenFileArrivesAsNotification12) {
    stub("zenity", "echo /home/player/cover.png\n");
    // Code 7 comes back unchanged with the result. With 1 as the second argument, the stub
    // receives the jpg/png filter checked below.
    openFileDialog(7, 1);
    EXPECT_TRUE(results.empty());  // the frame loop goes on while the dialog is open
    waitForResult();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::make_pair(7, std::string("/home/player/cover.png")));
    EXPECT_EQ(arguments(), "--file-selection --title=Open --file-filter=*.jpg *.png *.JPG *.PNG");
}

TEST_F(DesktopDialogsTest, CancellingGivesNullData) {
    // Exiting with status 1 and printing nothing is a cancel: the code still arrives, with null
    // data.
    stub("zenity", "exit 1\n");
    openFolderDialog(3);
    waitForResult();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::make_pair(3, std::string("(null)")));
    EXPECT_EQ(arguments(), "--file-selection --title=Choose a folder --directory");
}

TEST_F(DesktopDialogsTest, KdialogServesWhenZenityIsMissing) {
    stub("kdialog", "echo /home/player/out.vc\n");
    // Only a kdialog stub exists here, and its arguments follow kdialog's own syntax.
    saveFileDialog(4);
    waitForResult();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].second, "/home/player/out.vc");
    EXPECT_EQ(arguments(), "--title Save --getsavefilename .");
}

TEST_F(DesktopDialogsTest, WithoutADialogProgramTheRequestIsCancelledWithAMessage) {
    // PATH now holds only the empty stub folder, so neither dialog program is found. The message
    // queue is drained first so that the pop below returns this call's message.
    setenv("PATH", folder.c_str(), 1);
    while (VtMsgPack* old = MessageCenter::getInstance()->pop()) delete old;
    openFileDialog(9, 3);
    // No waiting is needed: the cancel is posted during the open call itself.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::make_pair(9, std::string("(null)")));
    VtMsgPack* message = MessageCenter::getInstance()->pop();
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->text.find("zenity"), std::string::npos);
    delete message;
}

TEST_F(DesktopDialogsTest, ARelativeOrEmptyAnswerIsACancel) {
    // An answer that is not an absolute path counts as a cancel.
    stub("zenity", "echo relative/path.png\n");
    openFileDialog(1, 0);
    waitForResult();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].second, "(null)");
}

}  // namespace
