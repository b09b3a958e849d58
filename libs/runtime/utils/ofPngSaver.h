#pragma once

// PNG files written on worker threads, so that encoding and the disk never hold up the
// frame loop: the loop hands over pixels and goes on; the queue is bounded, and a full
// queue makes the next hand-over wait instead of dropping a frame.

#include <cstddef>
#include <string>
#include <vector>

namespace of {
namespace priv {

// 8-bit RGB pixels, rows from the top, tightly packed.
struct PngImage {
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// A buffer of `size` bytes, reused from a finished write when one is free.
std::vector<unsigned char> takePixelBuffer(std::size_t size);

// Hands the image to the workers; waits while the queue is full.
void queuePngWrite(PngImage image);

// Waits until everything queued is written, then stops the workers (the next write
// starts them again) and reports what failed.
void finishPngWrites();

// Encodes and writes on the calling thread. On failure returns false with the reason in
// `error` and leaves no partial file behind.
bool writePng(const PngImage& image, std::string& error);

// Logs one error entry, naming the path and the reason, for each write that failed
// since the last call. On the main thread: the workers never log themselves.
void reportPngWriteErrors();

// Writes waiting in the queue or being written now.
std::size_t pendingPngWrites();

} // namespace priv
} // namespace of
