#pragma once

// A picture in memory: width x height pixels of 1 to 4 channels (grey, grey
// and alpha, RGB, RGBA) of one channel type, rows from the top, tightly
// packed. unsigned char holds 0..255, unsigned short 0..65535 and float 0..1.
// Every operation that is given a bad value logs one error and leaves the
// pixels as they were.

#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <string>
#include <type_traits>
#include <vector>

#include "ofColor.h"

enum ofImageType : int {
    OF_IMAGE_GRAYSCALE = 0,
    OF_IMAGE_COLOR = 1,
    OF_IMAGE_COLOR_ALPHA = 2,
    OF_IMAGE_UNDEFINED = 3,
    OF_IMAGE_GRAYSCALE_ALPHA = 4,
};

enum ofInterpolationMethod : int {
    OF_INTERPOLATE_NEAREST_NEIGHBOR = 1,
    OF_INTERPOLATE_BILINEAR = 2,
    OF_INTERPOLATE_BICUBIC = 3,
};

// Channels of a type (1 to 4), 0 for OF_IMAGE_UNDEFINED or an unknown value.
int ofGetNumChannelsFromImageType(ofImageType type);
ofImageType ofGetImageTypeFromNumChannels(int channels);

// The most bytes one set of pixels may take. Allocations and decoders refuse
// larger pictures before allocating anything. The default is half the
// machine's memory; 0 restores it.
std::size_t ofGetMaxPixelBytes();
void ofSetMaxPixelBytes(std::size_t bytes);

namespace of {
namespace priv {
// Why width x height x channels of `bytesPerChannel` may not be allocated, or
// empty when it may (sizes > 0, 1 to 4 channels, within ofGetMaxPixelBytes()).
std::string pixelSizeProblem(long long width, long long height, int channels, std::size_t bytesPerChannel);
// Whether width x height x channels of `bytesPerChannel` may be allocated;
// otherwise logs one error naming `operation` and the size, under `module`.
bool checkPixelSize(const char* module, const char* operation, long long width, long long height,
                    int channels, std::size_t bytesPerChannel);
} // namespace priv
} // namespace of

namespace of {
namespace priv {
// Leaves new values uninitialised: a picture about to be overwritten
// whole (by a decoder, a resize) is not cleared first.
template <typename T> struct DefaultInitAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = DefaultInitAllocator<U>; };
    DefaultInitAllocator() = default;
    template <typename U> DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
} // namespace priv
} // namespace of

