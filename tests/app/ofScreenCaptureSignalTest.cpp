// Frames asked for before a signal are all on disk when the program has ended.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "e2eSupport.h"
#include "ofTestPng.h"

namespace {

std::vector<std::string> askedPaths(const std::string& out) {
    std::vector<std::string> paths;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("asked ", 0) == 0) {
            paths.push_back(line.substr(6));
        }
    }
    return paths;
}

} // namespace

TEST(ofScreenCaptureSignalTest, EveryFrameAskedForBeforeSigtermIsWrittenWhole) {
    e2e::VirtualDisplay server;
    ASSERT_TRUE(server.ok()) << "could not start Xvfb";
    ofTestFolder folder;
    e2e::Child child(CAPTURE_PROBE_PATH, {folder.path()});
    ASSERT_TRUE(
        e2e::waitUntil([&] { return askedPaths(child.out()).size() >= 20 || !child.running(); }, 120));
    ASSERT_TRUE(child.running()) << child.err();
    child.signal(SIGTERM);
    const std::vector<std::string> beforeSignal = askedPaths(child.out());
    ASSERT_TRUE(child.wait(300)) << "the program did not end";
    ASSERT_TRUE(child.exited()) << "killed by signal " << child.killedBy();
    EXPECT_EQ(child.status(), 0);
    EXPECT_NE(child.out().find("ended"), std::string::npos) << child.out();

    // The burst in progress when the signal came is finished, and all of it written.
    const std::vector<std::string> asked = askedPaths(child.out());
    EXPECT_GE(asked.size(), beforeSignal.size());
    EXPECT_EQ(asked.size(), 100u);
    for (const std::string& path : asked) {
        const ofTestPng png = ofReadTestPng(path);
        ASSERT_TRUE(png.ok) << path << ": " << png.error;
        EXPECT_EQ(png.width, 1024);
        EXPECT_EQ(png.height, 768);
        // An orange pixel of the rectangle, and the background beside it.
        const std::size_t inside = (static_cast<std::size_t>(150) * 1024 + 200) * 3;
        EXPECT_EQ(png.rgb[inside], 255) << path;
        EXPECT_EQ(png.rgb[inside + 1], 127) << path;
        EXPECT_EQ(png.rgb[3 * 10], 20) << path;
    }
}
