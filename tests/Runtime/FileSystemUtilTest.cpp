/*
 * Tests FileSystemUtil's path helpers, which split a path into extension, file name, base name,
 * last component and parent and classify chart and package files. It also tests the file
 * operations: making and checking folders, copying, size and age, removing trees, merging folders
 * and importing zip archives. The path tests need no disk. The fixture tests each work in a fresh
 * folder named after the test and build their files and archives with shared helpers. The import
 * tests check that a failed unpack leaves the destination and the archive untouched.
 */
#include "FileSystemUtil.h"
#include "GlobalConfigBase.h"

#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "TestEnvironment.h"
#include "ZipTestSupport.h"

#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using filetest::readFile;
using filetest::writeFile;

class FileSystemUtilTest : public ::testing::Test {
protected:
    // A member initializer, so the folder is created for each test before its body runs.
    std::string folder = testenv::freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST(FileSystemPathsTest, PathPieces) {
    // Extensions are lowercased and keep the dot, and a trailing slash empties the file name but
    // not the last component. A bare name has no last component and no parent. Backslashes count
    // as separators, and parents use forward slashes. The extension search spans slashes, so
    // "a.vc/x" gives ".vc/x".
    struct Case {
        const char* path;
        const char* extension;
        const char* fileName;
        const char* baseName;
        const char* lastComponent;
        const char* parent;
    } cases[] = {
        {"Song/Chart.OSU", ".osu", "Chart.OSU", "Chart", "Chart.OSU", "Song/"},
        {"a/b/song.final.vc", ".vc", "song.final.vc", "song.final", "song.final.vc", "a/b/"},
        {"/a/b/c", "", "c", "c", "c", "/a/b/"},
        {"/a/b/c/", "", "", "", "c", "/a/b/"},
        {"/a", "", "a", "a", "a", ""},
        {"name", "", "name", "name", "", ""},
        {"a\\b\\", "", "", "", "b", "a/"},
        {"ARCHIVE.VCZ", ".vcz", "ARCHIVE.VCZ", "ARCHIVE", "", ""},
        {"a.vc/x", ".vc/x", "x", "x", "x", "a.vc/"},
        {"", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileSystemUtil::getExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(FileSystemUtil::getFileName(c.path), c.fileName) << c.path;
        EXPECT_EQ(FileSystemUtil::getBaseName(c.path), c.baseName) << c.path;
        EXPECT_EQ(FileSystemUtil::getLastComponent(c.path), c.lastComponent) << c.path;
        EXPECT_EQ(FileSystemUtil::getParentDirectory(c.path), c.parent) << c.path;
    }
    // No second slash is added when the first part already ends in one.
    EXPECT_EQ(FileSystemUtil::joinPath("a/", "b"), "a/b");
}

TEST(FileSystemPathsTest, Classifiers) {
    // Extension checks ignore case.
    for (const char* p : {"pack.ZIP", "x.osz", "x.vcz", "dir/x.vcb"})
        EXPECT_TRUE(FileSystemUtil::isPackageFile(p)) << p;
    for (const char* p : {"x.osu", "x.SM", "x.bms", "x.bme", "x.pms", "x.bml", "x.vc", "x.tja"})
        EXPECT_TRUE(FileSystemUtil::isChartFile(p)) << p;
    // "a.vc/x" is neither kind, although its extension begins with .vc, and neither is a bare word
    // with no dot.
    for (const char* p : {"a.vc/x", "x.vsz", "zip", ""}) {
        EXPECT_FALSE(FileSystemUtil::isPackageFile(p)) << p;
        EXPECT_FALSE(FileSystemUtil::isChartFile(p)) << p;
    }
}

TEST(FileSystemPathsTest, SanitizeFileName) {
    // Slashes, question marks and the other listed characters become underscores, but the colon is
    // kept.
    std::string name = "a/b:c?";
    FileSystemUtil::sanitizeFileName(name);
    EXPECT_EQ(name, "a_b:c_");
    name = "\"%*<>\\|ok";
    FileSystemUtil::sanitizeFileName(name);
    EXPECT_EQ(name, "_______ok");
}

TEST_F(FileSystemUtilTest, MakeDirectoriesAndIsDirectory) {
    // Creating an existing tree again still returns 0; an empty path or a path through a regular
    // file returns -2.
    EXPECT_EQ(FileSystemUtil::makeDirectories(folder + "x/y/z"), 0);
    EXPECT_TRUE(fs::is_directory(folder + "x/y/z"));
    EXPECT_EQ(FileSystemUtil::makeDirectories(folder + "x/y/z"), 0);
    EXPECT_EQ(FileSystemUtil::makeDirectories(""), -2);
    writeFile(folder + "file", "f");
    EXPECT_EQ(FileSystemUtil::makeDirectories(folder + "file/sub"), -2);

    EXPECT_FALSE(FileSystemUtil::isDirectory("", true));
    // With false, a missing folder is only reported; with true it is created, and the backslash
    // works as a separator, so p/q is made.
    EXPECT_FALSE(FileSystemUtil::isDirectory(folder + "p\\q", false));
    EXPECT_TRUE(FileSystemUtil::isDirectory(folder + "p\\q", true));
    EXPECT_TRUE(fs::is_directory(folder + "p/q"));
    EXPECT_FALSE(FileSystemUtil::isDirectory(folder + "file", true));
}

TEST_F(FileSystemUtilTest, CopyFile) {
    const std::string src = folder + "src.bin";
    writeFile(src, std::string(20000, 'q'));
    EXPECT_EQ(FileSystemUtil::copyFile(folder + "dst.bin", src), 0);
    EXPECT_EQ(readFile(folder + "dst.bin"), std::string(20000, 'q'));
    // Copying a file onto itself returns 0 and keeps its content. Empty names give -6, and a
    // missing source or a missing target folder gives -2.
    EXPECT_EQ(FileSystemUtil::copyFile(src, src), 0);
    EXPECT_EQ(readFile(src).size(), 20000u);
    EXPECT_EQ(FileSystemUtil::copyFile("", src), -6);
    EXPECT_EQ(FileSystemUtil::copyFile(folder + "d", ""), -6);
    EXPECT_EQ(FileSystemUtil::copyFile(folder + "d", folder + "missing"), -2);
    EXPECT_EQ(FileSystemUtil::copyFile(folder + "no/dir/d", src), -2);
    // A write that fails (the device is full) is reported.
    if (fs::exists("/dev/full")) EXPECT_EQ(FileSystemUtil::copyFile("/dev/full", src), -2);
}

TEST_F(FileSystemUtilTest, FileFacts) {
    const std::string path = folder + "facts";
    writeFile(path, "12345");
    EXPECT_EQ(FileSystemUtil::getFileSize(path), 5u);
    EXPECT_EQ(FileSystemUtil::getFileSize(folder + "missing"), 0u);
    // A freshly written file is not a day old. Backdating it by three days and ten seconds makes
    // it older than 3 days but not 4, and a missing file counts as not older.
    EXPECT_FALSE(FileSystemUtil::isOlderThanDays(path, 1));
    const time_t threeDaysAgo = time(nullptr) - 3 * 86400 - 10;
    utimbuf times{threeDaysAgo, threeDaysAgo};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    EXPECT_EQ(FileSystemUtil::getModificationTime(path), threeDaysAgo);
    EXPECT_TRUE(FileSystemUtil::isOlderThanDays(path, 3));
    EXPECT_FALSE(FileSystemUtil::isOlderThanDays(path, 4));
    EXPECT_FALSE(FileSystemUtil::isOlderThanDays(folder + "missing", 0));
}

TEST_F(FileSystemUtilTest, RemoveDirectory) {
    writeFile(folder + "tree/.hidden", "h");
    writeFile(folder + "tree/a/b/c.txt", "c");
    writeFile(folder + "outside/keep.txt", "keep");
    // A link inside the tree points outside it; removal deletes the link and leaves the folder it
    // points to.
    fs::create_directory_symlink(folder + "outside", folder + "tree/link");
    EXPECT_EQ(FileSystemUtil::removeDirectory(folder + "tree"), 0);
    EXPECT_FALSE(fs::exists(folder + "tree"));
    EXPECT_EQ(readFile(folder + "outside/keep.txt"), "keep") << "links are not followed";
    // A regular file or a missing path is refused with -5 and left as it is.
    EXPECT_EQ(FileSystemUtil::removeDirectory(folder + "outside/keep.txt"), -5);
    EXPECT_TRUE(fs::exists(folder + "outside/keep.txt"));
    EXPECT_EQ(FileSystemUtil::removeDirectory(folder + "missing"), -5);
}

TEST_F(FileSystemUtilTest, MergeIntoMissingFolderMovesEverything) {
    writeFile(folder + "src/.hidden", "h");
    writeFile(folder + "src/a.txt", "a");
    // The arguments are destination, source, overwrite and remove-source. A missing destination
    // takes the whole source, which then disappears, and a missing source gives -5.
    EXPECT_EQ(FileSystemUtil::mergeFolder(folder + "dst", folder + "src", false, true), 0);
    EXPECT_EQ(readFile(folder + "dst/a.txt"), "a");
    EXPECT_FALSE(fs::exists(folder + "src"));
    EXPECT_EQ(FileSystemUtil::mergeFolder(folder + "dst", folder + "missing", false, true), -5);
}

TEST_F(FileSystemUtilTest, MergeKeepsOrReplacesExistingFiles) {
    for (bool overwrite : {false, true}) {
        // Each pass uses its own root, so the two cases share no files.
        const std::string root = folder + (overwrite ? "over/" : "keep/");
        writeFile(root + "dst/song.vc", "old");
        writeFile(root + "dst/sub/own.txt", "own");
        writeFile(root + "src/song.vc", "new");
        writeFile(root + "src/.hidden", "h");
        writeFile(root + "src/sub/added.txt", "added");
        EXPECT_EQ(FileSystemUtil::mergeFolder(root + "dst", root + "src", overwrite, true), 0);
        EXPECT_EQ(readFile(root + "dst/song.vc"), "new");
        // Either way the new file wins. Without overwrite the old content is kept as song.vc.bak;
        // with overwrite it is gone.
        EXPECT_EQ(fs::exists(root + "dst/song.vc.bak"), !overwrite);
        if (!overwrite) EXPECT_EQ(readFile(root + "dst/song.vc.bak"), "old");
        EXPECT_EQ(readFile(root + "dst/sub/own.txt"), "own");
        EXPECT_EQ(readFile(root + "dst/sub/added.txt"), "added");
        // Hidden names are not carried into the destination; they are deleted along with the
        // source.
        EXPECT_FALSE(fs::exists(root + "dst/.hidden"));
        EXPECT_FALSE(fs::exists(root + "src")) << "the source goes, hidden names with it";
    }
}

TEST_F(FileSystemUtilTest, MergeWithoutRemoveSourceKeepsHiddenFiles) {
    writeFile(folder + "dst/x", "x");
    writeFile(folder + "src/.hidden", "h");
    writeFile(folder + "src/y", "y");
    // Without removing the source, ordinary files still move out of it, but hidden ones stay
    // behind.
    EXPECT_EQ(FileSystemUtil::mergeFolder(folder + "dst", folder + "src", false, false), 0);
    EXPECT_EQ(readFile(folder + "src/.hidden"), "h");
    EXPECT_FALSE(fs::exists(folder + "src/y"));
    EXPECT_EQ(readFile(folder + "dst/y"), "y");
}

TEST_F(FileSystemUtilTest, ImportUnpacksIntoANamedSubfolder) {
    const std::string archive = folder + "Pack.osz";
    ziptest::writeZip(archive, {{"chart.osu", "osu"}, {"bg/cover.jpg", "jpg"}});
    // The archive's base name, Pack, becomes the subfolder, and with both flags true the archive
    // is deleted after success. Only that one folder appears under songs.
    EXPECT_EQ(FileSystemUtil::importArchive(archive, folder + "songs", true, true), 0);
    EXPECT_EQ(readFile(folder + "songs/Pack/chart.osu"), "osu");
    EXPECT_EQ(readFile(folder + "songs/Pack/bg/cover.jpg"), "jpg");
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder + "songs"), fs::directory_iterator()), 1);
}

