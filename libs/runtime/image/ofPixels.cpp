/*
 * Holds, checks and reshapes the pixel buffer of ofPixels_ for three channel types. Allocating,
 * copying in, resizing and changing the channel count first ask checkPixelSize(), which compares
 * the size with a process-wide byte limit. Operations that change the layout (crop, resize, a
 * single quarter turn, a new channel count) fill a second buffer from the old one and then install
 * it through adopt(), so a refusal on the way leaves the picture untouched. Mirroring and colour
 * or channel writes work in the existing buffer. The buffer's length must stay width * height *
 * channels, because the bounds checks look at those integers and not at the vector.
 */
#include "ofPixels.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <sstream>

#include <stb_image_resize.h>

#include "ofLog.h"

namespace {

const char* const moduleName = "ofPixels";

// Zero means that no limit is set and ofGetMaxPixelBytes() works out the default. Atomic, because
// one limit is shared by the whole process and may be read while another thread sets it.
std::atomic<std::size_t> maxPixelBytes{0};

// Halves the page count before multiplying by the page size: 4194304 pages of 4096 bytes give
// 2097152 * 4096, which is 8 GiB of a 16 GiB machine.
std::size_t defaultMaxPixelBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf() returns -1 for a value it cannot determine. The limit is then 4 GiB, or SIZE_MAX
    // where std::size_t is too narrow to hold that.
    if (pages <= 0 || pageSize <= 0) {
        return static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t(1) << 32, SIZE_MAX));
    }
    // In 64 bits, then capped: a 32-bit address space may hold less than half the memory.
    const std::uint64_t half = static_cast<std::uint64_t>(pages) / 2 * static_cast<std::uint64_t>(pageSize);
    return static_cast<std::size_t>(std::min<std::uint64_t>(half, SIZE_MAX));
}

// Rec. 601 weights: the grey most pictures are made with.
template <typename T> T luminance(T r, T g, T b) {
    if constexpr (std::is_same<T, float>::value) {
        return 0.299f * r + 0.587f * g + 0.114f * b;
    } else {
        // The weights add up to 1000 and the 500 rounds to nearest: pure red at 255 gives (76245 +
        // 500) / 1000 = 76, and white stays exactly 255. With 16-bit channels the sum reaches at
        // most 65535500, which fits 32 unsigned bits.
        return static_cast<T>((299u * r + 587u * g + 114u * b + 500u) / 1000u);
    }
}

// The value of an opaque alpha. Float needs its own case because its numeric limit is the largest
// finite number, not the 1 that ends the channel's scale.
template <typename T> constexpr T fullChannel() {
    if constexpr (std::is_same<T, float>::value) {
        return 1.f;
    } else {
        return std::numeric_limits<T>::max();
    }
}

} // namespace

// The enum's values are not channel counts (OF_IMAGE_COLOR is 1 but has 3 channels), so the
// mapping has to be spelled out. Callers take the 0 as "unknown type" and refuse it.
int ofGetNumChannelsFromImageType(ofImageType type) {
    switch (type) {
    case OF_IMAGE_GRAYSCALE:
        return 1;
    case OF_IMAGE_GRAYSCALE_ALPHA:
        return 2;
    case OF_IMAGE_COLOR:
        return 3;
    case OF_IMAGE_COLOR_ALPHA:
        return 4;
    default:
        return 0;
    }
}

// The inverse of the mapping above. Empty pixels have 0 channels and so come out as
// OF_IMAGE_UNDEFINED.
ofImageType ofGetImageTypeFromNumChannels(int channels) {
    switch (channels) {
    case 1:
        return OF_IMAGE_GRAYSCALE;
    case 2:
        return OF_IMAGE_GRAYSCALE_ALPHA;
    case 3:
        return OF_IMAGE_COLOR;
    case 4:
        return OF_IMAGE_COLOR_ALPHA;
    default:
        return OF_IMAGE_UNDEFINED;
    }
}

// The default is computed on each call and not stored, so setting 0 is enough to return to it.
// Relaxed order suffices, as no other data is published through this value.
std::size_t ofGetMaxPixelBytes() {
    const std::size_t set = maxPixelBytes.load(std::memory_order_relaxed);
    return set ? set : defaultMaxPixelBytes();
}

