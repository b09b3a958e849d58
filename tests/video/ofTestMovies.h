#pragma once

// Movies for the video tests whose frames carry their number: eight cells across the top
// half are black or white by the bits of the frame's number, and the bottom half has a fixed
// colour. Made with the ffmpeg command from raw frames, so the player's tests do not depend
// on the writer.

#include <string>
#include <vector>

#include "ofPixels.h"

namespace ofTestMovies {

constexpr int width = 128;
constexpr int height = 64;
// The bottom half's colour.
constexpr unsigned char red = 200, green = 60, blue = 30;

// Frame n as RGB pixels.
ofPixels numberedFrame(int n, int w = width, int h = height);
// The number a frame's pixels carry (scaled pictures too), -1 when its cells are unclear.
int frameNumberOf(const ofPixels& pixels);
int frameNumberOf(const unsigned char* rgb, int w, int h, int channels, int rowStride);

// Encodes `frames` numbered frames at `fps` into `path` with the ffmpeg arguments `codec`
// (e.g. "-c:v libx264 -g 10"); false with a test failure when ffmpeg fails.
bool makeMovie(const std::string& path, int frames, int fps, const std::string& codec, int w = width,
               int h = height);

// A fresh empty folder for a test's files.
std::string scratchFolder(const std::string& name);

// Runs a command, returning its standard output.
std::string runCommand(const std::string& command, int* status = nullptr);

} // namespace ofTestMovies
