/*
 * Checks path handling in two ways: as plain text on paths that need not exist, and against real
 * folders and links made under a private temporary folder. The current directory and the data
 * folder root belong to the whole process and decide what many of these calls return, so tests set
 * them first and the fixture puts them back afterwards. A log capture shows whether a call
 * reported a problem or stayed quiet.
 */
#include "ofFileUtils.h"
#include "ofTestLogChannel.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = boost::filesystem;

namespace {

// A private temporary folder (canonical, so symlinked temp dirs compare equal) that the test may chdir into.
class TempDirTest : public testing::Test {
protected:
    void SetUp() override {
        // An empty TMPDIR counts as unset; otherwise the folder would be made directly under "/".
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/ofFileUtilsTest.XXXXXX";
        // mkdtemp writes the chosen name over the X characters, so it needs the string's own
        // writable buffer, and pattern holds the real path afterwards.
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        root = fs::canonical(pattern).string();
        previousDir = fs::current_path();
    }

    void TearDown() override {
        // Leave the temporary folder before deleting it, so that later tests do not run in a
        // directory that is gone. The error_code form of remove_all does not throw if the clean-up
        // fails.
        fs::current_path(previousDir);
        ofSetDataPathRoot(defaultDataPath());
        boost::system::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The result has no trailing slash unless the argument has one, and starts with the canonical
    // root, so it can be compared with results as text. A folder that already exists is not an
    // error.
    std::string makeDir(const std::string& relative) {
        const std::string path = root + "/" + relative;
        fs::create_directories(path);
        return path;
    }

    std::string makeFile(const std::string& relative) {
        const std::string path = root + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        // The unnamed stream closes at the end of this statement, so the file is complete when the
        // path is returned.
        std::ofstream(path) << "x";
        return path;
    }

    std::string root;
    fs::path previousDir;
};

using ofFilePathTest = TempDirTest;
using ofToDataPathTest = TempDirTest;
using ofWorkingDirectoryTest = TempDirTest;

} // namespace

// An empty path stays empty, since adding a slash would turn it into the root folder. Removal
// takes a single separator, "/" or a backslash, so "a/b//" keeps one. Joining adds a slash only
// between two non-empty parts that lack one, and leaves ".." as it is.
TEST(ofFilePathStringTest, TrailingSlashesAndJoin) {
    EXPECT_EQ(ofFilePath::addTrailingSlash(""), "");
    EXPECT_EQ(ofFilePath::addTrailingSlash("a/b"), "a/b/");
    EXPECT_EQ(ofFilePath::addTrailingSlash("a/b/"), "a/b/");
    EXPECT_EQ(ofFilePath::removeTrailingSlash(""), "");
    EXPECT_EQ(ofFilePath::removeTrailingSlash("a/b//"), "a/b/");
    EXPECT_EQ(ofFilePath::removeTrailingSlash("a\\"), "a");
    EXPECT_EQ(ofFilePath::removeTrailingSlash("a/b"), "a/b");

    EXPECT_EQ(ofFilePath::join("a", "b.png"), "a/b.png");
    EXPECT_EQ(ofFilePath::join("a/", "b.png"), "a/b.png");
    EXPECT_EQ(ofFilePath::join("", "b.png"), "b.png");
    EXPECT_EQ(ofFilePath::join("a", ""), "a");
    EXPECT_EQ(ofFilePath::join("/x/bin/App.app/Contents/MacOS/", "../../../data/"),
              "/x/bin/App.app/Contents/MacOS/../../../data/");
}

// With false the path is taken as given. A bare name has no folder part and yields an empty
// string, not "./".
TEST(ofFilePathStringTest, EnclosingDirectoryEndsInSlash) {
    EXPECT_EQ(ofFilePath::getEnclosingDirectory("/x/bin/App.app/Contents/MacOS/App", false),
              "/x/bin/App.app/Contents/MacOS/");
    EXPECT_EQ(ofFilePath::getEnclosingDirectory("/App", false), "/");
    EXPECT_EQ(ofFilePath::getEnclosingDirectory("App", false), "");
}

// The common leading folders are dropped, then each folder left in the base becomes "..": from
// "/a/b" to "/a/c/d" only "/a" is shared, so one step up and then "c/d". Equal paths give an empty
// string, and a trailing slash on the target is ignored.
TEST(ofFilePathStringTest, MakeRelativeWalksUpThenDown) {
    EXPECT_EQ(ofFilePath::makeRelative("/a/b", "/a/c/d"), "../c/d");
    EXPECT_EQ(ofFilePath::makeRelative("/a", "/a/b"), "b");
    EXPECT_EQ(ofFilePath::makeRelative("/a/b/c", "/a"), "../..");
    EXPECT_EQ(ofFilePath::makeRelative("/a/b", "/a/b"), "");
    EXPECT_EQ(ofFilePath::makeRelative("/p/q", "/r"), "../../r");
    EXPECT_EQ(ofFilePath::makeRelative("/a", "/a/b/"), "b");
}

TEST_F(ofFilePathTest, ExecutablePathIsTheLinkTarget) {
    const std::string link = root + "/exe";
    // symlink accepts a target that does not exist. The result is therefore the text stored in the
    // link, with no check that the program is there.
    ASSERT_EQ(symlink("/x/bin/App.app/Contents/MacOS/App", link.c_str()), 0);
    ofTestLogCapture log;
    EXPECT_EQ(of::priv::getExecutablePathLinux(link), "/x/bin/App.app/Contents/MacOS/App");
    EXPECT_TRUE(log.empty());
}

TEST_F(ofFilePathTest, PathThatDoesNotFitTheBufferIsReportedWithItsSize) {
    struct Row {
        std::size_t length;
        bool fits;
    };
    // The buffer is 1024 bytes and must also hold the terminating NUL.
    const Row rows[] = {{1023, true}, {1024, false}, {1500, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.length);
        // The leading "/" counts towards the length. At 1023 bytes the target and its NUL fill the
        // buffer exactly; at 1024 the size needed is 1025, which is the number the message must
        // give. A target that does not fit yields an empty path rather than a shortened one.
        const std::string target = "/" + std::string(row.length - 1, 'p');
        const std::string link = root + "/exe" + std::to_string(row.length);
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        ofTestLogCapture log;
        const std::string path = of::priv::getExecutablePathLinux(link);
        if (row.fits) {
            EXPECT_EQ(path, target);
            EXPECT_TRUE(log.empty());
        } else {
            EXPECT_EQ(path, "");
            EXPECT_EQ(log.entries(),
                      (std::vector<ofTestLogEntry>{{OF_LOG_ERROR, "ofFilePath",
                                                    "getCurrentExePath(): path buffer too small, need size " +
                                                        std::to_string(row.length + 1)}}));
        }
    }
}

TEST_F(ofFilePathTest, UnreadableLinkIsLoggedAndGivesEmptyPath) {
    ofTestLogCapture log;
    EXPECT_EQ(of::priv::getExecutablePathLinux(root + "/missing"), "");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.entries()[0].level, OF_LOG_ERROR);
    EXPECT_EQ(log.entries()[0].module, "ofFilePath");
    // rfind from position 0 can match only at the very start, so this tests the prefix and leaves
    // the rest of the message open.
    EXPECT_EQ(log.entries()[0].message.rfind("getCurrentExePath(): couldn't read " + root + "/missing", 0),
              0u)
        << log.entries()[0].message;
}

