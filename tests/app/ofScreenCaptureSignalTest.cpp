// Frames asked for before a signal are all on disk when the program has ended.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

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

// Whatever ends a recording (a second signal a few milliseconds after the first, which ends
// the process at once, or SIGKILL), a file under a frame's name is a whole PNG.
TEST(ofScreenCaptureSignalTest, RecordedFilesUnderTheirNamesAreWholeWhateverEndsTheProcess) {
    e2e::VirtualDisplay server;
    ASSERT_TRUE(server.ok()) << "could not start Xvfb";
    struct Case {
        const char* name;
        std::vector<int> signals;
        // The second signal is raised again with its default action: a shell shows 143.
        int killedBy;
    };
    const Case cases[] = {
        {"SIGINT, then SIGTERM 5 ms later", {SIGINT, SIGTERM}, SIGTERM},
        {"SIGKILL", {SIGKILL}, SIGKILL},
    };
    for (const Case& c : cases) {
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run));
            ofTestFolder folder;
            const auto frameFiles = [&] {
                std::vector<std::string> names;
                for (boost::filesystem::directory_iterator it(folder.path()), end; it != end; ++it) {
                    const std::string name = it->path().filename().string();
                    if (name.rfind("frame_", 0) == 0) names.push_back(it->path().string());
                }
                return names;
            };
            e2e::Child child(CAPTURE_PROBE_PATH, {"record", folder.path()});
            ASSERT_TRUE(e2e::waitUntil([&] { return frameFiles().size() >= 20u || !child.running(); }, 120));
            ASSERT_TRUE(child.running()) << child.err();
            for (std::size_t i = 0; i < c.signals.size(); ++i) {
                if (i > 0) e2e::sleepSeconds(0.005);
                child.signal(c.signals[i]);
            }
            ASSERT_TRUE(child.wait(120)) << "the program did not end";
            // On a loaded machine the first signal may end the run before the second one
            // arrives: then it ends as after one signal. Either way its files must be whole.
            const bool endedByFirst = c.signals.size() > 1 && child.exited() && child.status() == 0;
            EXPECT_TRUE(endedByFirst || child.killedBy() == c.killedBy)
                << "killed by " << child.killedBy() << ", exited " << child.exited();
            for (const std::string& path : frameFiles()) {
                const ofTestPng png = ofReadTestPng(path);
                ASSERT_TRUE(png.ok) << path << ": " << png.error;
                EXPECT_EQ(png.width, 1024);
                EXPECT_EQ(png.rgb[(static_cast<std::size_t>(150) * 1024 + 200) * 3], 255) << path;
            }
        }
    }
}