void ofSetMaxPixelBytes(std::size_t bytes) {
    maxPixelBytes.store(bytes, std::memory_order_relaxed);
}

// Tests run in an order that later steps depend on: once the sides are positive and the channels
// are 1 to 4, the conversions to unsigned keep their values and perPixel is not zero, given a
// nonzero bytesPerChannel.
std::string of::priv::pixelSizeProblem(long long w, long long h, int c, std::size_t bytesPerChannel) {
    std::ostringstream problem;
    if (w <= 0 || h <= 0) {
        problem << "zero or negative size " << w << " x " << h;
    } else if (c < 1 || c > 4) {
        problem << c << " channels, expected 1 to 4";
    } else {
        // Read once, so that the comparison and the message use the same limit even if another
        // thread changes it in between.
        const std::size_t limit = ofGetMaxPixelBytes();
        const std::size_t perPixel = static_cast<std::size_t>(c) * bytesPerChannel;
        // Each side below 2^31, so their product fits 64 bits; the bytes are compared by division.
        const bool tooWide = w > INT32_MAX || h > INT32_MAX;
        // The 0 for an oversized side is a placeholder that is not compared, since tooWide alone
        // decides the next test.
        const unsigned long long count = tooWide ? 0 : static_cast<unsigned long long>(w) * h;
        // Dividing the limit avoids a product that could overflow, and rounding down loses
        // nothing: with a limit of 100 bytes and 3 bytes per pixel, 33 pixels (99 bytes) pass and
        // 34 (102 bytes) are refused.
        if (tooWide || count > limit / perPixel) {
            // The size is multiplied as doubles because the refused product may not fit an
            // integer; for huge sizes the printed figure is therefore approximate.
            problem << std::fixed << std::setprecision(0) << w << " x " << h << " x " << c
                    << " channels needs "
                    << static_cast<double>(w) * static_cast<double>(h) * static_cast<double>(perPixel)
                    << " bytes, more than the limit of " << limit << " (ofSetMaxPixelBytes)";
        }
    }
    return problem.str();
}

// Turns the text from pixelSizeProblem() into a yes or no and logs it. Callers just return false
// afterwards, which keeps it to one error entry per refused operation.
bool of::priv::checkPixelSize(const char* module, const char* operation, long long w, long long h, int c,
                              std::size_t bytesPerChannel) {
    const std::string problem = pixelSizeProblem(w, h, c, bytesPerChannel);
    if (!problem.empty()) {
        ofLogError(module) << operation << ": " << problem;
        return false;
    }
    return true;
}

template <typename T> bool ofPixels_<T>::allocate(int w, int h, int c) {
    if (!of::priv::checkPixelSize(moduleName, "allocate()", w, h, c, sizeof(T))) {
        return false;
    }
    const std::size_t n = static_cast<std::size_t>(w) * h * c;
    // Compares the total number of values, not the shape: going from 4 x 2 x 3 to 8 x 3 x 1 keeps
    // the same 24 values and refills them in place.
    if (n == pixels.size()) {
        std::fill(pixels.begin(), pixels.end(), T(0));
    } else {
        // The explicit T(0) matters: the storage's allocator leaves values uninitialised when none
        // is given, so a plain resize() would not clear them.
        pixels.assign(n, T(0));
    }
    width = w;
    height = h;
    channels = c;
    return true;
}

template <typename T> bool ofPixels_<T>::allocateForOverwrite(int w, int h, int c) {
    if (!of::priv::checkPixelSize(moduleName, "allocate()", w, h, c, sizeof(T))) {
        return false;
    }
    // Values added by resize() are uninitialised, while those already in the buffer may keep old
    // content from a picture of another shape. Neither is meaningful until the caller has written
    // it.
    pixels.resize(static_cast<std::size_t>(w) * h * c);
    width = w;
    height = h;
    channels = c;
    return true;
}

template <typename T> bool ofPixels_<T>::allocate(int w, int h, ofImageType type) {
    const int c = ofGetNumChannelsFromImageType(type);
    if (c == 0) {
        ofLogError(moduleName) << "allocate(): unknown image type " << static_cast<int>(type);
        return false;
    }
    return allocate(w, h, c);
}