TEST_F(ofFilePathTest, CurrentExecutableIsThisTestProgram) {
    const std::string exe = ofFilePath::getCurrentExePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(fs::path(exe).is_absolute());
    // Compares the files themselves, not the spelling of their paths.
    EXPECT_TRUE(fs::equivalent(exe, "/proc/self/exe"));
    EXPECT_EQ(ofFilePath::getCurrentExeDir(), fs::path(exe).parent_path().string() + "/");
}

// Three steps up from MacOS lead through Contents and App.app to bin, so the folder meant is
// x/bin/data. While it is missing, the path keeps its ".." parts and trailing slash; once it
// exists, the canonical form without the slash is returned. The missing case must therefore be
// checked before the folder is made.
TEST_F(ofFilePathTest, DefaultDataPathIsThreeLevelsAboveTheExecutableDirectory) {
    const std::string exeDir = makeDir("x/bin/App.app/Contents/MacOS") + "/";
    EXPECT_EQ(of::priv::defaultDataPathFor(exeDir), exeDir + "../../../data/") << "no data folder yet";
    const std::string data = makeDir("x/bin/data");
    EXPECT_EQ(of::priv::defaultDataPathFor(exeDir), data);
}

TEST_F(ofToDataPathTest, RelativePathsResolveAgainstTheDataFolder) {
    const std::string bin = makeDir("bin");
    const std::string data = makeDir("bin/data");
    makeDir("bin/data/fonts");
    makeFile("bin/data/present.png");
    // Relative results are written from the current directory, so standing in bin makes the data
    // folder's prefix "data/".
    fs::current_path(bin);
    ofSetDataPathRoot(data);

    struct Row {
        const char* path;
        bool makeAbsolute;
        std::string expected;
    };
    // A path already inside "data" is not prefixed a second time, a trailing slash survives, and a
    // file that does not exist still gets a full path. The ".." in a path that does exist is
    // resolved.
    const Row rows[] = {
        {"img.png", false, "data/img.png"},
        {"data/img.png", false, "data/img.png"},
        {"data", false, "data"},
        {"img.png", true, data + "/img.png"},
        {"present.png", true, data + "/present.png"},
        {"data/img.png", true, data + "/img.png"},
        {"fonts/", true, data + "/fonts/"},
        {"fonts", true, data + "/fonts"},
        {"fonts/../present.png", true, data + "/present.png"},
        // A name that merely starts with the folder's name is not inside it.
        {"database.txt", false, "data/database.txt"},
        {"database.txt", true, data + "/database.txt"},
    };
    ofTestLogCapture log;
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.path << (row.makeAbsolute ? " absolute" : " relative"));
        EXPECT_EQ(ofToDataPath(row.path, row.makeAbsolute), row.expected);
    }
    // With true the path goes through the data folder before its last part is cut off, which is
    // why the two answers differ.
    EXPECT_EQ(ofFilePath::getEnclosingDirectory("fonts/a.ttf", true), "data/fonts/");
    EXPECT_EQ(ofFilePath::getEnclosingDirectory("fonts/a.ttf", false), "fonts/");
    EXPECT_TRUE(log.empty());
}

