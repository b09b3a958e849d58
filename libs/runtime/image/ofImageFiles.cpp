/*
 * Loads and saves pictures in separate stages: bytes from or to the disk, a codec for those bytes,
 * and conversion to the caller's channel type. The functions in of::priv do the work and hand back
 * a reason in a string; the public ones resolve the path, call them and log that reason once.
 * Loading clears the destination before anything can fail, then picks the decoder by asking isPng
 * and isJpeg about the data. Saving encodes completely in memory first, so an encoding failure
 * never reaches the target file.
 */
#include "ofImageFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ofFileUtils.h"
#include "ofFileWriter.h"
#include "ofImageCodecsPrivate.h"
#include "ofLog.h"

namespace {

const char* const moduleName = "ofImage";

// Reads the whole file; the size is checked before anything is allocated.
bool readFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The questions go to the open descriptor and not to the path, so the type and size belong to
    // the very file that is read.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? "it is a folder" : "not a regular file";
        ::close(fd);
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    if (size > ofGetMaxPixelBytes()) {
        error = "the file is larger than the pixel limit (ofSetMaxPixelBytes)";
        ::close(fd);
        return false;
    }
    // An empty file skips the loop and succeeds with no bytes; loadImage then reports it as empty.
    bytes.resize(size);
    std::size_t done = 0;
    while (done < size) {
        // read() may deliver less than asked, so each round continues at the offset reached: 10
        // bytes arriving as 6 and 4 take two rounds. An interrupted call is repeated, while 0
        // before the full size means the file got shorter.
        const ssize_t n = ::read(fd, bytes.data() + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "the file shrank while it was read";
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return true;
}

// Moves the buffer when its type already matches T and converts by assignment otherwise.
// decoded.isWide tells which of the two buffers holds the picture; the 8-bit branch does not look
// at it, because loadImage passes decodePng a flag that is true for just this T.
template <typename T> void takeDecoded(ofPixels_<T>& pixels, of::priv::DecodedPixels& decoded) {
    if constexpr (std::is_same<T, unsigned char>::value) {
        pixels = std::move(decoded.narrow);
    } else if constexpr (std::is_same<T, unsigned short>::value) {
        if (decoded.isWide) {
            pixels = std::move(decoded.wide);
        } else {
            pixels = decoded.narrow;
        }
    } else if (decoded.isWide) {
        pixels = decoded.wide;
    } else {
        pixels = decoded.narrow;
    }
}

} // namespace

int ofGetJpegQuality(ofImageQualityType quality) {
    switch (quality) {
    case OF_IMAGE_QUALITY_BEST:
        return 100;
    case OF_IMAGE_QUALITY_HIGH:
        return 90;
    case OF_IMAGE_QUALITY_MEDIUM:
        return 75;
    case OF_IMAGE_QUALITY_LOW:
        return 50;
    // OF_IMAGE_QUALITY_WORST and values outside the enum end here.
    default:
        return 20;
    }
}

ofImageFormat ofGetImageFormatFromPath(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "my.pics/photo" has its dot at 2 and its
    // slash at 7, so it has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return OF_IMAGE_FORMAT_UNKNOWN;
    }
    std::string extension = path.substr(dot + 1);
    // tolower is undefined for negative values other than EOF, and bytes above 127 can be negative
    // as plain char, hence the unsigned char parameter.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "png") {
        return OF_IMAGE_FORMAT_PNG;
    }
    if (extension == "jpg" || extension == "jpeg") {
        return OF_IMAGE_FORMAT_JPEG;
    }
    return OF_IMAGE_FORMAT_UNKNOWN;
}

template <typename T>
bool of::priv::loadImage(ofPixels_<T>& pixels, const unsigned char* data, std::size_t size,
                         std::string& error) {
    pixels.clear();
    if (data == nullptr || size == 0) {
        error = "the file is empty";
        return false;
    }
    if (isPng(data, size)) {
        DecodedPixels decoded;
        if (!decodePng(data, size, std::is_same<T, unsigned char>::value, decoded, error)) {
            return false;
        }
        takeDecoded(pixels, decoded);
        return true;
    }
    if (isJpeg(data, size)) {
        DecodedPixels decoded;
        // JPEG samples arrive as 8 bits whatever T is, so just the narrow buffer is filled and
        // takeDecoded widens it where needed.
        if (!decodeJpeg(data, size, decoded.narrow, error)) {
            return false;
        }
        takeDecoded(pixels, decoded);
        return true;
    }
    error = "not a PNG or JPEG file";
    return false;
}

template <typename T>
bool of::priv::loadImage(ofPixels_<T>& pixels, const std::string& path, std::string& error) {
    pixels.clear();
    std::vector<unsigned char> bytes;
    if (!readFile(path, bytes, error)) {
        return false;
    }
    return loadImage(pixels, bytes.data(), bytes.size(), error);
}

template <typename T> bool ofLoadImage(ofPixels_<T>& pixels, const std::string& path) {
    std::string error;
    if (path.empty()) {
        // The loader in of::priv is not reached from here, so the pixels are cleared to keep the
        // rule that a failed load leaves them empty.
        pixels.clear();
        ofLogError(moduleName) << "load(): empty path";
        return false;
    }
    const std::string resolved = ofToDataPath(path);
    if (!of::priv::loadImage(pixels, resolved, error)) {
        ofLogError(moduleName) << "load(): couldn't load \"" << resolved << "\": " << error;
        return false;
    }
    return true;
}