// The caller must supply w * h * c readable values, tightly packed; the length cannot be checked
// here. Null and refused sizes are caught before the old picture is touched.
template <typename T> bool ofPixels_<T>::setFromPixels(const T* data, int w, int h, int c) {
    if (data == nullptr) {
        ofLogError(moduleName) << "setFromPixels(): null data";
        return false;
    }
    if (!of::priv::checkPixelSize(moduleName, "setFromPixels()", w, h, c, sizeof(T))) {
        return false;
    }
    pixels.assign(data, data + static_cast<std::size_t>(w) * h * c);
    width = w;
    height = h;
    channels = c;
    return true;
}

// Checks nothing: a buffer of another length than w * h * c would make later index arithmetic run
// past its end. The previous buffer is given up here, so callers must have finished reading it.
template <typename T> void ofPixels_<T>::adopt(Storage&& data, int w, int h, int c) {
    pixels = std::move(data);
    width = w;
    height = h;
    channels = c;
}

template <typename T> void ofPixels_<T>::clear() {
    pixels.clear();
    // clear() on a vector keeps its capacity, so this asks for the memory to be given back as
    // well.
    pixels.shrink_to_fit();
    // With zero sizes the bounds checks in getRow(), getColor() and setColor() refuse any
    // coordinate of an empty picture.
    width = height = channels = 0;
}

template <typename T> T* ofPixels_<T>::getRow(int y) {
    if (y < 0 || y >= height) {
        ofLogError(moduleName) << "getRow(): row " << y << " outside 0.." << height - 1;
        return nullptr;
    }
    return pixels.data() + static_cast<std::size_t>(y) * width * channels;
}

template <typename T> const T* ofPixels_<T>::getRow(int y) const {
    // Shares the bounds check and the arithmetic with the other overload, which modifies no
    // member; the pointer becomes const again on return.
    return const_cast<ofPixels_*>(this)->getRow(y);
}

template <typename T> ofColor_<T> ofPixels_<T>::getColor(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        ofLogError(moduleName) << "getColor(): (" << x << ", " << y << ") outside the " << width << " x "
                               << height << " pixels";
        return ofColor_<T>(0, 0, 0, 0);
    }
    const T* p = pixels.data() + getPixelIndex(x, y);
    ofColor_<T> c;
    switch (channels) {
    case 1:
        c.r = c.g = c.b = p[0];
        c.a = fullChannel<T>();
        break;
    case 2:
        c.r = c.g = c.b = p[0];
        c.a = p[1];
        break;
    case 3:
        c.r = p[0];
        c.g = p[1];
        c.b = p[2];
        c.a = fullChannel<T>();
        break;
    default:
        c.r = p[0];
        c.g = p[1];
        c.b = p[2];
        c.a = p[3];
        break;
    }
    return c;
}

// Colour written to a grey picture is reduced to its luminance, so reading it back with getColor()
// gives a grey, not the colour passed in. Pictures without an alpha channel drop the alpha.
template <typename T> bool ofPixels_<T>::setColor(int x, int y, const ofColor_<T>& color) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        ofLogError(moduleName) << "setColor(): (" << x << ", " << y << ") outside the " << width << " x "
                               << height << " pixels, nothing written";
        return false;
    }
    T* p = pixels.data() + getPixelIndex(x, y);
    switch (channels) {
    case 1:
        p[0] = luminance<T>(color.r, color.g, color.b);
        break;
    case 2:
        p[0] = luminance<T>(color.r, color.g, color.b);
        p[1] = color.a;
        break;
    case 3:
        p[0] = color.r;
        p[1] = color.g;
        p[2] = color.b;
        break;
    default:
        p[0] = color.r;
        p[1] = color.g;
        p[2] = color.b;
        p[3] = color.a;
        break;
    }
    return true;
}

