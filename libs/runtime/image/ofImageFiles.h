#pragma once

// Reading and writing image files. PNG (8 and 16 bits, grey, grey and alpha,
// palette, interlaced) and JPEG (baseline, progressive, grey, CMYK; turned
// upright by its EXIF orientation) are read by their content, whatever the
// file's name; writing chooses PNG or JPEG by the extension. Relative paths
// are taken in the data folder. A failure logs one error naming the file and
// the reason and leaves the pixels empty.

#include <cstddef>
#include <string>
#include <vector>

#include "ofPixels.h"

enum ofImageFormat : int {
    OF_IMAGE_FORMAT_PNG = 0,
    OF_IMAGE_FORMAT_JPEG = 1,
    OF_IMAGE_FORMAT_UNKNOWN = 2,
};

// JPEG qualities 100, 90, 75, 50 and 20; PNG is lossless whatever the quality.
enum ofImageQualityType : int {
    OF_IMAGE_QUALITY_BEST = 0,
    OF_IMAGE_QUALITY_HIGH = 1,
    OF_IMAGE_QUALITY_MEDIUM = 2,
    OF_IMAGE_QUALITY_LOW = 3,
    OF_IMAGE_QUALITY_WORST = 4,
};

int ofGetJpegQuality(ofImageQualityType quality);

// ".png" or ".jpg"/".jpeg" (any case); OF_IMAGE_FORMAT_UNKNOWN otherwise.
ofImageFormat ofGetImageFormatFromPath(const std::string& path);

// 16-bit PNGs keep their 16 bits in ofShortPixels and ofFloatPixels; other
// files are scaled up from 8 bits.
template <typename T> bool ofLoadImage(ofPixels_<T>& pixels, const std::string& path);
template <typename T> bool ofLoadImage(ofPixels_<T>& pixels, const void* data, std::size_t size);

// PNG stores ofPixels at 8 bits and the other types at 16; JPEG stores 8 bits
// without alpha (grey and alpha is stored as grey). `quality` is 1 to 100.
template <typename T>
bool ofSaveImage(const ofPixels_<T>& pixels, const std::string& path,
                 ofImageQualityType quality = OF_IMAGE_QUALITY_BEST);
template <typename T> bool ofSaveImage(const ofPixels_<T>& pixels, const std::string& path, int quality);
template <typename T>
bool ofSaveImage(const ofPixels_<T>& pixels, std::vector<unsigned char>& encoded, ofImageFormat format,
                 int quality = 90);

namespace of {
namespace priv {
// The same without logging: false with the reason in `error`. Safe on any
// thread.
template <typename T> bool loadImage(ofPixels_<T>& pixels, const std::string& path, std::string& error);
template <typename T>
bool loadImage(ofPixels_<T>& pixels, const unsigned char* data, std::size_t size, std::string& error);
template <typename T>
bool encodeImage(const ofPixels_<T>& pixels, ofImageFormat format, int quality,
                 std::vector<unsigned char>& out, std::string& error);
// Writes through a temporary file in the same folder, renamed when complete,
// so a reader never sees half a file.
bool writeFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes,
                         std::string& error);
} // namespace priv
} // namespace of