TEST_F(FileSystemUtilTest, ReimportMergesIntoTheExistingFolder) {
    writeFile(folder + "songs/Pack/user-notes.txt", "mine");
    writeFile(folder + "songs/Pack/chart.osu", "old");
    const std::string archive = folder + "Pack.osz";
    ziptest::writeZip(archive, {{"chart.osu", "new"}});
    // Reimporting merges: files from the archive replace existing ones, and the user's own files
    // remain.
    EXPECT_EQ(FileSystemUtil::importArchive(archive, folder + "songs", true, true), 0);
    EXPECT_EQ(readFile(folder + "songs/Pack/chart.osu"), "new");
    EXPECT_EQ(readFile(folder + "songs/Pack/user-notes.txt"), "mine");
}

TEST_F(FileSystemUtilTest, FailedImportLosesNothing) {
    writeFile(folder + "songs/Pack/user-notes.txt", "mine");
    const std::string archive = folder + "Pack.osz";
    // An entry whose name contains .. would land outside the destination, so the whole import
    // fails with -2 and the existing folder is left as it was.
    ziptest::writeZip(archive, {{"chart.osu", "osu"}, {"../escape.txt", "evil"}});
    EXPECT_EQ(FileSystemUtil::importArchive(archive, folder + "songs", true, true), -2);
    EXPECT_EQ(readFile(folder + "songs/Pack/user-notes.txt"), "mine");
    EXPECT_FALSE(fs::exists(folder + "songs/Pack/chart.osu"));
    EXPECT_FALSE(fs::exists(folder + "songs/escape.txt"));
    EXPECT_TRUE(fs::exists(archive)) << "the archive stays after a failure";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder + "songs"), fs::directory_iterator()), 1)
        << "no unpack folder is left behind";

    writeFile(folder + "Broken.zip", "not a zip");
    // A file that is not a zip fails the same way and creates no folder.
    EXPECT_EQ(FileSystemUtil::importArchive(folder + "Broken.zip", folder + "songs", true, true), -2);
    EXPECT_FALSE(fs::exists(folder + "songs/Broken"));
}

TEST_F(FileSystemUtilTest, ArchiveNamesCannotLeaveTheDestinationRoot) {
    fs::create_directories(folder + "songs");
    // A base name of .. would put the unpack folder at the destination's parent, so the import is
    // refused and the archive is kept.
    const std::string archive = folder + "...zip";  // base name ".."
    ziptest::writeZip(archive, {{"chart.osu", "osu"}});
    EXPECT_EQ(FileSystemUtil::importArchive(archive, folder + "songs", true, true), -2);
    EXPECT_FALSE(fs::exists(folder + "chart.osu"));
    EXPECT_TRUE(fs::exists(archive));
}

TEST_F(FileSystemUtilTest, SkinPackagesLandInTheSkinFolder) {
    const std::string archive = folder + "Blue.vsz";
    ziptest::writeZip(archive, {{"layout.json", "{}"}});
    // The skin folder is resolved through GlobalConfigBase::getPath, so the check reads from
    // wherever that path points.
    EXPECT_EQ(FileSystemUtil::installSkinArchive(archive), 0);
    EXPECT_EQ(readFile(GlobalConfigBase::getPath(GlobalConfigBase::kSkinFolder) + "Blue/layout.json"), "{}");
}

}  // namespace
