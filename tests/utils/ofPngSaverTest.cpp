/*
 * Writes generated images with the PNG saver and checks either the decoded pixels or the exact
 * reason a write failed. Direct tests hand an image to writePng and examine its result at once.
 * Queued tests must call finishFileWrites before they look at files or the log, because the writes
 * are pending until then. Failure tests also count directory entries, so a leftover partial file
 * is caught. Tests that change limits or mounts do so in a child process, which keeps those
 * changes out of the later tests.
 */
#include "ofPngSaver.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <boost/filesystem.hpp>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "ofChildProcess.h"
#include "ofTestLogChannel.h"
#include "ofTestPng.h"

namespace {

// A small image whose every pixel differs from its neighbours, so a flip, a shift or a
// channel swap shows.
of::priv::PngImage pattern(const std::string& path, int width, int height) {
    // Byte 6 is 222 and byte 7 is 259 + 1 = 260, stored as 4. A zero width or height gives an
    // empty pixel vector, which the empty-image test relies on.
    of::priv::PngImage image;
    image.path = path;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = static_cast<unsigned char>((i * 37 + i / 7) & 0xFF);
    }
    return image;
}

} // namespace

TEST(ofPngSaverTest, WrittenFileDecodesToTheSamePixels) {
    ofTestFolder folder;
    // A row is 37 * 3 = 111 bytes, not a multiple of four, so row padding mistakes show up as well
    // as swapped dimensions.
    const auto image = pattern(folder / "p.png", 37, 11);
    std::string error;
    ASSERT_TRUE(of::priv::writePng(image, error)) << error;
    const ofTestPng back = ofReadTestPng(image.path);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 11);
    EXPECT_EQ(back.rgb, image.pixels);
}

TEST(ofPngSaverTest, UnwritablePathsFailWithTheReasonAndLeaveNoFile) {
    ofTestFolder folder;
    // The temporary stream closes at the end of the statement, so the file exists before a case
    // uses it as a parent folder.
    std::ofstream(folder / "plain-file") << "x";
    // No reader: opening it for writing would block for ever.
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("missing/target.png", (folder / "dangling").c_str()), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    // /dev/full can be opened but fails on writing with a full-device error. Expecting the
    // file-type reason therefore proves that the target is examined before data is sent to it.
    const Case cases[] = {
        {folder / "missing/frame.png", "No such file or directory"},
        {folder / "plain-file/frame.png", "Not a directory"},
        {folder.path(), "Is a directory"},
        {folder / "fifo", "not a regular file (a FIFO)"},
        {"/dev/full", "not a regular file (a character device)"},
        {folder / "dangling", "a symbolic link that leads nowhere (No such file or directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(of::priv::writePng(pattern(c.path, 64, 64), error));
        EXPECT_EQ(error, c.reason);
    }
    // Neither the missing parent nor the dangling link's target folder may be created as a side
    // effect.
    EXPECT_FALSE(boost::filesystem::exists(folder / "missing"));
    // Devices and FIFOs are left as they were, and nothing half-written is left beside them.
    EXPECT_TRUE(boost::filesystem::is_other("/dev/full"));
    EXPECT_TRUE(boost::filesystem::is_other(folder / "fifo"));
    // The three entries are plain-file, fifo and dangling; the iterator counts the link itself
    // without following it.
    EXPECT_EQ(std::distance(boost::filesystem::directory_iterator(folder.path()),
                            boost::filesystem::directory_iterator()),
              3);
}

// A write that fails part way names the system's reason, not the encoder's "Write Error",
// and leaves the file that was there before untouched.
TEST(ofPngSaverTest, FailedWriteNamesTheReasonAndKeepsTheEarlierFile) {
    ofTestFolder folder;
    const std::string path = folder / "kept.png";
    std::string error;
    ASSERT_TRUE(of::priv::writePng(pattern(path, 16, 16), error)) << error;
    // The size limit and the ignored signal apply to a whole process, and an unprivileged process
    // cannot raise a lowered hard limit again. The small file is written beforehand, outside the
    // limit.
    expectChildPassed(runInChild([&] {
        // Files may grow to 4 KiB; a larger write fails with EFBIG instead of a signal.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        std::string reason;
        EXPECT_FALSE(of::priv::writePng(pattern(path, 400, 400), reason));
        EXPECT_EQ(reason, "File too large");
    }));
    const ofTestPng back = ofReadTestPng(path);
    ASSERT_TRUE(back.ok) << back.error;
    // Width 16 identifies the earlier image; the failed one was 400 wide.
    EXPECT_EQ(back.width, 16);
    EXPECT_EQ(std::distance(boost::filesystem::directory_iterator(folder.path()),
                            boost::filesystem::directory_iterator()),
              1)
        << "a partial file was left";
}

// A full disk: a small tmpfs of a mount namespace of the child's own.
TEST(ofPngSaverTest, FullDiskIsNamedAsSuch) {
    ofTestFolder folder;
    const std::string mountPoint = folder / "small";
    boost::filesystem::create_directory(mountPoint);
    expectChildPassed(runInChild([&] {
        // A mount namespace alone needs privileges. The second attempt adds a user namespace, in
        // which the child gains the rights to mount.
        if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            GTEST_SKIP() << "no mount namespace: " << std::strerror(errno);
        }
        // Makes the mounts private all the way down, so the tmpfs does not propagate back to the
        // parent's namespace.
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
        }
        // Noise does not compress: the file needs about 1 MB.
        auto image = pattern(mountPoint + "/frame.png", 600, 600);
        // The fixed seed gives the same noise on each run. 600 * 600 * 3 is 1,080,000 bytes, far
        // beyond the 64 KiB mount.
        std::mt19937 random(7);
        for (unsigned char& byte : image.pixels) {
            byte = static_cast<unsigned char>(random());
        }
        std::string reason;
        // The checks stay inside the child because the parent cannot see this mount and would find
        // just the bare directory.
        EXPECT_FALSE(of::priv::writePng(image, reason));
        EXPECT_EQ(reason, "No space left on device");
        EXPECT_TRUE(boost::filesystem::is_empty(mountPoint)) << "a partial file was left";
    }));
}

