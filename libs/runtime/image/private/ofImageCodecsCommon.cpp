// What both builds' image codecs share: the JPEG signature and the EXIF
// orientation, read and applied.
#include <cstring>

#include "ofImageCodecsPrivate.h"

namespace {

// Reads two bytes with no bounds check, so the caller makes sure they exist. Bytes 01 12 give
// 0x0112 big-endian and 0x1201 little-endian.
unsigned readShort(const unsigned char* p, bool bigEndian) {
    return bigEndian ? (p[0] << 8u) | p[1] : (p[1] << 8u) | p[0];
}

unsigned long readLong(const unsigned char* p, bool bigEndian) {
    return bigEndian ? (static_cast<unsigned long>(p[0]) << 24) | (static_cast<unsigned long>(p[1]) << 16) |
                           (static_cast<unsigned long>(p[2]) << 8) | p[3]
                     : (static_cast<unsigned long>(p[3]) << 24) | (static_cast<unsigned long>(p[2]) << 16) |
                           (static_cast<unsigned long>(p[1]) << 8) | p[0];
}

} // namespace

bool of::priv::isJpeg(const unsigned char* data, std::size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

int of::priv::exifOrientation(const unsigned char* data, std::size_t size) {
    // "Exif\0\0", then a TIFF header: byte order, 42, the offset of the first directory.
    if (size < 14 || std::memcmp(data, "Exif\0\0", 6) != 0) {
        return 1;
    }
    // TIFF offsets count from the byte order mark, so the six bytes of "Exif\0\0" are taken off
    // both the pointer and the size.
    const unsigned char* tiff = data + 6;
    const std::size_t tiffSize = size - 6;
    bool bigEndian = false;
    if (tiff[0] == 'M' && tiff[1] == 'M') {
        bigEndian = true;
    } else if (!(tiff[0] == 'I' && tiff[1] == 'I')) {
        return 1;
    }
    if (readShort(tiff + 2, bigEndian) != 42) {
        return 1;
    }
    const unsigned long directory = readLong(tiff + 4, bigEndian);
    // Comparing with tiffSize first keeps the unsigned subtraction from wrapping; two bytes must
    // remain for the entry count.
    if (directory > tiffSize || tiffSize - directory < 2) {
        return 1;
    }
    const unsigned entries = readShort(tiff + directory, bigEndian);
    for (unsigned i = 0; i < entries; ++i) {
        // Entries of 12 bytes follow the two-byte count: with the directory at offset 8, entry 1
        // starts at 8 + 2 + 12 = 22.
        const unsigned long entry = directory + 2 + 12ul * i;
        if (entry > tiffSize || tiffSize - entry < 12) {
            return 1;
        }
        const unsigned char* e = tiff + entry;
        // Tag 0x0112, type SHORT (3), one value, held in the entry itself.
        if (readShort(e, bigEndian) == 0x0112 && readShort(e + 2, bigEndian) == 3) {
            // The value sits after the tag (2 bytes), type (2) and count (4). Anything outside 1
            // to 8 is treated as upright.
            const unsigned value = readShort(e + 8, bigEndian);
            return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
    }
    return 1;
}

void of::priv::applyExifOrientation(ofPixels& pixels, int orientation) {
    switch (orientation) {
    case 2:
        pixels.mirror(false, true);
        break;
    case 3:
        pixels.rotate90(2);
        break;
    case 4:
        pixels.mirror(true, false);
        break;
    case 5: // transpose
        // Rows "ab", "cd" turn clockwise into "ca", "db"; mirroring the columns then gives "ac",
        // "bd", the transpose. Case 7 flips the rows instead and gives "db", "ca".
        pixels.rotate90(1);
        pixels.mirror(false, true);
        break;
    case 6:
        pixels.rotate90(1);
        break;
    case 7: // transverse
        pixels.rotate90(1);
        pixels.mirror(true, false);
        break;
    case 8:
        pixels.rotate90(-1);
        break;
    default:
        break;
    }
}