// The folder "nowhere" does not exist, so the path through it comes back unchanged, ".." included.
// An absolute input stays absolute even when false is passed, and its trailing slash is kept
// though the rest is made canonical.
TEST_F(ofToDataPathTest, AbsolutePathsAreMadeCanonicalWhenTheyExist) {
    const std::string data = makeDir("data");
    makeDir("data/fonts");
    ofSetDataPathRoot(data);
    EXPECT_EQ(ofToDataPath(root + "/nowhere/../img.png", true), root + "/nowhere/../img.png");
    EXPECT_EQ(ofToDataPath(root + "/data/fonts/../fonts/", false), data + "/fonts/");
    EXPECT_EQ(ofToDataPath(root + "/data/fonts", true), data + "/fonts");
}

// The prefix has to be worked out from the current directory at each call. A prefix remembered
// from bin would give "data/img.png" in the folder above, where the file is at "bin/data/img.png".
// Inside the data folder itself no prefix is left, and absolute results are the same from
// everywhere.
TEST_F(ofToDataPathTest, RelativeResultsFollowTheCurrentDirectory) {
    const std::string data = makeDir("bin/data");
    ofSetDataPathRoot(data);
    fs::current_path(root + "/bin");
    EXPECT_EQ(ofToDataPath("img.png", false), "data/img.png");
    fs::current_path(root);
    EXPECT_EQ(ofToDataPath("img.png", false), "bin/data/img.png");
    EXPECT_EQ(ofToDataPath("img.png", true), data + "/img.png");
    fs::current_path(data);
    EXPECT_EQ(ofToDataPath("img.png", false), "img.png");
    EXPECT_EQ(ofToDataPath("img.png", true), data + "/img.png");
}

// As defaultDataPath() gives it when the folder does not exist yet: uncanonical, with a trailing "/".
TEST_F(ofToDataPathTest, MissingDataFolderWithTrailingSlashIsPrefixedOnce) {
    fs::current_path(root);
    ofSetDataPathRoot(root + "/data/");
    EXPECT_EQ(ofToDataPath("img.png", false), "data/img.png");
    EXPECT_EQ(ofToDataPath("data/img.png", false), "data/img.png");
    EXPECT_EQ(ofToDataPath("data/img.png", true), root + "/data/img.png");
}

TEST_F(ofToDataPathTest, DeletedCurrentDirectoryKeepsRelativePathsAndStillResolvesAbsoluteOnes) {
    const std::string gone = makeDir("gone");
    const std::string data = makeDir("data");
    const std::string exeDir = makeDir("x/bin/App.app/Contents/MacOS") + "/";
    makeDir("x/bin/data");
    ofSetDataPathRoot(data);
    fs::current_path(gone);
    // Linux lets a process delete the directory it stands in, after which asking for the current
    // directory fails. The calls up to the empty-log check have absolute inputs and must work
    // without it.
    fs::remove(gone);
    ofTestLogCapture log;
    EXPECT_EQ(ofToDataPath(root + "/data/../data/", false), data + "/");
    EXPECT_EQ(ofFilePath::makeRelative("/a/b", "/a/c/d"), "../c/d");
    EXPECT_EQ(of::priv::defaultDataPathFor(exeDir), root + "/x/bin/data");
    EXPECT_TRUE(log.empty());

    // A relative path cannot be made absolute without a current directory here, so it comes back
    // as given, with one warning and no exception.
    EXPECT_EQ(ofToDataPath("img.png", true), "img.png");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.entries()[0].level, OF_LOG_WARNING);
    EXPECT_EQ(log.entries()[0].module, "ofFileUtils");
}

// Despite its name, the call only records the current directory. The second half stands in a
// deleted folder, so the read fails: the earlier value stays, even though that folder is gone too,
// and one entry is logged.
TEST_F(ofWorkingDirectoryTest, RecordsTheCurrentDirectoryWithoutChangingIt) {
    const std::string dir = makeDir("work");
    fs::current_path(dir);
    of::priv::setWorkingDirectoryToDefault();
    EXPECT_EQ(of::priv::getDefaultWorkingDirectory(), dir);
    EXPECT_EQ(fs::current_path().string(), dir);

    fs::current_path(root);
    fs::remove(dir);
    fs::current_path(makeDir("again"));
    fs::remove(root + "/again");
    ofTestLogCapture log;
    of::priv::setWorkingDirectoryToDefault();
    EXPECT_EQ(of::priv::getDefaultWorkingDirectory(), dir) << "a failed read keeps the last value";
    EXPECT_EQ(log.size(), 1u);
}