// Converts the colour once, into the first pixel, and then copies that pixel's bytes over the
// rest, so the luminance is not worked out again for each grey pixel. The empty case returns first
// because the call on pixel (0, 0) would log an error.
template <typename T> void ofPixels_<T>::setColor(const ofColor_<T>& color) {
    if (!isAllocated()) {
        return;
    }
    setColor(0, 0, color);
    const T* first = pixels.data();
    for (std::size_t i = channels; i < pixels.size(); i += channels) {
        std::memcpy(pixels.data() + i, first, sizeof(T) * channels);
    }
}

// Clips the rectangle to the picture: x = -2 and w = 5 on a picture 10 wide give x0 = 0 and x1 =
// 3, so the result is 3 wide. The result is never larger than the source, which is why no size
// check is made.
template <typename T> bool ofPixels_<T>::cropTo(ofPixels_& destination, int x, int y, int w, int h) const {
    const long long x0 = std::max<long long>(x, 0);
    const long long y0 = std::max<long long>(y, 0);
    // Added as long long, since x + w can exceed the range of int.
    const long long x1 = std::min<long long>(static_cast<long long>(x) + w, width);
    const long long y1 = std::min<long long>(static_cast<long long>(y) + h, height);
    if (!isAllocated() || w <= 0 || h <= 0 || x1 <= x0 || y1 <= y0) {
        ofLogError(moduleName) << "crop(): the rectangle " << x << ", " << y << ", " << w << " x " << h
                               << " has no part inside the " << width << " x " << height << " pixels";
        return false;
    }
    const int cw = static_cast<int>(x1 - x0);
    const int ch = static_cast<int>(y1 - y0);
    // The new buffer starts uninitialised, and the row copies below write all of it. It is
    // separate from the source, which lets crop() pass this same object as the destination.
    Storage out(static_cast<std::size_t>(cw) * ch * channels);
    for (int row = 0; row < ch; ++row) {
        std::memcpy(out.data() + static_cast<std::size_t>(row) * cw * channels,
                    pixels.data() + getPixelIndex(static_cast<int>(x0), static_cast<int>(y0) + row),
                    sizeof(T) * cw * channels);
    }
    destination.adopt(std::move(out), cw, ch, channels);
    return true;
}

template <typename T> bool ofPixels_<T>::crop(int x, int y, int w, int h) {
    return cropTo(*this, x, y, w, h);
}

// Fills a separate buffer and hands it over at the end, so the destination may be this object and
// keeps its old picture when the resampler fails.
template <typename T>
bool ofPixels_<T>::resizeTo(ofPixels_& destination, int newWidth, int newHeight,
                            ofInterpolationMethod method) const {
    if (!isAllocated()) {
        ofLogError(moduleName) << "resize(): the pixels are empty";
        return false;
    }
    if (method != OF_INTERPOLATE_NEAREST_NEIGHBOR && method != OF_INTERPOLATE_BILINEAR &&
        method != OF_INTERPOLATE_BICUBIC) {
        ofLogError(moduleName) << "resize(): unknown interpolation method " << static_cast<int>(method);
        return false;
    }
    if (!of::priv::checkPixelSize(moduleName, "resize()", newWidth, newHeight, channels, sizeof(T))) {
        return false;
    }
    Storage out(static_cast<std::size_t>(newWidth) * newHeight * channels);
    if (method == OF_INTERPOLATE_NEAREST_NEIGHBOR) {
        for (int y = 0; y < newHeight; ++y) {
            // Takes the source row under the centre of the new row, (y + 0.5) * height /
            // newHeight, in whole numbers. From 4 rows to 2 this picks rows 1 and 3; from 2 to 4
            // it picks 0, 0, 1, 1. As 2y + 1 is below 2 * newHeight, the result stays below
            // height.
            const int sy = static_cast<int>((static_cast<long long>(y) * 2 + 1) * height / (2LL * newHeight));
            for (int x = 0; x < newWidth; ++x) {
                const int sx =
                    static_cast<int>((static_cast<long long>(x) * 2 + 1) * width / (2LL * newWidth));
                std::memcpy(out.data() + (static_cast<std::size_t>(y) * newWidth + x) * channels,
                            pixels.data() + getPixelIndex(sx, sy), sizeof(T) * channels);
            }
        }
    } else {
        const stbir_filter filter =
            method == OF_INTERPOLATE_BILINEAR ? STBIR_FILTER_TRIANGLE : STBIR_FILTER_CATMULLROM;
        // Alpha weights the colour of its pixel, so transparent pixels do not bleed their colour.
        const int alpha = channels == 4 ? 3 : (channels == 2 ? 1 : STBIR_ALPHA_CHANNEL_NONE);
        int ok = 0;
        if constexpr (std::is_same<T, unsigned char>::value) {
            // The strides of 0 tell stb that rows are tightly packed, as they are in this class.
            // The linear colour space makes it filter the stored values as they are, without an
            // sRGB conversion.
            ok = stbir_resize_uint8_generic(pixels.data(), width, height, 0, out.data(), newWidth, newHeight,
                                            0, channels, alpha, 0, STBIR_EDGE_CLAMP, filter,
                                            STBIR_COLORSPACE_LINEAR, nullptr);
        } else if constexpr (std::is_same<T, unsigned short>::value) {
            ok = stbir_resize_uint16_generic(pixels.data(), width, height, 0, out.data(), newWidth, newHeight,
                                             0, channels, alpha, 0, STBIR_EDGE_CLAMP, filter,
                                             STBIR_COLORSPACE_LINEAR, nullptr);
        } else {
            ok = stbir_resize_float_generic(pixels.data(), width, height, 0, out.data(), newWidth, newHeight,
                                            0, channels, alpha, 0, STBIR_EDGE_CLAMP, filter,
                                            STBIR_COLORSPACE_LINEAR, nullptr);
        }
        if (!ok) {
            ofLogError(moduleName) << "resize(): " << width << " x " << height << " to " << newWidth << " x "
                                   << newHeight << " failed (out of memory)";
            return false;
        }
    }
    destination.adopt(std::move(out), newWidth, newHeight, channels);
    return true;
}