TEST(ofPngSaverTest, EmptyImageIsRefused) {
    ofTestFolder folder;
    std::string error;
    // Width 0 times height 10 leaves no pixel data, though one dimension is still positive.
    EXPECT_FALSE(of::priv::writePng(pattern(folder / "empty.png", 0, 10), error));
    EXPECT_NE(error.find("no pixels"), std::string::npos) << error;
    EXPECT_FALSE(boost::filesystem::exists(folder / "empty.png"));
}

// The log capture must exist before the first write is queued, or an early error line could miss
// it.
TEST(ofPngSaverTest, QueuedWritesAllLandAndEachFailureIsLoggedOnce) {
    ofTestFolder folder;
    ofTestLogCapture log;
    const int frames = 40;
    for (int i = 0; i < frames; ++i) {
        auto image = pattern(folder / ("q" + std::to_string(i) + ".png"), 200, 150);
        // Tags each otherwise identical image with its index, which fits a byte since there are
        // 40. A buffer reused too early or sent to the wrong path shows as a wrong first byte.
        image.pixels[0] = static_cast<unsigned char>(i);
        of::priv::queuePngWrite(std::move(image));
    }
    const std::string bad = folder / "nowhere/q.png";
    of::priv::queuePngWrite(pattern(bad, 8, 8));
    // Waits for the queue to drain; the pending count and the files mean nothing before this
    // returns.
    of::priv::finishFileWrites();
    EXPECT_EQ(of::priv::pendingFileWrites(), 0u);

    for (int i = 0; i < frames; ++i) {
        const ofTestPng back = ofReadTestPng(folder / ("q" + std::to_string(i) + ".png"));
        ASSERT_TRUE(back.ok) << i << ": " << back.error;
        EXPECT_EQ(back.rgb[0], i);
    }
    // Comparing the whole log also proves that the 40 successful writes logged nothing.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[ error ] ofFileWriter: could not write \"" + bad +
                                                     "\": No such file or directory"}));
    // Reported once: a later report has nothing more to say.
    of::priv::reportFileWriteErrors();
    EXPECT_EQ(log.size(), 1u);
}

// A finished 270,000-byte write comes first, so a recycled buffer may be on hand. Requests for 12
// and 500,000 bytes then cover shrinking and growing, and the size must match exactly in both.
TEST(ofPngSaverTest, ReusedBuffersHaveTheSizeAskedFor) {
    ofTestFolder folder;
    of::priv::queuePngWrite(pattern(folder / "big.png", 300, 300));
    of::priv::finishFileWrites();
    EXPECT_EQ(of::priv::takePixelBuffer(12).size(), 12u);
    EXPECT_EQ(of::priv::takePixelBuffer(500000).size(), 500000u);
}
