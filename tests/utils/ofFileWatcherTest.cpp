/*
 * Checks change reporting at three levels: a directory watcher whose takeChanges() hands over the
 * paths changed since the last call, per-file callbacks that run from pollFileWatches(), and a
 * handle that ties a callback to its own lifetime. The tests change real files in the fixture's
 * folder and then drain or poll by hand. Order matters: a watch has to be in place before the
 * write it should see, and each drain clears the way for the next expectation.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ofFileWatcher.h"
#include "ofTestLogChannel.h"
#include "ofTestPng.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so the file is closed before this returns and the change is complete
// when the caller asks for it. An existing file is emptied and written in place, not replaced.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// The kernel queues each event as the call that causes it returns: no waiting needed.
class ofFileWatcherTest : public ::testing::Test {
protected:
    ofTestFolder folder;
};

} // namespace

TEST_F(ofFileWatcherTest, ReportsEachWayOfSavingOnceAndFollowsNewSubfolders) {
    writeFile(folder / "kept.txt", "one");
    writeFile(folder / "gone.txt", "one");
    fs::create_directories(folder / "old");
    of::priv::ofDirectoryWatcher watcher;
    ASSERT_TRUE(watcher.watch(folder.path(), true));
    // What was in the folder before watch() is not a change, so the two files and the subfolder
    // made above are not reported.
    EXPECT_TRUE(watcher.takeChanges().empty());

    // The cases share one watcher and run in order, each relying on the one before to have drained
    // its own changes.
    const struct {
        const char* how;
        std::function<void()> change;
        // Compared as a whole vector, so order and repeats count: two writes to kept.txt must give
        // one entry, and the renamed file's temporary name must come before its final one.
        std::vector<std::string> reported;
    } cases[] = {
        {"written in place, twice",
         [&] { writeFile(folder / "kept.txt", "two"), writeFile(folder / "kept.txt", "3"); },
         {folder / "kept.txt"}},
        {"renamed over, as editors save",
         [&] {
             writeFile(folder / "kept.txt.tmp", "four");
             fs::rename(folder / "kept.txt.tmp", folder / "kept.txt");
         },
         {folder / "kept.txt.tmp", folder / "kept.txt"}},
        {"removed", [&] { fs::remove(folder / "gone.txt"); }, {folder / "gone.txt"}},
        {"in a folder that was there", [&] { writeFile(folder / "old/a.cpp", "x"); }, {folder / "old/a.cpp"}},
        {"in a folder made since",
         [&] {
             fs::create_directories(folder / "new");
             // The new folder itself is not reported. Draining here also lets the watcher learn of
             // the folder before b.cpp is written into it.
             EXPECT_TRUE(watcher.takeChanges().empty());
             writeFile(folder / "new/b.cpp", "x");
         },
         {folder / "new/b.cpp"}},
        {"nothing", [] {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        c.change();
        EXPECT_EQ(watcher.takeChanges(), c.reported);
    }
}

TEST_F(ofFileWatcherTest, WatchesOnlyWhatItWasAskedToAndSaysWhatItCannotWatch) {
    fs::create_directories(folder / "below");
    of::priv::ofDirectoryWatcher flat;
    ASSERT_TRUE(flat.watch(folder.path(), false));
    writeFile(folder / "below/a.txt", "x");
    EXPECT_TRUE(flat.takeChanges().empty()) << "a subfolder of a folder watched alone";
    flat.unwatch(folder.path());
    writeFile(folder / "b.txt", "x");
    EXPECT_TRUE(flat.takeChanges().empty()) << "after unwatch";

    ofTestLogCapture log;
    of::priv::ofDirectoryWatcher watcher;
    writeFile(folder / "file", "x");
    EXPECT_FALSE(watcher.watch(folder / "file", false));
    EXPECT_FALSE(watcher.watch(folder / "missing", true));
    // One line for each refused path, the plain file and the missing folder. The assert also
    // guards the indexing below.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("is not a folder"), std::string::npos) << log.lines()[0];
    EXPECT_TRUE(watcher.takeChanges().empty());
}

TEST_F(ofFileWatcherTest, FileCallbacksRunOnPollForTheirOwnFileUntilUnwatched) {
    writeFile(folder / "shader.frag", "a");
    writeFile(folder / "other.frag", "a");
    int calls = 0;
    int otherCalls = 0;
    // The callback refers to a local of this test, so it has to be unwatched before the test
    // returns. An id of 0 would mean that no watch was made.
    const std::uint64_t id = of::priv::watchFile(folder / "shader.frag", [&] { ++calls; });
    ASSERT_NE(id, 0u);
    // Relative to the working folder, with dots: the same file.
    const std::string roundabout = (fs::path(folder.path()) / "." / "other.frag").string();
    const std::uint64_t otherId = of::priv::watchFile(roundabout, [&] { ++otherCalls; });
    ASSERT_NE(otherId, 0u);

    writeFile(folder / "shader.frag", "b");
    EXPECT_EQ(calls, 0) << "called before the poll";
    of::priv::pollFileWatches();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(otherCalls, 0);
    of::priv::pollFileWatches();
    EXPECT_EQ(calls, 1) << "a change is reported once";

    writeFile(folder / "other.frag", "b");
    // Lies in the same folder as the watched files but has no callback, so its change must not add
    // to either count.
    writeFile(folder / "unwatched.frag", "b");
    of::priv::pollFileWatches();
    EXPECT_EQ(otherCalls, 1);
    EXPECT_EQ(calls, 1);

    // Changed and then removed before the poll: nothing to load.
    writeFile(folder / "shader.frag", "c");
    fs::remove(folder / "shader.frag");
    of::priv::pollFileWatches();
    EXPECT_EQ(calls, 1);

    // From here both counts must stand still, although shader.frag is made anew and other.frag is
    // changed.
    of::priv::unwatchFile(id);
    of::priv::unwatchFile(otherId);
    writeFile(folder / "shader.frag", "d");
    writeFile(folder / "other.frag", "d");
    of::priv::pollFileWatches();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(otherCalls, 1);
}

TEST_F(ofFileWatcherTest, HandleCopiesAndMovesStartUnwatchedAndTheOriginalStopsWhenItGoes) {
    writeFile(folder / "picture.png", "a");
    int calls = 0;
    // Held by pointer so that the handle can be destroyed midway, while the counter and the file
    // live on.
    auto handle = std::make_unique<of::priv::ofFileWatchHandle>();
    // One callback serves both paths, and a path that does not exist yet does not keep the handle
    // from watching.
    handle->watch({folder / "picture.png", folder / "missing.png"}, [&] { ++calls; });
    EXPECT_TRUE(handle->watching());
    of::priv::ofFileWatchHandle copy(*handle);
    // Moved from the copy and not from the original, which keeps its callback for the write below.
    // Had all three handles been watching, that write could have counted 3 instead of 1.
    of::priv::ofFileWatchHandle moved(std::move(copy));
    EXPECT_FALSE(copy.watching());
    EXPECT_FALSE(moved.watching());

    writeFile(folder / "picture.png", "b");
    of::priv::pollFileWatches();
    EXPECT_EQ(calls, 1) << "the copies added no callbacks";

    handle.reset();
    writeFile(folder / "picture.png", "c");
    of::priv::pollFileWatches();
    EXPECT_EQ(calls, 1) << "a destroyed handle's callback ran";
}
