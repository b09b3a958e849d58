#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "ofImageFiles.h"
#include "ofPixels.h"

// The probe ends with two loads still decoding. The list of pending loads was a function-local
// static, destroyed before the images that leave it in their destructors: under ASan a
// heap-use-after-free at exit, elsewhere a silent write into freed memory.
TEST(ofImageExitTest, ExitingWithLoadsInFlightEndsCleanly) {
    // Large and noisy, so the decode is still running when main returns.
    ofPixels pixels;
    ASSERT_TRUE(pixels.allocate(2000, 2000, OF_IMAGE_COLOR));
    unsigned state = 12345;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        state = state * 1103515245u + 12345u;
        pixels.getData()[i] = static_cast<unsigned char>(state >> 24);
    }
    const std::string png = ::testing::TempDir() + "ofImageExitTest.png";
    ASSERT_TRUE(ofSaveImage(pixels, png));
    const std::string command = std::string(IMAGE_EXIT_PROBE_PATH) + " " + png + " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out))
        output += buffer;
    const int status = pclose(out);
    std::remove(png.c_str());
    EXPECT_NE(output.find("in flight: 2"), std::string::npos) << output;
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
}
