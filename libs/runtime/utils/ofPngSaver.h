#pragma once

// PNG files written on worker threads (ofFileWriter), so that encoding and the disk never
// hold up the frame loop: the loop hands over pixels and goes on.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ofFileWriter.h"

namespace of {
namespace priv {

// 8-bit RGB pixels, rows from the top, tightly packed.
struct PngImage {
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// A buffer of `size` bytes, reused from a finished write when one is free. Throws
// std::bad_alloc as a vector does.
std::vector<unsigned char> takePixelBuffer(std::size_t size);

// Hands the image to the file writer; waits while its queue is full.
void queuePngWrite(PngImage image, std::shared_ptr<FileWriteGroup> group = nullptr);

// Encodes into a stream; false with the reason when the image is empty or the encoder fails.
bool encodePng(const PngImage& image, std::FILE* out, std::string& error);

// Encodes and writes on the calling thread, whole or not at all (writeFileAtomically).
bool writePng(const PngImage& image, std::string& error);

} // namespace priv
} // namespace of