template <typename T> bool ofPixels_<T>::resize(int newWidth, int newHeight, ofInterpolationMethod method) {
    return resizeTo(*this, newWidth, newHeight, method);
}

// Swaps pairs from the outside inwards and stops at half, since going further would swap them
// back. With an odd size the middle row or column stays where it is.
template <typename T> void ofPixels_<T>::mirror(bool vertically, bool horizontally) {
    if (!isAllocated()) {
        return;
    }
    const std::size_t rowValues = static_cast<std::size_t>(width) * channels;
    if (vertically) {
        for (int y = 0; y < height / 2; ++y) {
            std::swap_ranges(pixels.begin() + y * rowValues, pixels.begin() + (y + 1) * rowValues,
                             pixels.begin() + (height - 1 - y) * rowValues);
        }
    }
    if (horizontally) {
        for (int y = 0; y < height; ++y) {
            T* row = pixels.data() + y * rowValues;
            for (int x = 0; x < width / 2; ++x) {
                // Swaps whole pixels, not single values, so the channel order inside a pixel is
                // kept.
                std::swap_ranges(row + x * channels, row + (x + 1) * channels,
                                 row + (width - 1 - x) * channels);
            }
        }
    }
}

template <typename T> void ofPixels_<T>::rotate90(int quarterTurns) {
    // C++ remainders keep the sign of the dividend, so 4 is added and the remainder taken again:
    // -1 becomes 3, and 5 becomes 1.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    if (!isAllocated() || turns == 0) {
        return;
    }
    // A half turn equals both flips and keeps the width and height, so it needs no second buffer.
    if (turns == 2) {
        mirror(true, true);
        return;
    }
    Storage out(pixels.size());
    const int newWidth = height;
    const int newHeight = width;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Clockwise: (x, y) goes to (height - 1 - y, x).
            const int nx = turns == 1 ? height - 1 - y : y;
            // In a 3 x 2 picture the top right pixel (2, 0) goes to (1, 2), the bottom right of
            // the new 2 x 3 one, for one turn, and to (0, 0), the top left, for three.
            const int ny = turns == 1 ? x : width - 1 - x;
            std::memcpy(out.data() + (static_cast<std::size_t>(ny) * newWidth + nx) * channels,
                        pixels.data() + getPixelIndex(x, y), sizeof(T) * channels);
        }
    }
    adopt(std::move(out), newWidth, newHeight, channels);
}

