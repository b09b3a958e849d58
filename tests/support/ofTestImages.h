#pragma once

// Image files made in memory for tests and for the fuzzer's seed corpus,
// written with libpng and libjpeg directly, so the runtime's own encoders do
// not check themselves.

#include <string>
#include <vector>

struct ofTestPngLayout {
    int width = 0;
    int height = 0;
    int colorType = 0; // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    // Sample values at the file's depth, rows from the top; palette indices for palette files.
    std::vector<unsigned> samples;
    // Palette files: RGB triples, and optional alphas (a tRNS chunk).
    std::vector<unsigned char> palette;
    std::vector<unsigned char> paletteAlpha;
};

std::vector<unsigned char> ofTestPngBytes(const ofTestPngLayout& layout);

struct ofTestJpegLayout {
    int width = 0;
    int height = 0;
    int channels = 3; // 1 grey, 3 RGB, 4 CMYK (stored inverted with an Adobe marker, as Adobe's tools do)
    std::vector<unsigned char> samples;
    int quality = 95;
    bool progressive = false;
    bool arithmetic = false; // arithmetic instead of Huffman coding
    int exifOrientation = 0; // 0: no EXIF block
    bool exifBigEndian = false;
};

std::vector<unsigned char> ofTestJpegBytes(const ofTestJpegLayout& layout);

// Deterministic samples whose neighbours differ: value of (x, y, channel) below `limit`.
unsigned ofTestSample(int x, int y, int channel, unsigned limit);

void ofTestWriteFile(const std::string& path, const std::vector<unsigned char>& bytes);
