// libFuzzer entry for the image decoders: any bytes must give pixels or an
// error, never a crash, a leak, undefined behaviour or a hang. Built twice,
// once per decoder (FUZZ_JPEG chooses), so each run stays on its format.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ofImageCodecsPrivate.h"
#include "ofImageFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Room for any test picture; far larger ones only cost time decoding.
    ofSetMaxPixelBytes(std::size_t(24) << 20);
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
    // A small picture also goes through the conversions the typed loads make.
    if (decoded.narrow.isAllocated() && decoded.narrow.size() < 65536) {
        ofFloatPixels f(decoded.narrow);
        f.setNumChannels(f.getNumChannels() == 1 ? 4 : 1);
        ofShortPixels s(f);
        s.rotate90(1);
    }
    return 0;
}