template <typename T> void ofPixels_<T>::swapRgb() {
    // Grey pictures have no third channel to swap, and empty ones have 0 channels, which would
    // also keep the loop below from advancing.
    if (channels < 3) {
        return;
    }
    for (std::size_t i = 0; i < pixels.size(); i += channels) {
        std::swap(pixels[i], pixels[i + 2]);
    }
}

template <typename T> bool ofPixels_<T>::setChannel(int channel, const ofPixels_& oneChannel) {
    if (channel < 0 || channel >= channels) {
        ofLogError(moduleName) << "setChannel(): channel " << channel << " outside 0.." << channels - 1;
        return false;
    }
    if (oneChannel.channels != 1 || oneChannel.width != width || oneChannel.height != height) {
        ofLogError(moduleName) << "setChannel(): needs one channel of " << width << " x " << height
                               << ", got " << oneChannel.channels << " of " << oneChannel.width << " x "
                               << oneChannel.height;
        return false;
    }
    // i walks the single channel while j steps through the same channel of successive pixels; the
    // size check above keeps j inside this buffer.
    for (std::size_t i = 0, j = channel; i < oneChannel.pixels.size(); ++i, j += channels) {
        pixels[j] = oneChannel.pixels[i];
    }
    return true;
}

template <typename T> ofPixels_<T> ofPixels_<T>::getChannel(int channel) const {
    ofPixels_ out;
    if (channel < 0 || channel >= channels) {
        ofLogError(moduleName) << "getChannel(): channel " << channel << " outside 0.." << channels - 1;
        return out;
    }
    Storage values(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0, j = channel; i < values.size(); ++i, j += channels) {
        values[i] = pixels[j];
    }
    out.adopt(std::move(values), width, height, 1);
    return out;
}

// Rebuilds the picture pixel by pixel through a grey and an alpha value derived from the old
// channels. Empty pixels give false, and asking for the present count gives true without touching
// the buffer.
template <typename T> bool ofPixels_<T>::setNumChannels(int newChannels) {
    if (newChannels < 1 || newChannels > 4) {
        ofLogError(moduleName) << "setNumChannels(): " << newChannels << " channels, expected 1 to 4";
        return false;
    }
    if (!isAllocated() || newChannels == channels) {
        return isAllocated();
    }
    // More channels need more memory (1 to 4 takes four times as much), so a picture that was
    // allowed before can be refused here.
    if (!of::priv::checkPixelSize(moduleName, "setNumChannels()", width, height, newChannels, sizeof(T))) {
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(width) * height;
    Storage out(count * newChannels);
    const T* in = pixels.data();
    T* o = out.data();
    for (std::size_t i = 0; i < count; ++i, in += channels, o += newChannels) {
        const bool colour = channels >= 3;
        const T grey = colour ? luminance<T>(in[0], in[1], in[2]) : in[0];
        const T alpha = channels == 2 ? in[1] : (channels == 4 ? in[3] : fullChannel<T>());
        switch (newChannels) {
        case 1:
            o[0] = grey;
            break;
        case 2:
            o[0] = grey;
            o[1] = alpha;
            break;
        // Handles 3 and 4 channels together, since the range check at the top leaves no other
        // count.
        default:
            o[0] = colour ? in[0] : grey;
            o[1] = colour ? in[1] : grey;
            o[2] = colour ? in[2] : grey;
            if (newChannels == 4) {
                o[3] = alpha;
            }
            break;
        }
    }
    adopt(std::move(out), width, height, newChannels);
    return true;
}

template <typename T> bool ofPixels_<T>::setImageType(ofImageType type) {
    const int c = ofGetNumChannelsFromImageType(type);
    if (c == 0) {
        ofLogError(moduleName) << "setImageType(): unknown image type " << static_cast<int>(type);
        return false;
    }
    return setNumChannels(c);
}

// The header declares these three as extern templates, so their member functions are generated
// here. Another channel type needs a line in both places and a look at the type branches:
// luminance() treats whatever is not float as an integer, and resizeTo() sends whatever is not one
// of the two integer types to the float resampler.
template class ofPixels_<unsigned char>;
template class ofPixels_<unsigned short>;
template class ofPixels_<float>;
