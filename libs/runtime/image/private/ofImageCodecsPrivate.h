#pragma once

// The decoders and encoders behind ofLoadImage and ofSaveImage. They never
// log: a failure returns false with the reason in `error`, so the caller
// logs one entry naming the file.

#include <cstddef>
#include <string>
#include <vector>

#include "ofPixels.h"

namespace of {
namespace priv {

// Decodes at the file's own depth: 16-bit PNGs into `wide` (with `isWide`
// set), everything else into `narrow`. With `narrowOnly` a 16-bit PNG is
// reduced to 8 bits while decoding, which is faster than converting after.
struct DecodedPixels {
    ofPixels narrow;
    ofShortPixels wide;
    bool isWide = false;
};

bool isPng(const unsigned char* data, std::size_t size);
bool isJpeg(const unsigned char* data, std::size_t size);

bool decodePng(const unsigned char* data, std::size_t size, bool narrowOnly, DecodedPixels& out,
               std::string& error);
// Applies the EXIF orientation, so the pixels come out upright.
bool decodeJpeg(const unsigned char* data, std::size_t size, ofPixels& out, std::string& error);

// 8 or 16 bits a channel, any channel count.
bool encodePng(const ofPixels* narrow, const ofShortPixels* wide, std::vector<unsigned char>& out,
               std::string& error);
// Grey, RGB or RGBA (alpha dropped); quality 1 to 100.
bool encodeJpeg(const ofPixels& pixels, int quality, std::vector<unsigned char>& out, std::string& error);

// The orientation tag (1 to 8) of an APP1 Exif block, or 1 when it has none.
int exifOrientation(const unsigned char* data, std::size_t size);
// Turns pixels stored with EXIF orientation `orientation` upright.
void applyExifOrientation(ofPixels& pixels, int orientation);

} // namespace priv
} // namespace of
