#pragma once

// Filters over pixels of every channel type and count, each in place (ofBoxBlur(pixels, 3))
// and as a copy (ofGetBoxBlurred(pixels, 3)). Pixels beyond an edge read as the edge's own
// (clamped). Integer results round to nearest and are clamped to the type's range; float
// results of the filters that can leave 0..1 (brightness, contrast, convolution) are clamped to
// 0..1 too. The blurs act on every channel, alpha included (a blurred sprite's edge softens);
// every other filter leaves alpha as it was. Empty pixels and bad arguments give one error entry
// and leave the pixels as they were.

#include "ofPixels.h"

#include <cstddef>
#include <vector>

// Every colour channel set to the pixel's luminance (Rec. 601), keeping the channel count.
template <typename T> void ofGrayscale(ofPixels_<T>& pixels);
template <typename T> ofPixels_<T> ofGetGrayscale(const ofPixels_<T>& pixels);

// Full minus each colour channel.
template <typename T> void ofInvert(ofPixels_<T>& pixels);
template <typename T> ofPixels_<T> ofGetInverted(const ofPixels_<T>& pixels);

// Colour channels full where the luminance is at least `level` (a fraction of full, 0..1),
// zero elsewhere.
template <typename T> void ofThreshold(ofPixels_<T>& pixels, float level);
template <typename T> ofPixels_<T> ofGetThresholded(const ofPixels_<T>& pixels, float level);

// v' = (v - half) * contrast + half + brightness * full, on each colour channel: brightness is
// a fraction of full (-1..1), contrast a factor (1 leaves the contrast, 0 makes every value
// half, below 0 is refused).
template <typename T> void ofBrightnessContrast(ofPixels_<T>& pixels, float brightness, float contrast);
template <typename T>
ofPixels_<T> ofGetBrightnessContrast(const ofPixels_<T>& pixels, float brightness, float contrast);

// The mean of the (2 radius + 1)^2 square round each pixel, by running sums along rows and then
// columns: the cost per pixel does not depend on the radius. Radius 0 leaves the pixels; radii
// above 2^24 count as 2^24.
template <typename T> void ofBoxBlur(ofPixels_<T>& pixels, int radius);
template <typename T> ofPixels_<T> ofGetBoxBlurred(const ofPixels_<T>& pixels, int radius);

// A Gaussian of standard deviation radius / 3 (the kernel's reach, three deviations, is the
// radius), approximated by three box blurs in a row whose widths give that variance (the box
// widths differ by two at most, as the central limit theorem's approximation needs odd widths).
// Its cost per pixel does not depend on the radius. Compared with a sampled Gaussian kernel,
// the largest difference on 8-bit pictures is a few levels, near sharp edges; bench_filters
// measures it.
template <typename T> void ofGaussianBlur(ofPixels_<T>& pixels, int radius);
template <typename T> ofPixels_<T> ofGetGaussianBlurred(const ofPixels_<T>& pixels, int radius);

// A kernel of size x size weights (size odd), rows first, applied as it is (not flipped) and
// not normalised: the sum of the weights scales the picture's brightness.
template <typename T> void ofConvolve(ofPixels_<T>& pixels, const std::vector<float>& kernel, int size);
template <typename T>
ofPixels_<T> ofGetConvolved(const ofPixels_<T>& pixels, const std::vector<float>& kernel, int size);
// The 3x3 case: nine weights, rows first.
template <typename T> void ofConvolve3x3(ofPixels_<T>& pixels, const float (&kernel)[9]);

// The largest (dilate) or smallest (erode) value of each colour channel in the
// (2 radius + 1)^2 square round each pixel.
template <typename T> void ofDilate(ofPixels_<T>& pixels, int radius = 1);
template <typename T> ofPixels_<T> ofGetDilated(const ofPixels_<T>& pixels, int radius = 1);
template <typename T> void ofErode(ofPixels_<T>& pixels, int radius = 1);
template <typename T> ofPixels_<T> ofGetEroded(const ofPixels_<T>& pixels, int radius = 1);

// How many pixels have each luminance (Rec. 601; a grey picture's grey), in `bins` equal steps
// from 0 to full (the last bin holds full). Empty, with an error, for empty pixels or bins < 1.
template <typename T>
std::vector<std::size_t> ofGetLuminanceHistogram(const ofPixels_<T>& pixels, int bins = 256);

#define OF_PIXEL_FILTERS_EXTERN(T)                                                                           \
    extern template void ofGrayscale(ofPixels_<T>&);                                                         \
    extern template ofPixels_<T> ofGetGrayscale(const ofPixels_<T>&);                                        \
    extern template void ofInvert(ofPixels_<T>&);                                                            \
    extern template ofPixels_<T> ofGetInverted(const ofPixels_<T>&);                                         \
    extern template void ofThreshold(ofPixels_<T>&, float);                                                  \
    extern template ofPixels_<T> ofGetThresholded(const ofPixels_<T>&, float);                               \
    extern template void ofBrightnessContrast(ofPixels_<T>&, float, float);                                  \
    extern template ofPixels_<T> ofGetBrightnessContrast(const ofPixels_<T>&, float, float);                 \
    extern template void ofBoxBlur(ofPixels_<T>&, int);                                                      \
    extern template ofPixels_<T> ofGetBoxBlurred(const ofPixels_<T>&, int);                                  \
    extern template void ofGaussianBlur(ofPixels_<T>&, int);                                                 \
    extern template ofPixels_<T> ofGetGaussianBlurred(const ofPixels_<T>&, int);                             \
    extern template void ofConvolve(ofPixels_<T>&, const std::vector<float>&, int);                          \
    extern template ofPixels_<T> ofGetConvolved(const ofPixels_<T>&, const std::vector<float>&, int);        \
    extern template void ofConvolve3x3(ofPixels_<T>&, const float(&)[9]);                                    \
    extern template void ofDilate(ofPixels_<T>&, int);                                                       \
    extern template ofPixels_<T> ofGetDilated(const ofPixels_<T>&, int);                                     \
    extern template void ofErode(ofPixels_<T>&, int);                                                        \
    extern template ofPixels_<T> ofGetEroded(const ofPixels_<T>&, int);                                      \
    extern template std::vector<std::size_t> ofGetLuminanceHistogram(const ofPixels_<T>&, int);
OF_PIXEL_FILTERS_EXTERN(unsigned char)
OF_PIXEL_FILTERS_EXTERN(unsigned short)
OF_PIXEL_FILTERS_EXTERN(float)
#undef OF_PIXEL_FILTERS_EXTERN

namespace of {
namespace priv {
// The three box widths (odd) whose variances add up to sigma^2, smallest first.
void gaussianBoxWidths(double sigma, int widths[3]);
} // namespace priv
} // namespace of