template <typename T> bool ofLoadImage(ofPixels_<T>& pixels, const void* data, std::size_t size) {
    std::string error;
    if (!of::priv::loadImage(pixels, static_cast<const unsigned char*>(data), size, error)) {
        ofLogError(moduleName) << "load(): couldn't load from memory (" << size << " bytes): " << error;
        return false;
    }
    return true;
}

template <typename T>
bool of::priv::encodeImage(const ofPixels_<T>& pixels, ofImageFormat format, int quality,
                           std::vector<unsigned char>& out, std::string& error) {
    out.clear();
    if (!pixels.isAllocated()) {
        error = "the pixels are empty";
        return false;
    }
    // PNG has no float samples, so float pixels are converted to 16 bits in a temporary copy. The
    // two integer types go to the encoder uncopied, each in its own argument with the other one
    // null.
    if (format == OF_IMAGE_FORMAT_PNG) {
        if constexpr (std::is_same<T, unsigned char>::value) {
            return encodePng(&pixels, nullptr, out, error);
        } else if constexpr (std::is_same<T, unsigned short>::value) {
            return encodePng(nullptr, &pixels, out, error);
        } else {
            const ofShortPixels wide(pixels);
            return encodePng(nullptr, &wide, out, error);
        }
    }
    if (format == OF_IMAGE_FORMAT_JPEG) {
        if constexpr (std::is_same<T, unsigned char>::value) {
            // 8-bit pixels with 1, 3 or 4 channels go to the encoder as they are. The rest need a
            // copy, since `pixels` is const: other types to come down to 8 bits, and grey with
            // alpha to lose its second channel.
            if (pixels.getNumChannels() != 2) {
                return encodeJpeg(pixels, quality, out, error);
            }
        }
        ofPixels narrow(pixels);
        if (narrow.getNumChannels() == 2) {
            narrow.setNumChannels(1);
        }
        return encodeJpeg(narrow, quality, out, error);
    }
    error = "unknown format " + std::to_string(static_cast<int>(format));
    return false;
}

template <typename T>
bool ofSaveImage(const ofPixels_<T>& pixels, std::vector<unsigned char>& encoded, ofImageFormat format,
                 int quality) {
    std::string error;
    if (!of::priv::encodeImage(pixels, format, quality, encoded, error)) {
        ofLogError(moduleName) << "save(): couldn't encode: " << error;
        return false;
    }
    return true;
}

template <typename T> bool ofSaveImage(const ofPixels_<T>& pixels, const std::string& path, int quality) {
    // The name is checked before encoding, so an unknown extension costs no work and creates no
    // file.
    const ofImageFormat format = ofGetImageFormatFromPath(path);
    if (format == OF_IMAGE_FORMAT_UNKNOWN) {
        ofLogError(moduleName) << "save(): \"" << path << "\" names no known format; use .png, .jpg or .jpeg";
        return false;
    }
    const std::string resolved = ofToDataPath(path);
    std::vector<unsigned char> encoded;
    std::string error;
    // Written whole or not at all, like saved frames.
    const of::priv::FileEncoder write = [&encoded](std::FILE* out, std::string&) {
        return std::fwrite(encoded.data(), 1, encoded.size(), out) == encoded.size();
    };
    if (!of::priv::encodeImage(pixels, format, quality, encoded, error) ||
        !of::priv::writeFileAtomically(resolved, write, error)) {
        ofLogError(moduleName) << "save(): couldn't save \"" << resolved << "\": " << error;
        return false;
    }
    return true;
}

template <typename T>
bool ofSaveImage(const ofPixels_<T>& pixels, const std::string& path, ofImageQualityType quality) {
    return ofSaveImage(pixels, path, ofGetJpegQuality(quality));
}

// The templates are defined in this .cpp, so other files can link only to the types instantiated
// here. A new channel type needs a line below the macro, and a new public template needs a line
// inside it.
#define OF_IMAGE_FILES_INSTANTIATE(T)                                                                        \
    template bool ofLoadImage(ofPixels_<T>&, const std::string&);                                            \
    template bool ofLoadImage(ofPixels_<T>&, const void*, std::size_t);                                      \
    template bool ofSaveImage(const ofPixels_<T>&, const std::string&, ofImageQualityType);                  \
    template bool ofSaveImage(const ofPixels_<T>&, const std::string&, int);                                 \
    template bool ofSaveImage(const ofPixels_<T>&, std::vector<unsigned char>&, ofImageFormat, int);         \
    template bool of::priv::loadImage(ofPixels_<T>&, const std::string&, std::string&);                      \
    template bool of::priv::loadImage(ofPixels_<T>&, const unsigned char*, std::size_t, std::string&);       \
    template bool of::priv::encodeImage(const ofPixels_<T>&, ofImageFormat, int,                             \
                                        std::vector<unsigned char>&, std::string&);

OF_IMAGE_FILES_INSTANTIATE(unsigned char)
OF_IMAGE_FILES_INSTANTIATE(unsigned short)
OF_IMAGE_FILES_INSTANTIATE(float)
