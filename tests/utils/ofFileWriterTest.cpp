#include "ofFileWriter.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "ofPngSaver.h"
#include "ofTestLogChannel.h"
#include "ofTestPng.h"

namespace {

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

of::priv::PngImage filled(const std::string& path, unsigned char value) {
    of::priv::PngImage image;
    image.path = path;
    image.width = 320;
    image.height = 240;
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 3, value);
    // Varied rows, so encoding takes long enough for two writers to overlap.
    for (std::size_t i = 0; i < image.pixels.size(); i += 7) {
        image.pixels[i] = static_cast<unsigned char>(i * 31);
    }
    image.pixels[1] = value;
    return image;
}

} // namespace

// Two saves to one path in the same frame: the later picture wins and the file is whole,
// ending with its IEND chunk.
TEST(ofFileWriterTest, SavesToOnePathLandInOrderAndWhole) {
    ofTestFolder folder;
    const int paths = 60;
    for (int i = 0; i < paths; ++i) {
        const std::string path = folder / ("same" + std::to_string(i) + ".png");
        of::priv::queuePngWrite(filled(path, 1));
        of::priv::queuePngWrite(filled(path, 2));
    }
    ASSERT_TRUE(of::priv::finishFileWrites());
    const std::string iend("IEND\xAE\x42\x60\x82", 8);
    int wrong = 0;
    for (int i = 0; i < paths; ++i) {
        const std::string path = folder / ("same" + std::to_string(i) + ".png");
        const std::string bytes = readBytes(path);
        const ofTestPng png = ofReadTestPng(path);
        const bool whole = bytes.size() > 8 && bytes.compare(bytes.size() - 8, 8, iend) == 0;
        if (!whole || !png.ok || png.rgb[1] != 2) {
            ++wrong;
            ADD_FAILURE() << path << ": " << (whole ? "" : "bytes after IEND or cut short; ")
                          << (png.ok ? "holds picture " + std::to_string(png.rgb[1]) : png.error);
        }
    }
    EXPECT_EQ(wrong, 0);
    // Only the pictures are left in the folder: no partial files beside them.
    EXPECT_EQ(std::distance(boost::filesystem::directory_iterator(folder.path()),
                            boost::filesystem::directory_iterator()),
              paths);
}

// A write that never finishes (a disk that hangs) does not hold the shutdown for ever: the
// wait gives up and names what was not written.
TEST(ofFileWriterTest, ShutdownWaitEndsAndNamesWhatWasNotWritten) {
    ofTestFolder folder;
    ofTestLogCapture log;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    const std::string stuck = folder / "stuck.bin";
    of::priv::queueFileWrite(stuck, [&](std::FILE* out, std::string&) {
        std::unique_lock<std::mutex> lock(mutex);
        released.wait(lock, [&] { return release; });
        return std::fputs("late", out) >= 0;
    });
    // Behind the stuck one on its path, and so not written either.
    of::priv::queueFileWrite(stuck,
                             [](std::FILE* out, std::string&) { return std::fputs("later", out) >= 0; });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(of::priv::finishFileWrites(std::chrono::milliseconds(300)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[ error ] ofFileWriter: finishFileWrites(): no write finished for 300 ms; "
                               "giving up on 2, not written: \"" +
                               stuck + "\" \"" + stuck + "\""}));

    // The writer goes on afterwards: a new write lands, and the stuck one too once released.
    const std::string next = folder / "next.bin";
    of::priv::queueFileWrite(next, [](std::FILE* out, std::string&) { return std::fputs("next", out) >= 0; });
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    released.notify_all();
    EXPECT_TRUE(of::priv::finishFileWrites());
    EXPECT_EQ(of::priv::pendingFileWrites(), 0u);
    EXPECT_EQ(readBytes(next), "next");
    EXPECT_EQ(readBytes(stuck), "late");
}

TEST(ofFileWriterTest, EncoderFailureIsReportedOnceWithItsReason) {
    ofTestFolder folder;
    ofTestLogCapture log;
    const std::string path = folder / "refused.bin";
    of::priv::queueFileWrite(path, [](std::FILE*, std::string& error) {
        error = "the encoder refused";
        return false;
    });
    auto group = std::make_shared<of::priv::FileWriteGroup>("the group stops");
    for (int i = 0; i < 3; ++i) {
        of::priv::queueFileWrite(
            folder / ("missing/" + std::to_string(i)), [](std::FILE*, std::string&) { return true; }, group);
    }
    EXPECT_TRUE(of::priv::finishFileWrites());
    EXPECT_TRUE(group->failed());
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[ error ] ofFileWriter: could not write \"" + path + "\": the encoder refused"),
              lines.end());
    // The group's three failures are one entry, with what follows from them.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("No such file or directory; the group stops") !=
                                       std::string::npos;
                            }),
              1);
    EXPECT_FALSE(boost::filesystem::exists(path));
}
