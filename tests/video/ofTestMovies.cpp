/*
 * Draws frames whose number can be read back from their pixels and has the ffmpeg command encode
 * them into movies. numberedFrame() and frameNumberOf() form a pair: both take the top half as
 * eight cells with the highest bit on the left, so the layout can only be changed in both
 * together. makeMovie() writes the frames into a raw file beside the target, and runCommand() runs
 * the encoder on it.
 */
#include "ofTestMovies.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace ofTestMovies {

ofPixels numberedFrame(int n, int w, int h) {
    ofPixels pixels;
    pixels.allocate(w, h, 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = pixels.getData() + pixels.getPixelIndex(x, y);
            if (y < h / 2) {
                // The leftmost cell holds bit 7. At w = 128 a cell is 16 pixels wide, so x = 40
                // gives 40 * 8 / 128 = 2 and thus bit 5. Only the low eight bits are drawn: 256
                // looks like 0.
                const int bit = 7 - x * 8 / w;
                const unsigned char v = ((n >> bit) & 1) ? 255 : 0;
                p[0] = p[1] = p[2] = v;
            } else {
                p[0] = red;
                p[1] = green;
                p[2] = blue;
            }
        }
    }
    return pixels;
}

int frameNumberOf(const unsigned char* rgb, int w, int h, int channels, int rowStride) {
    int n = 0;
    for (int cell = 0; cell < 8; ++cell) {
        // Samples the centre of each cell, away from edges blurred by scaling or compression. At
        // 128 x 64, cell 2 is read at x = 5 * 128 / 16 = 40 and y = 16.
        const int x = (2 * cell + 1) * w / 16;
        const int y = h / 4;
        const unsigned char* p =
            rgb + static_cast<std::size_t>(y) * rowStride + static_cast<std::size_t>(x) * channels;
        const int grey = (p[0] + p[1] + p[2]) / 3;
        if (grey > 100 && grey < 155) {
            return -1;
        }
        // Shifts the cells in from the highest bit: for 00001101, n becomes 0, 0, 0, 0, 1, 3, 6
        // and finally 13.
        n = n * 2 + (grey >= 155 ? 1 : 0);
    }
    return n;
}

int frameNumberOf(const ofPixels& pixels) {
    if (!pixels.isAllocated()) {
        return -1;
    }
    return frameNumberOf(pixels.getData(), pixels.getWidth(), pixels.getHeight(), pixels.getNumChannels(),
                         static_cast<int>(pixels.getBytesPerRow()));
}

std::string runCommand(const std::string& command, int* status) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status) {
            *status = -1;
        }
        return output;
    }
    char buffer[4096];
    std::size_t n = 0;
    // Read to the end before pclose(), which closes the pipe and would cut off a command that is
    // still writing.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    const int result = pclose(pipe);
    if (status) {
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    }
    return output;
}

bool makeMovie(const std::string& path, int frames, int fps, const std::string& codec, int w, int h) {
    const std::string raw = path + ".rgb";
    {
        // The enclosing block closes the file, so all frames are on disk before ffmpeg opens it.
        std::ofstream out(raw, std::ios::binary);
        for (int n = 0; n < frames; ++n) {
            const ofPixels frame = numberedFrame(n, w, h);
            out.write(reinterpret_cast<const char*>(frame.getData()),
                      static_cast<std::streamsize>(frame.size()));
        }
    }
    // Raw video has no header, so pixel format, size and rate must be given here. The codec
    // arguments stand between input and output and may therefore name a second input. 2>&1 brings
    // ffmpeg's errors into the output shown on failure.
    const std::string command = std::string(OF_TEST_FFMPEG) +
                                " -nostdin -y -loglevel error -f rawvideo -pix_fmt rgb24 -s " +
                                std::to_string(w) + "x" + std::to_string(h) + " -r " + std::to_string(fps) +
                                " -i '" + raw + "' " + codec + " '" + path + "' 2>&1";
    int status = 0;
    const std::string output = runCommand(command, &status);
    std::filesystem::remove(raw);
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return status == 0;
}

std::string scratchFolder(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("of-video-" + std::to_string(getpid()) + "-" + name);
    // Clears what an earlier process with the same id may have left.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

} // namespace ofTestMovies
