// Image files in the browser build, which has no libpng or libjpeg: stb's decoders
// and encoders, compiled in here. PNGs are read at 8 or 16 bits and written at 8;
// a JPEG's EXIF orientation is applied as on the desktop (ofImageCodecsCommon.cpp).
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

#include "ofImageCodecsPrivate.h"

namespace {

// The encoders hand over their output through this callback, possibly in several pieces. context
// is the vector passed by encodePng or encodeJpeg, which must clear it first because this only
// appends.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The first APP1 segment holding Exif data, or null.
const unsigned char* findExif(const unsigned char* data, std::size_t size, std::size_t& exifSize) {
    // Skips the two-byte start-of-image marker, so the caller must have checked that this is a
    // JPEG.
    std::size_t at = 2;
    while (at + 4 <= size && data[at] == 0xFF) {
        const unsigned marker = data[at + 1];
        // Big-endian, counting its own two bytes but not the marker: 0x00 0x10 gives 16, of which
        // 14 are payload.
        const std::size_t length = (static_cast<std::size_t>(data[at + 2]) << 8) | data[at + 3];
        // 0xDA starts the compressed scan, where the chain of segments ends. A length below 2
        // could not cover its own field, and a segment running past the end would send reads
        // outside the buffer.
        if (marker == 0xDA || length < 2 || at + 2 + length > size) {
            break;
        }
        if (marker == 0xE1) {
            exifSize = length - 2;
            return data + at + 4;
        }
        // The 2 is for the marker: a segment at offset 2 with length 16 puts the next one at 20.
        at += 2 + length;
    }
    return nullptr;
}

// stb takes the buffer length as an int, so both decoders call this before narrowing size.
// 2147483647 bytes pass, one more is refused.
bool tooLarge(std::size_t size, std::string& error) {
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        error = "the file is larger than 2 GB";
        return true;
    }
    return false;
}

} // namespace

// The size test comes first so that memcmp cannot read past a short buffer.
bool of::priv::isPng(const unsigned char* data, std::size_t size) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

bool of::priv::decodePng(const unsigned char* data, std::size_t size, bool narrowOnly, DecodedPixels& out,
                         std::string& error) {
    if (!isPng(data, size)) {
        error = "not a PNG file";
        return false;
    }
    if (tooLarge(size, error)) {
        return false;
    }
    const int bytes = static_cast<int>(size);
    int w = 0;
    int h = 0;
    int channels = 0;
    // With narrowOnly set, a 16-bit file goes to the 8-bit loader below, which reduces its samples
    // to 8 bits.
    if (!narrowOnly && stbi_is_16_bit_from_memory(data, bytes)) {
        stbi_us* decoded = stbi_load_16_from_memory(data, bytes, &w, &h, &channels, 0);
        // allocate runs only after a successful decode, so a non-null pointer inside this branch
        // means the allocation was refused. The free below accepts null.
        if (!decoded || !out.wide.allocate(w, h, channels)) {
            error = decoded ? "the image is too large" : stbi_failure_reason();
            stbi_image_free(decoded);
            return false;
        }
        // Two bytes per sample, multiplied as size_t from the first factor on: 100 x 50 RGB copies
        // 30000 bytes.
        std::memcpy(out.wide.getData(), decoded, static_cast<std::size_t>(w) * h * channels * 2);
        stbi_image_free(decoded);
        out.isWide = true;
        return true;
    }
    stbi_uc* decoded = stbi_load_from_memory(data, bytes, &w, &h, &channels, 0);
    if (!decoded || !out.narrow.allocate(w, h, channels)) {
        error = decoded ? "the image is too large" : stbi_failure_reason();
        stbi_image_free(decoded);
        return false;
    }
    std::memcpy(out.narrow.getData(), decoded, static_cast<std::size_t>(w) * h * channels);
    stbi_image_free(decoded);
    out.isWide = false;
    return true;
}

bool of::priv::decodeJpeg(const unsigned char* data, std::size_t size, ofPixels& out, std::string& error) {
    if (!isJpeg(data, size)) {
        error = "not a JPEG file";
        return false;
    }
    if (tooLarge(size, error)) {
        return false;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* decoded = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 0);
    if (!decoded || !out.allocate(w, h, channels)) {
        error = decoded ? "the image is too large" : stbi_failure_reason();
        stbi_image_free(decoded);
        return false;
    }
    std::memcpy(out.getData(), decoded, static_cast<std::size_t>(w) * h * channels);
    stbi_image_free(decoded);
    std::size_t exifSize = 0;
    // stb does not apply the orientation itself, so it is read from the file bytes once the pixels
    // are in out. Without such a segment the pixels stay as stored and decoding still succeeds.
    if (const unsigned char* exif = findExif(data, size, exifSize)) {
        applyExifOrientation(out, exifOrientation(exif, exifSize));
    }
    return true;
}

bool of::priv::encodePng(const ofPixels* narrow, const ofShortPixels* wide, std::vector<unsigned char>& out,
                         std::string& error) {
    // Tested before out is cleared, so this failure leaves out as it was.
    if (!narrow) {
        error = wide ? "16-bit PNGs cannot be written in the browser build" : "no pixels to write";
        return false;
    }
    out.clear();
    const int w = narrow->getWidth();
    const int h = narrow->getHeight();
    const int channels = narrow->getNumChannels();
    // The last argument is the row stride in bytes, for rows without padding: 640 pixels of 4
    // channels give 2560.
    if (!stbi_write_png_to_func(appendBytes, &out, w, h, channels, narrow->getData(), w * channels)) {
        error = "the PNG encoder failed";
        return false;
    }
    return true;
}

bool of::priv::encodeJpeg(const ofPixels& pixels, int quality, std::vector<unsigned char>& out,
                          std::string& error) {
    // Earlier contents are gone even if the encoder then fails.
    out.clear();
    if (!stbi_write_jpg_to_func(appendBytes, &out, pixels.getWidth(), pixels.getHeight(),
                                pixels.getNumChannels(), pixels.getData(), quality)) {
        error = "the JPEG encoder failed";
        return false;
    }
    return true;
}
