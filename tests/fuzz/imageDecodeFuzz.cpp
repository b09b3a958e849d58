// libFuzzer entry for the image decoders: any bytes must give pixels or an
// error, never a crash, a leak, undefined behaviour or a hang. Built twice,
// once per decoder (FUZZ_JPEG chooses), so each run stays on its format.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ofImageCodecsPrivate.h"
#include "ofImageFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Room for any real test picture, well below the fuzzer's memory limit.
    ofSetMaxPixelBytes(std::size_t(96) << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    of::priv::DecodedPixels decoded;
#ifdef FUZZ_JPEG
    if (of::priv::decodeJpeg(data, size, decoded.narrow, error) && decoded.narrow.getWidth() <= 0) {
        __builtin_trap();
    }
#else
    if (of::priv::decodePng(data, size, false, decoded, error) && !decoded.narrow.isAllocated() &&
        !decoded.wide.isAllocated()) {
        __builtin_trap();
    }
    of::priv::DecodedPixels narrow;
    of::priv::decodePng(data, size, true, narrow, error);
#endif
    // The typed entry converts too; a small picture also goes through the other channel types.
    ofFloatPixels pixels;
    if (of::priv::loadImage(pixels, data, size, error) && pixels.size() < 4096) {
        pixels.setNumChannels(pixels.getNumChannels() == 1 ? 4 : 1);
    }
    return 0;
}
