/*
 * Encodes RGB images as PNG, either on the calling thread through writePng() or on the file
 * writer's workers through queuePngWrite(). Both end in encodePng(), which checks the sizes before
 * libpng reads a pixel. Pixel buffers circulate: takePixelBuffer() hands one out, the queued image
 * carries it to a worker, and recycle() returns it to the spare list, which spareMutex guards.
 */
#include "ofPngSaver.h"

#include <png.h>

#include <mutex>
#include <utility>

namespace {

// Buffers of finished writes, so recording does not map fresh pages every frame.
std::mutex spareMutex;
std::vector<std::vector<unsigned char>> spare;
constexpr std::size_t maxSpare = 12;

// With maxSpare buffers held already, `pixels` is simply freed on return, which bounds the memory
// kept.
void recycle(std::vector<unsigned char> pixels) {
    std::lock_guard<std::mutex> lock(spareMutex);
    if (spare.size() < maxSpare) {
        spare.push_back(std::move(pixels));
    }
}

} // namespace

std::vector<unsigned char> of::priv::takePixelBuffer(std::size_t size) {
    std::vector<unsigned char> buffer;
    {
        std::lock_guard<std::mutex> lock(spareMutex);
        if (!spare.empty()) {
            buffer = std::move(spare.back());
            spare.pop_back();
        }
    }
    // Done outside the lock, as it may allocate. A reused buffer keeps its old bytes, so the
    // caller must fill all of it.
    buffer.resize(size);
    return buffer;
}

bool of::priv::encodePng(const PngImage& image, std::FILE* out, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 3) {
        error =
            "no pixels to write (" + std::to_string(image.width) + " x " + std::to_string(image.height) + ")";
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // Bigger files, a fraction of the time: the frames are to be written while the loop runs.
    png.flags = PNG_IMAGE_FLAG_FAST;
    if (png_image_write_to_stdio(&png, out, 0, image.pixels.data(), image.width * 3, nullptr) == 0) {
        error = png.message[0] ? png.message : "the PNG encoder failed";
        return false;
    }
    return true;
}

bool of::priv::writePng(const PngImage& image, std::string& error) {
    // Refused before any file is made.
    if (image.width <= 0 || image.height <= 0) {
        // The null stream is never used: encodePng() rejects these sizes first and supplies the
        // error text.
        return encodePng(image, nullptr, error);
    }
    return writeFileAtomically(
        image.path, [&](std::FILE* out, std::string& reason) { return encodePng(image, out, reason); },
        error);
}

void of::priv::queuePngWrite(PngImage image, std::shared_ptr<FileWriteGroup> group) {
    // Copied out beforehand, because the lambda moves the whole image and the order in which
    // arguments are evaluated is not fixed.
    std::string path = image.path;
    queueFileWrite(
        std::move(path),
        [image = std::move(image)](std::FILE* out, std::string& error) mutable {
            const bool encoded = encodePng(image, out, error);
            // Recycled after a failed encode too. The image has no pixels afterwards, so this
            // encoder works for one call only.
            recycle(std::move(image.pixels));
            return encoded;
        },
        std::move(group));
}