template <typename T> class ofPixels_ {
public:
    using ChannelType = T;
    using Storage = std::vector<T, of::priv::DefaultInitAllocator<T>>;

    ofPixels_() = default;
    // Converts channel values to this type's scale (0..255 <-> 0..65535 <-> 0..1).
    template <typename U> explicit ofPixels_(const ofPixels_<U>& other) { convertFrom(other); }
    template <typename U> ofPixels_& operator=(const ofPixels_<U>& other) {
        convertFrom(other);
        return *this;
    }

    // Zero-filled. False (and an error) for sizes <= 0, channels outside 1..4
    // or more than ofGetMaxPixelBytes(); the pixels are left as they were.
    bool allocate(int width, int height, int channels);
    bool allocate(int width, int height, ofImageType type);
    // As allocate, but the values are undefined until written: for code
    // that writes every one of them next.
    bool allocateForOverwrite(int width, int height, int channels);
    // Copies width x height x channels values.
    bool setFromPixels(const T* data, int width, int height, int channels);
    void clear();

    bool isAllocated() const { return !pixels.empty(); }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getNumChannels() const { return channels; }
    ofImageType getImageType() const { return ofGetImageTypeFromNumChannels(channels); }
    // Channel values, width * height * channels.
    std::size_t size() const { return pixels.size(); }
    std::size_t getTotalBytes() const { return pixels.size() * sizeof(T); }
    int getBytesPerPixel() const { return channels * static_cast<int>(sizeof(T)); }
    int getBitsPerChannel() const { return static_cast<int>(sizeof(T)) * 8; }
    std::size_t getBytesPerRow() const { return static_cast<std::size_t>(width) * getBytesPerPixel(); }

    T* getData() { return pixels.data(); }
    const T* getData() const { return pixels.data(); }
    T& operator[](std::size_t i) { return pixels[i]; }
    const T& operator[](std::size_t i) const { return pixels[i]; }
    // The first value of row y, for loops over a row; null (and an error)
    // outside 0..height-1.
    T* getRow(int y);
    const T* getRow(int y) const;
    // Index of the first channel of pixel (x, y); no bounds check.
    std::size_t getPixelIndex(int x, int y) const {
        return (static_cast<std::size_t>(y) * width + x) * channels;
    }

    // Grey reads as (g, g, g, full); grey and alpha as (g, g, g, a); RGB with
    // a full alpha. Outside the picture: an error and transparent black.
    ofColor_<T> getColor(int x, int y) const;
    // Writes what the channels hold (grey from the colour's brightness).
    // Outside the picture: an error and no write.
    bool setColor(int x, int y, const ofColor_<T>& color);
    // Every pixel.
    void setColor(const ofColor_<T>& color);

    // The part inside the picture of the rectangle; an error when none is.
    bool crop(int x, int y, int w, int h);
    bool cropTo(ofPixels_& destination, int x, int y, int w, int h) const;
    bool resize(int newWidth, int newHeight, ofInterpolationMethod method = OF_INTERPOLATE_BILINEAR);
    bool resizeTo(ofPixels_& destination, int newWidth, int newHeight,
                  ofInterpolationMethod method = OF_INTERPOLATE_BILINEAR) const;
    // Vertically flips the rows, horizontally the columns.
    void mirror(bool vertically, bool horizontally);
    // By quarter turns clockwise; negative turns go counter-clockwise.
    void rotate90(int quarterTurns);
    // Swaps the first and third channel of RGB and RGBA pixels.
    void swapRgb();
    // Channel `channel` from a one-channel picture of the same size.
    bool setChannel(int channel, const ofPixels_& oneChannel);
    // One-channel copy of a channel; empty (and an error) for a bad channel.
    ofPixels_ getChannel(int channel) const;
    // Converts in place: grey to colour copies the grey, colour to grey takes
    // the luminance, an added alpha is full, a dropped one is lost.
    bool setNumChannels(int newChannels);
    bool setImageType(ofImageType type);

    bool operator==(const ofPixels_& other) const {
        return width == other.width && height == other.height && channels == other.channels &&
               pixels == other.pixels;
    }
    bool operator!=(const ofPixels_& other) const { return !(*this == other); }

    // Takes a buffer of exactly width * height * channels values.
    void adopt(Storage&& data, int w, int h, int c);

private:
    template <typename U> void convertFrom(const ofPixels_<U>& other);

    Storage pixels;
    int width = 0;
    int height = 0;
    int channels = 0;
};

using ofPixels = ofPixels_<unsigned char>;
using ofShortPixels = ofPixels_<unsigned short>;
using ofFloatPixels = ofPixels_<float>;

namespace of {
namespace priv {
// One channel value converted between the types' scales, rounded to nearest.
template <typename To, typename From> inline To convertChannel(From v) {
    if constexpr (std::is_same<To, From>::value) {
        return v;
    } else if constexpr (std::is_same<From, float>::value) {
        const float c = !(v > 0.f) ? 0.f : (v > 1.f ? 1.f : v); // NaN reads as 0
        return static_cast<To>(c * static_cast<float>(std::numeric_limits<To>::max()) + 0.5f);
    } else if constexpr (std::is_same<To, float>::value) {
        return static_cast<float>(v) / static_cast<float>(std::numeric_limits<From>::max());
    } else if constexpr (sizeof(To) > sizeof(From)) {
        return static_cast<To>(v * 257u);
    } else {
        return static_cast<To>((static_cast<unsigned>(v) * 255u + 32767u) / 65535u);
    }
}
} // namespace priv
} // namespace of

template <typename T> template <typename U> void ofPixels_<T>::convertFrom(const ofPixels_<U>& other) {
    if (!other.isAllocated()) {
        clear();
        return;
    }
    Storage converted(other.size());
    const U* source = other.getData();
    for (std::size_t i = 0; i < converted.size(); ++i) {
        converted[i] = of::priv::convertChannel<T, U>(source[i]);
    }
    adopt(std::move(converted), other.getWidth(), other.getHeight(), other.getNumChannels());
}

extern template class ofPixels_<unsigned char>;
extern template class ofPixels_<unsigned short>;
extern template class ofPixels_<float>;
