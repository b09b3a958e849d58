// The image encoders on pixels of any size, type and channel count. The first
// bytes choose: the type (8-bit, 16-bit, float), the channels, the width and
// height, the format and the quality; the rest fills the pixels, repeated.
// What an encoder accepts must decode again: PNG to the same 8-bit pixels,
// JPEG to the same size. The capture's PNG encoder and the atomic file write
// get the same pixels as RGB, written into a temporary folder.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ofImageFiles.h"
#include "ofLog.h"
#include "ofPixels.h"
#include "ofPngSaver.h"

namespace {

// Bounds the time per input: larger pictures only repeat the same rows.
constexpr int kMaxSide = 160;

template <typename T> void fill(ofPixels_<T>& pixels, const std::uint8_t* data, std::size_t size) {
    unsigned char* bytes = reinterpret_cast<unsigned char*>(pixels.getData());
    const std::size_t total = pixels.size() * sizeof(T);
    for (std::size_t i = 0; i < total; ++i)
        bytes[i] = size ? data[i % size] : static_cast<unsigned char>(i);
}

template <typename T>
void encode(int width, int height, int channels, ofImageFormat format, int quality, const std::uint8_t* data,
            std::size_t size) {
    ofPixels_<T> pixels;
    if (!pixels.allocate(width, height, channels)) return;
    fill(pixels, data, size);
    std::vector<unsigned char> encoded;
    if (!ofSaveImage(pixels, encoded, format, quality)) return;
    ofPixels back;
    if (!ofLoadImage(back, encoded.data(), encoded.size()) || back.getWidth() != width ||
        back.getHeight() != height)
        __builtin_trap();
    if constexpr (std::is_same<T, unsigned char>::value) {
        if (format == OF_IMAGE_FORMAT_PNG &&
            (back.getNumChannels() != channels ||
             std::memcmp(back.getData(), pixels.getData(), pixels.size()) != 0))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (ofSetLogLevel(OF_LOG_SILENT), true);
    (void)quiet;
    static const std::string folder = [] {
        const auto dir =
            std::filesystem::temp_directory_path() / ("fuzz_encoders-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    if (size < 6) return 0;
    // Sizes from -8 up, so empty and negative sizes are asked for too.
    const int width = data[2] % (kMaxSide + 9) - 8, height = data[3] % (kMaxSide + 9) - 8;
    const int channels = data[1] % 6;
    const ofImageFormat format = data[4] & 1 ? OF_IMAGE_FORMAT_JPEG : OF_IMAGE_FORMAT_PNG;
    const int quality = static_cast<int>(data[5]) - 20;
    const std::uint8_t* rest = data + 6;
    const std::size_t restSize = size - 6;
    switch (data[0] % 3) {
    case 0:
        encode<unsigned char>(width, height, channels, format, quality, rest, restSize);
        break;
    case 1:
        encode<unsigned short>(width, height, channels, format, quality, rest, restSize);
        break;
    default:
        encode<float>(width, height, channels, format, quality, rest, restSize);
        break;
    }
    // The capture's encoder takes any buffer length; a short one must be refused.
    of::priv::PngImage image;
    image.path = folder + "/frame.png";
    image.width = width;
    image.height = height;
    image.pixels.assign(rest, rest + restSize);
    std::string error;
    if (of::priv::writePng(image, error)) {
        ofPixels back;
        if (!ofLoadImage(back, image.path) || back.getWidth() != width || back.getHeight() != height ||
            std::memcmp(back.getData(), image.pixels.data(), back.size()) != 0)
            __builtin_trap();
    }
    return 0;
}
