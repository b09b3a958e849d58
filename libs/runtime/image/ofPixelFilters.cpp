/*
 * Filters pictures in place, from grey conversion, thresholds and blurs to convolution, dilation
 * and erosion, and counts luminance histograms. Each in-place filter first checks the pixels and
 * its arguments; when a check fails it logs an error and leaves the picture as it was. The ofGet
 * variants copy the picture and run the in-place filter on the copy. Both blurs become a list of
 * box radii handed to boxPasses(), which treats alpha like a colour, while the other filters leave
 * alpha alone. Arithmetic runs in float on the type's own scale and returns through fromFloat(),
 * except for float blurs, which are not clamped, and dilation and erosion, which only compare. The
 * templates are instantiated at the end for three pixel types.
 */
#include "ofPixelFilters.h"

#include "ofLog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace {

const char* const moduleName = "ofPixelFilters";

// The value of white in T: 1 for float, 255 for unsigned char, 65535 for unsigned short. Arguments
// given as 0..1 are multiplied by it to reach the scale of the stored values.
template <typename T> constexpr float fullValue() {
    if constexpr (std::is_same<T, float>::value) {
        return 1.f;
    } else {
        return static_cast<float>(std::numeric_limits<T>::max());
    }
}

// Rounded to nearest and clamped to the type's range (0..1 for float; NaN gives 0).
template <typename T> inline T fromFloat(float v) {
    constexpr float full = fullValue<T>();
    // The negated test is what catches NaN, for which every comparison is false; written as v <= 0
    // it would let NaN through to the integer cast, whose result is undefined.
    if (!(v > 0.f)) return T(0);
    if (v >= full) return static_cast<T>(full);
    if constexpr (std::is_same<T, float>::value) {
        return v;
    } else {
        // Truncation after adding a half rounds to nearest because v is positive here: 127.4 gives
        // 127 and 127.5 gives 128. Since v is below full, the sum cannot pass the type's maximum.
        return static_cast<T>(v + 0.5f);
    }
}

// Unclamped above for float pictures whose values already lie beyond 1 (blurs keep them).
template <typename T> inline T blurResult(float v) {
    // Float results pass through as they are, negative ones too. Integer types need the rounding,
    // since an average of whole levels seldom is one.
    if constexpr (std::is_same<T, float>::value) {
        return v;
    } else {
        return fromFloat<T>(v);
    }
}

// Rec. 601, as the pixels' own grey conversion.
inline float luminanceOf(float r, float g, float b) {
    return 0.299f * r + 0.587f * g + 0.114f * b;
}

// Two and four channels carry alpha last, so they have one and three colour channels; one and
// three channels are all colour.
int colourChannels(int channels) {
    return channels == 2 || channels == 4 ? channels - 1 : channels;
}

template <typename T> bool usable(const ofPixels_<T>& pixels, const char* operation) {
    if (!pixels.isAllocated()) {
        ofLogError(moduleName) << operation << ": the pixels are empty";
        return false;
    }
    return true;
}

// Applies f(value) to every colour channel.
template <typename T, typename F> void mapColourChannels(ofPixels_<T>& pixels, F f) {
    const int channels = pixels.getNumChannels();
    const int colours = colourChannels(channels);
    T* p = pixels.getData();
    // Widened before the multiplication, so that the pixel count of a very large picture does not
    // overflow int.
    const std::size_t count = static_cast<std::size_t>(pixels.getWidth()) * pixels.getHeight();
    for (std::size_t i = 0; i < count; ++i, p += channels) {
        for (int c = 0; c < colours; ++c)
            p[c] = f(p[c]);
    }
}

// The result is on T's own scale, 0 to 255 for 8 bits, not 0 to 1. With one or two channels the
// first value already is the grey.
template <typename T> float luminanceAt(const T* p, int channels) {
    if (channels >= 3) {
        return luminanceOf(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
    }
    return static_cast<float>(p[0]);
}

// ---------------------------------------------------------------------------------- box passes

// Values are processed as floats, in blocks of `lanes` lines side by side: a strip of columns
// for the vertical passes, and rows gathered so that each pixel's values from lanes / channels
// rows lie together for the horizontal ones. Both then run the same running sums, vectorised
// across the lanes, in a block small enough for the cache: each value is read from and written
// to memory once per direction, whatever the number of boxes. Indices beyond an edge are clamped
// to it, so a box may be wider than the picture.
constexpr int lanes = 128;

// Lines added before and after a block, copies of its first and last: with them the boxes in a
// row blur the picture's edges as one kernel over clamped indices does (each pass clamping again
// would weigh an edge pixel less). Bounded for radii far beyond the picture, whose edges then
// only come out near that.
int blockMargin(const std::vector<int>& radii, int count) {
    // Each box reaches its radius further, so boxes in a row reach the sum of their radii: 3, 3
    // and 3 need 9 lines on either side. For 10 lines the bound is 2 * 10 + 64 = 84, which keeps
    // the blocks small when the radius is huge.
    std::int64_t total = 0;
    for (int r : radii)
        total += r;
    return static_cast<int>(std::min<std::int64_t>(total, 2 * static_cast<std::int64_t>(count) + 64));
}

// Fills the margin lines of a block whose `count` lines start at line `margin`.
void fillMargins(float* block, int count, int margin) {
    // Needs a count of at least 1 and a block with room for count + 2 * margin lines. The lines in
    // between must be filled in before this is called, as the first and last of them are what gets
    // copied.
    const float* first = block + static_cast<std::size_t>(margin) * lanes;
    const float* last = block + static_cast<std::size_t>(margin + count - 1) * lanes;
    for (int k = 0; k < margin; ++k) {
        std::copy(first, first + lanes, block + static_cast<std::size_t>(k) * lanes);
        std::copy(last, last + lanes, block + static_cast<std::size_t>(margin + count + k) * lanes);
    }
}

// Box passes of the given radii along `count` steps of `lanes` values each, from `a` (using `b`
// as the other buffer); returns the buffer that holds the result.
// Built for AVX2 too on x86-64, chosen at load time where the processor has it.
// NOTE: not under the sanitizers, whose start-up the clones' resolver runs before (a crash
// under ThreadSanitizer).
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define OF_FILTER_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Clang answers through __has_feature, GCC through these macros. Should both tests hold, defining
// the macro twice with the same value is allowed.
#define OF_FILTER_SANITIZED 1
#endif
#if defined(__x86_64__) && defined(__ELF__) && !defined(OF_FILTER_SANITIZED)
// The choice at load time rests on ELF indirect functions, hence the __ELF__ test. Elsewhere the
// macro is empty and one plain version is built.
#define OF_FILTER_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define OF_FILTER_CLONES
#endif
// The two buffers swap roles after each radius, so the result lies in b after an odd number of
// boxes and in a after an even one; callers must read through the returned pointer. Neither buffer
// can be counted on to keep the input. With no radii, a comes back unchanged.
OF_FILTER_CLONES float* boxBlock(float* a, float* b, int count, const std::vector<int>& radii) {
    alignas(64) float sums[lanes];
    const int last = count - 1;
    float* in = a;
    float* out = b;
    for (int radius : radii) {
        const float scale = static_cast<float>(1.0 / (2.0 * radius + 1.0));
        const int inside = std::min(radius, last);
        const float before = static_cast<float>(radius) + 1.f;
        const float after = static_cast<float>(radius - inside);
        for (int i = 0; i < lanes; ++i)
            sums[i] = in[i] * before + in[static_cast<std::size_t>(last) * lanes + i] * after;
        for (int k = 1; k <= inside; ++k) {
            const float* line = in + static_cast<std::size_t>(k) * lanes;
            for (int i = 0; i < lanes; ++i)
                sums[i] += line[i];
        }
        for (int y = 0; y < count; ++y) {
            const std::int64_t ahead = static_cast<std::int64_t>(y) + radius + 1;
            float* __restrict o = out + static_cast<std::size_t>(y) * lanes;
            const float* __restrict add = in + static_cast<std::size_t>(ahead > last ? last : ahead) * lanes;
            const float* __restrict remove =
                in + static_cast<std::size_t>(y - radius < 0 ? 0 : y - radius) * lanes;
            for (int i = 0; i < lanes; ++i) {
                // The output is written before the sum moves on, because sums still holds the
                // window centred on y. The __restrict promise holds as out is the other buffer;
                // add and remove may be the same line, but both are only read.
                o[i] = sums[i] * scale;
                sums[i] += add[i] - remove[i];
            }
        }
        std::swap(in, out);
    }
    return in;
}

template <typename T> T* target(ofPixels_<T>& pixels) {
    return pixels.getData();
}

// The horizontal passes of boxPasses, for C channels.
template <typename T, int C>
void boxRows(const float* between, T* target, int width, int height, int margin, float* blockA, float* blockB,
             const std::vector<int>& radii) {
    // Whole pixels only: 128, 64, 42 or 32 rows for one to four channels. With three channels 126
    // lanes are used, and the last two are summed along with the others but never copied out.
    constexpr int group = lanes / C;
    const std::size_t rowValues = static_cast<std::size_t>(width) * C;
    for (int y0 = 0; y0 < height; y0 += group) {
        // The last group may have fewer rows. Its spare lanes keep values from earlier blocks,
        // which are blurred too but not read back.
        const int rows = std::min(group, height - y0);
        for (int k = 0; k < rows; ++k) {
            const float* __restrict src = between + static_cast<std::size_t>(y0 + k) * rowValues;
            // Each pixel column of the picture becomes a line of the block, so that boxBlock(),
            // which only sums from line to line, moves along the row.
            float* __restrict dst = blockA + static_cast<std::size_t>(margin) * lanes + k * C;
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < C; ++c)
                    dst[static_cast<std::size_t>(x) * lanes + c] = src[x * C + c];
            }
        }
        fillMargins(blockA, width, margin);
        const float* result = boxBlock(blockA, blockB, width + 2 * margin, radii);
        for (int k = 0; k < rows; ++k) {
            // Conversion to T happens only here, after both directions, so nothing is rounded or
            // clamped between the column and the row passes.
            T* __restrict dst = target + static_cast<std::size_t>(y0 + k) * rowValues;
            const float* __restrict src = result + static_cast<std::size_t>(margin) * lanes + k * C;
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < C; ++c)
                    dst[x * C + c] = blurResult<T>(src[static_cast<std::size_t>(x) * lanes + c]);
            }
        }
    }
}

// Box passes of the given radii down every column, then along every row.
template <typename T> void boxPasses(ofPixels_<T>& pixels, const std::vector<int>& radii) {
    const int width = pixels.getWidth();
    const int height = pixels.getHeight();
    const int channels = pixels.getNumChannels();
    const std::size_t rowValues = static_cast<std::size_t>(width) * channels;

    // The picture between the two directions, kept for the next blur on this thread: a blur of
    // every frame would otherwise map, fault in and unmap it every time.
    thread_local std::vector<float, of::priv::DefaultInitAllocator<float>> betweenStore;
    // The store only grows, and keeps the largest size this thread has needed. It may hold values
    // of an earlier picture, but the column strips below overwrite all of betweenSize before the
    // rows read any of it.
    const std::size_t betweenSize = rowValues * static_cast<std::size_t>(height);
    if (betweenStore.size() < betweenSize) {
        // Emptied first, so that resize() has no old values to carry over into the new memory.
        betweenStore = {};
        betweenStore.resize(betweenSize);
    }
    float* const between = betweenStore.data();
    const int marginY = blockMargin(radii, height);
    const int marginX = blockMargin(radii, width);
    // Both directions share the two blocks, so these are sized for the longer one. At 1920 x 1080
    // with a single radius of 10, the columns need 1100 lines and the rows 1940, so each block
    // gets 1940 lines of 128 floats.
    const std::size_t blockLines =
        static_cast<std::size_t>(std::max(height + 2 * marginY, width + 2 * marginX));
    std::vector<float> blockA(blockLines * lanes);
    std::vector<float> blockB(blockA.size());

    // Columns, a strip of lanes values at a time.
    const T* source = pixels.getData();
    // Strips are measured in values, not pixels, and may begin in the middle of a pixel, since the
    // vertical passes never mix lanes. A row of 100 RGB pixels has 300 values and makes strips of
    // 128, 128 and 44.
    for (std::size_t x0 = 0; x0 < rowValues; x0 += lanes) {
        const int n = static_cast<int>(std::min<std::size_t>(lanes, rowValues - x0));
        for (int y = 0; y < height; ++y) {
            const T* row = source + static_cast<std::size_t>(y) * rowValues + x0;
            float* dst = &blockA[static_cast<std::size_t>(y + marginY) * lanes];
            for (int i = 0; i < n; ++i)
                dst[i] = static_cast<float>(row[i]);
        }
        fillMargins(blockA.data(), height, marginY);
        // The margins are part of the run, so that the later boxes find blurred margin lines to
        // read; only the picture's own lines are copied back.
        const float* result = boxBlock(blockA.data(), blockB.data(), height + 2 * marginY, radii);
        for (int y = 0; y < height; ++y) {
            const float* src = result + static_cast<std::size_t>(y + marginY) * lanes;
            float* __restrict dst = between + static_cast<std::size_t>(y) * rowValues + x0;
            for (int i = 0; i < n; ++i)
                dst[i] = src[i];
        }
    }

    // Rows, lanes / channels of them at a time: pixel x of row k of the group at lanes x, k * channels.
    switch (channels) {
    // The channel count becomes a template argument so that the innermost loops have a constant
    // length. The default case is the one for four channels. Writing over the source is possible
    // now, as the whole picture has been read into between.
    case 1:
        boxRows<T, 1>(between, target(pixels), width, height, marginX, blockA.data(), blockB.data(), radii);
        break;
    case 2:
        boxRows<T, 2>(between, target(pixels), width, height, marginX, blockA.data(), blockB.data(), radii);
        break;
    case 3:
        boxRows<T, 3>(between, target(pixels), width, height, marginX, blockA.data(), blockB.data(), radii);
        break;
    default:
        boxRows<T, 4>(between, target(pixels), width, height, marginX, blockA.data(), blockB.data(), radii);
        break;
    }
}

// ------------------------------------------------------------------------------ neighbourhoods

// Each colour channel becomes the best (by `better`) of its (2 radius + 1)^2 square: along
// rows, then along columns.
template <typename T, typename Better> void rankFilter(ofPixels_<T>& pixels, int radius, Better better) {
    // The best of a square is the best of its rows' bests, so two passes of 2 * radius + 1 values
    // replace (2 * radius + 1)^2 of them: 6 reads instead of 9 for radius 1. The time still grows
    // with the radius, unlike that of the blurs.
    const int width = pixels.getWidth();
    const int height = pixels.getHeight();
    const int channels = pixels.getNumChannels();
    const int colours = colourChannels(channels);
    const std::size_t rowValues = static_cast<std::size_t>(width) * channels;
    // The row pass needs a second buffer, because a value replaced too early would spread to
    // neighbours further along than the radius.
    std::vector<T> temp(pixels.size());
    T* data = pixels.getData();
    for (int y = 0; y < height; ++y) {
        const T* row = data + static_cast<std::size_t>(y) * rowValues;
        T* out = temp.data() + static_cast<std::size_t>(y) * rowValues;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                T best = row[static_cast<std::size_t>(x) * channels + c];
                if (c < colours) {
                    // The window is cut off at the edge instead of repeating the edge value. For a
                    // minimum or maximum that comes to the same thing, as a repeated value cannot
                    // change the result.
                    const int from = std::max(0, x - radius);
                    const int to = std::min(width - 1, x + radius);
                    for (int k = from; k <= to; ++k) {
                        const T v = row[static_cast<std::size_t>(k) * channels + c];
                        if (better(v, best)) best = v;
                    }
                }
                out[static_cast<std::size_t>(x) * channels + c] = best;
            }
        }
    }
    for (int y = 0; y < height; ++y) {
        const int from = std::max(0, y - radius);
        const int to = std::min(height - 1, y + radius);
        T* out = data + static_cast<std::size_t>(y) * rowValues;
        // The window's first row is the starting value for every column, and the remaining rows
        // are then compared with it one at a time, so memory is walked in order and not column by
        // column.
        std::copy(temp.begin() + static_cast<std::ptrdiff_t>(from * rowValues),
                  temp.begin() + static_cast<std::ptrdiff_t>((from + 1) * rowValues), out);
        for (int k = from + 1; k <= to; ++k) {
            const T* row = temp.data() + static_cast<std::size_t>(k) * rowValues;
            for (std::size_t i = 0; i < rowValues; ++i) {
                // Alpha is compared along with the colours to keep this loop free of a test per
                // channel; the loop further down puts the pixel's own alpha back.
                if (better(row[i], out[i])) out[i] = row[i];
            }
        }
        // Alpha from the row pass, which kept it.
        if (colours != channels) {
            const T* own = temp.data() + static_cast<std::size_t>(y) * rowValues;
            // Touches the alpha values only: with four channels it visits 3, 7, 11 and so on.
            for (std::size_t i = static_cast<std::size_t>(colours); i < rowValues; i += channels)
                out[i] = own[i];
        }
    }
}

template <typename T> ofPixels_<T> copyOf(const ofPixels_<T>& pixels) {
    return pixels;
}

} // namespace

// Finds three odd box widths whose blurs in a row come near a Gaussian of the given sigma. A box
// of width w has variance (w^2 - 1) / 12 and variances add up, which gives the ideal common width
// below. A sigma of 0 yields three widths of 1.
void of::priv::gaussianBoxWidths(double sigma, int widths[3]) {
    const int n = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    // Only an odd width has a centre pixel, and an even one would shift the picture by half a
    // pixel. The two candidates are therefore the odd numbers around the ideal width.
    if (lower % 2 == 0) --lower;
    if (lower < 1) lower = 1;
    const int upper = lower + 2;
    // How many of the boxes take the lower width so that the variances add up to sigma^2.
    const double l = lower;
    // For sigma 10 / 3 the ideal width is about 6.74, so lower is 5 and upper is 7. Then m is
    // (133.3 - 75 - 60 - 9) / -24, about 0.44, which rounds to 0: all three boxes are 7 wide, with
    // a variance of 12 against the wanted 11.1.
    const double m = (12.0 * sigma * sigma - n * l * l - 4.0 * n * l - 3.0 * n) / (-4.0 * l - 4.0);
    const int lowerCount = std::clamp(static_cast<int>(std::lround(m)), 0, n);
    for (int i = 0; i < n; ++i)
        widths[i] = i < lowerCount ? lower : upper;
}

template <typename T> void ofGrayscale(ofPixels_<T>& pixels) {
    if (!usable(pixels, "ofGrayscale()")) return;
    const int channels = pixels.getNumChannels();
    // One and two channels are grey already. With three or four the channel count stays, and the
    // grey is written to all three colours: 8-bit pure red, 255 * 0.299 = 76.2, becomes 76, 76,
    // 76.
    if (channels < 3) return;
    T* p = pixels.getData();
    const std::size_t count = static_cast<std::size_t>(pixels.getWidth()) * pixels.getHeight();
    for (std::size_t i = 0; i < count; ++i, p += channels) {
        const T grey = fromFloat<T>(luminanceAt(p, channels));
        p[0] = p[1] = p[2] = grey;
    }
}

template <typename T> ofPixels_<T> ofGetGrayscale(const ofPixels_<T>& pixels) {
    ofPixels_<T> out = copyOf(pixels);
    ofGrayscale(out);
    return out;
}

template <typename T> void ofInvert(ofPixels_<T>& pixels) {
    if (!usable(pixels, "ofInvert()")) return;
    constexpr float full = fullValue<T>();
    // An 8-bit 200 becomes 55. Float values outside 0..1 are clamped by the conversion, so
    // inverting twice does not bring those back.
    mapColourChannels(pixels, [](T v) { return fromFloat<T>(full - static_cast<float>(v)); });
}

template <typename T> ofPixels_<T> ofGetInverted(const ofPixels_<T>& pixels) {
    ofPixels_<T> out = copyOf(pixels);
    ofInvert(out);
    return out;
}

template <typename T> void ofThreshold(ofPixels_<T>& pixels, float level) {
    if (!usable(pixels, "ofThreshold()")) return;
    // Written as a negated range so that a NaN level is refused as well.
    if (!(level >= 0.f && level <= 1.f)) {
        ofLogError(moduleName) << "ofThreshold(): level " << level << " is outside 0..1";
        return;
    }
    constexpr float full = fullValue<T>();
    // A luminance equal to the cut counts as white. At 8 bits a level of 0.5 cuts at 127.5, so 127
    // turns black and 128 white; a level of 0 turns every integer picture white.
    const float cut = level * full;
    const int channels = pixels.getNumChannels();
    const int colours = colourChannels(channels);
    T* p = pixels.getData();
    const std::size_t count = static_cast<std::size_t>(pixels.getWidth()) * pixels.getHeight();
    for (std::size_t i = 0; i < count; ++i, p += channels) {
        const T v = luminanceAt(p, channels) >= cut ? static_cast<T>(full) : T(0);
        for (int c = 0; c < colours; ++c)
            p[c] = v;
    }
}

template <typename T> ofPixels_<T> ofGetThresholded(const ofPixels_<T>& pixels, float level) {
    ofPixels_<T> out = copyOf(pixels);
    ofThreshold(out, level);
    return out;
}

template <typename T> void ofBrightnessContrast(ofPixels_<T>& pixels, float brightness, float contrast) {
    if (!usable(pixels, "ofBrightnessContrast()")) return;
    // The negated comparisons refuse NaN too. Infinite contrast needs its own test: it passes the
    // lower bound, and times the zero distance of a mid-grey float pixel it would give NaN.
    if (!(brightness >= -1.f && brightness <= 1.f) || !(contrast >= 0.f) || std::isinf(contrast)) {
        ofLogError(moduleName) << "ofBrightnessContrast(): brightness " << brightness
                               << " (-1..1) or contrast " << contrast << " (0 or more) out of range";
        return;
    }
    constexpr float full = fullValue<T>();
    const float half = full / 2.f;
    const float offset = brightness * full;
    // Contrast scales the distance from mid grey, then brightness shifts the result, and only the
    // final value is clamped. An 8-bit 200 with contrast 2 and brightness -0.1 goes to 72.5 * 2 +
    // 127.5 = 272.5, then down 25.5 to 247. Contrast 0 leaves one flat level set by the
    // brightness.
    mapColourChannels(
        pixels, [=](T v) { return fromFloat<T>((static_cast<float>(v) - half) * contrast + half + offset); });
}

template <typename T>
ofPixels_<T> ofGetBrightnessContrast(const ofPixels_<T>& pixels, float brightness, float contrast) {
    ofPixels_<T> out = copyOf(pixels);
    ofBrightnessContrast(out, brightness, contrast);
    return out;
}

namespace {
// Beyond this a box covers any picture many times over; larger radii count as this one.
constexpr int largestBlurRadius = 1 << 24;

bool blurRadiusOk(const char* operation, int radius) {
    if (radius < 0) {
        ofLogError(moduleName) << operation << ": radius " << radius << " is negative";
        return false;
    }
    return true;
}
} // namespace

template <typename T> void ofBoxBlur(ofPixels_<T>& pixels, int radius) {
    // A radius of 0 is valid and returns without a message, leaving the picture as it is.
    if (!usable(pixels, "ofBoxBlur()") || !blurRadiusOk("ofBoxBlur()", radius) || radius == 0) return;
    radius = std::min(radius, largestBlurRadius);
    boxPasses(pixels, {radius});
}

template <typename T> ofPixels_<T> ofGetBoxBlurred(const ofPixels_<T>& pixels, int radius) {
    ofPixels_<T> out = copyOf(pixels);
    ofBoxBlur(out, radius);
    return out;
}

template <typename T> void ofGaussianBlur(ofPixels_<T>& pixels, int radius) {
    if (!usable(pixels, "ofGaussianBlur()") || !blurRadiusOk("ofGaussianBlur()", radius) || radius == 0)
        return;
    radius = std::min(radius, largestBlurRadius);
    int widths[3];
    // The radius is taken as three sigmas, about where a Gaussian fades out. The boxes together
    // reach nearly as far: radius 10 gives three boxes of radius 3, which reach 9 pixels.
    of::priv::gaussianBoxWidths(radius / 3.0, widths);
    std::vector<int> radii;
    for (int w : widths) {
        // A box of width 1 changes nothing and is left out. Radius 2 gives widths 1, 1 and 3, so a
        // single pass of radius 1 remains; radius 1 gives three widths of 1, the list stays empty
        // and the picture is unchanged.
        if (w > 1) radii.push_back((w - 1) / 2);
    }
    if (!radii.empty()) boxPasses(pixels, radii);
}

template <typename T> ofPixels_<T> ofGetGaussianBlurred(const ofPixels_<T>& pixels, int radius) {
    ofPixels_<T> out = copyOf(pixels);
    ofGaussianBlur(out, radius);
    return out;
}

template <typename T> void ofConvolve(ofPixels_<T>& pixels, const std::vector<float>& kernel, int size) {
    if (!usable(pixels, "ofConvolve()")) return;
    // An odd size gives the kernel a centre weight to lie over the pixel. The size is widened
    // before it is squared and compared with the number of weights.
    if (size < 1 || size % 2 == 0 || size > 1023 || kernel.size() != static_cast<std::size_t>(size) * size) {
        ofLogError(moduleName) << "ofConvolve(): a kernel of " << kernel.size() << " weights is no " << size
                               << " x " << size << " kernel of odd size";
        return;
    }
    // A single NaN weight would make every sum NaN, and fromFloat() would then turn all the
    // colours to 0.
    for (float w : kernel) {
        if (!std::isfinite(w)) {
            ofLogError(moduleName) << "ofConvolve(): the kernel holds " << w;
            return;
        }
    }
    const int width = pixels.getWidth();
    const int height = pixels.getHeight();
    const int channels = pixels.getNumChannels();
    const int colours = colourChannels(channels);
    const int half = size / 2;
    // Reads come from this copy, since the neighbours of a pixel include some that have already
    // been written. The alpha in out is never written, so it stays as it was.
    const ofPixels_<T> source = pixels;
    const T* in = source.getData();
    T* out = pixels.getData();
    // Positions within a row, in values, of the pixels under each kernel column, clamped to the
    // edges once here instead of for every weight. With width 4, three channels and size 3, x = 0
    // gets 0, 0, 3 and x = 3 gets 6, 9, 9.
    std::vector<std::size_t> columnOffset(static_cast<std::size_t>(width) * size);
    for (int x = 0; x < width; ++x) {
        for (int k = 0; k < size; ++k) {
            columnOffset[static_cast<std::size_t>(x) * size + k] =
                static_cast<std::size_t>(std::clamp(x + k - half, 0, width - 1)) * channels;
        }
    }
    std::vector<const T*> rows(size);
    for (int y = 0; y < height; ++y) {
        for (int k = 0; k < size; ++k) {
            // The same clamping for rows: above the first and below the last line, the edge row is
            // used again.
            rows[k] =
                in + static_cast<std::size_t>(std::clamp(y + k - half, 0, height - 1)) * width * channels;
        }
        T* o = out + static_cast<std::size_t>(y) * width * channels;
        for (int x = 0; x < width; ++x) {
            const std::size_t* offsets = &columnOffset[static_cast<std::size_t>(x) * size];
            for (int c = 0; c < colours; ++c) {
                // Weights are taken in storage order, row by row, without mirroring the kernel:
                // the first one belongs to the pixel at x - half, y - half. They are not
                // normalised either, so weights that add up to more than 1 brighten the picture.
                float sum = 0.f;
                const float* w = kernel.data();
                for (int ky = 0; ky < size; ++ky) {
                    const T* row = rows[ky] + c;
                    for (int kx = 0; kx < size; ++kx)
                        sum += *w++ * static_cast<float>(row[offsets[kx]]);
                }
                // Clamped for float pictures too, so the negative results of an edge-finding
                // kernel become 0.
                o[static_cast<std::size_t>(x) * channels + c] = fromFloat<T>(sum);
            }
        }
    }
}

template <typename T>
ofPixels_<T> ofGetConvolved(const ofPixels_<T>& pixels, const std::vector<float>& kernel, int size) {
    ofPixels_<T> out = copyOf(pixels);
    ofConvolve(out, kernel, size);
    return out;
}

// Taking the array by reference fixes its length at nine when compiling, so the size check in
// ofConvolve() cannot fail from here.
template <typename T> void ofConvolve3x3(ofPixels_<T>& pixels, const float (&kernel)[9]) {
    ofConvolve(pixels, std::vector<float>(kernel, kernel + 9), 3);
}

namespace {
bool rankRadiusOk(const char* operation, int radius) {
    if (radius < 0) {
        ofLogError(moduleName) << operation << ": radius " << radius << " is negative";
        return false;
    }
    return true;
}
} // namespace

template <typename T> void ofDilate(ofPixels_<T>& pixels, int radius) {
    if (!usable(pixels, "ofDilate()") || !rankRadiusOk("ofDilate()", radius) || radius == 0) return;
    // A square reaching as far as the longer side already covers the picture from any pixel, so a
    // larger radius would change nothing; the cap also keeps x + radius in rankFilter() from
    // overflowing.
    radius = std::min(radius, std::max(pixels.getWidth(), pixels.getHeight()));
    // Each channel takes its own maximum, so new colours can appear: pure red next to pure blue
    // gives magenta.
    rankFilter(pixels, radius, [](T a, T b) { return a > b; });
}

template <typename T> ofPixels_<T> ofGetDilated(const ofPixels_<T>& pixels, int radius) {
    ofPixels_<T> out = copyOf(pixels);
    ofDilate(out, radius);
    return out;
}

template <typename T> void ofErode(ofPixels_<T>& pixels, int radius) {
    if (!usable(pixels, "ofErode()") || !rankRadiusOk("ofErode()", radius) || radius == 0) return;
    radius = std::min(radius, std::max(pixels.getWidth(), pixels.getHeight()));
    // As in ofDilate() but with the minimum, so dark areas grow and light ones shrink.
    rankFilter(pixels, radius, [](T a, T b) { return a < b; });
}

template <typename T> ofPixels_<T> ofGetEroded(const ofPixels_<T>& pixels, int radius) {
    ofPixels_<T> out = copyOf(pixels);
    ofErode(out, radius);
    return out;
}

// The counts add up to the number of pixels. A failed check gives an empty vector, which callers
// can tell from a valid result, as that has at least one bin.
template <typename T> std::vector<std::size_t> ofGetLuminanceHistogram(const ofPixels_<T>& pixels, int bins) {
    std::vector<std::size_t> histogram;
    if (!usable(pixels, "ofGetLuminanceHistogram()")) return histogram;
    if (bins < 1 || bins > (1 << 24)) {
        ofLogError(moduleName) << "ofGetLuminanceHistogram(): " << bins << " bins, expected 1 to 16777216";
        return histogram;
    }
    histogram.assign(static_cast<std::size_t>(bins), 0);
    constexpr float full = fullValue<T>();
    const int channels = pixels.getNumChannels();
    const T* p = pixels.getData();
    const std::size_t count = static_cast<std::size_t>(pixels.getWidth()) * pixels.getHeight();
    for (std::size_t i = 0; i < count; ++i, p += channels) {
        // Rounded to the type's own levels first, so that 8-bit pictures with 256 bins count each level once.
        const float level = static_cast<float>(fromFloat<T>(luminanceAt(p, channels))) / full;
        // A level of exactly 1 would land one past the end and belongs to the last bin. With 256
        // bins an 8-bit 128 gives 128.5 and goes to bin 128, while 255 gives 256 and is held at
        // 255. No level is negative, since fromFloat() has clamped it.
        const int bin = std::min(bins - 1, static_cast<int>(level * bins));
        ++histogram[static_cast<std::size_t>(bin)];
    }
    return histogram;
}

// The template bodies are visible in this source only, so other sources can link just to what is
// instantiated here. A new filter needs its line in this list, and a new pixel type its own use of
// the macro below.
#define OF_PIXEL_FILTERS_INSTANTIATE(T)                                                                      \
    template void ofGrayscale(ofPixels_<T>&);                                                                \
    template ofPixels_<T> ofGetGrayscale(const ofPixels_<T>&);                                               \
    template void ofInvert(ofPixels_<T>&);                                                                   \
    template ofPixels_<T> ofGetInverted(const ofPixels_<T>&);                                                \
    template void ofThreshold(ofPixels_<T>&, float);                                                         \
    template ofPixels_<T> ofGetThresholded(const ofPixels_<T>&, float);                                      \
    template void ofBrightnessContrast(ofPixels_<T>&, float, float);                                         \
    template ofPixels_<T> ofGetBrightnessContrast(const ofPixels_<T>&, float, float);                        \
    template void ofBoxBlur(ofPixels_<T>&, int);                                                             \
    template ofPixels_<T> ofGetBoxBlurred(const ofPixels_<T>&, int);                                         \
    template void ofGaussianBlur(ofPixels_<T>&, int);                                                        \
    template ofPixels_<T> ofGetGaussianBlurred(const ofPixels_<T>&, int);                                    \
    template void ofConvolve(ofPixels_<T>&, const std::vector<float>&, int);                                 \
    template ofPixels_<T> ofGetConvolved(const ofPixels_<T>&, const std::vector<float>&, int);               \
    template void ofConvolve3x3(ofPixels_<T>&, const float(&)[9]);                                           \
    template void ofDilate(ofPixels_<T>&, int);                                                              \
    template ofPixels_<T> ofGetDilated(const ofPixels_<T>&, int);                                            \
    template void ofErode(ofPixels_<T>&, int);                                                               \
    template ofPixels_<T> ofGetEroded(const ofPixels_<T>&, int);                                             \
    template std::vector<std::size_t> ofGetLuminanceHistogram(const ofPixels_<T>&, int);
OF_PIXEL_FILTERS_INSTANTIATE(unsigned char)
OF_PIXEL_FILTERS_INSTANTIATE(unsigned short)
OF_PIXEL_FILTERS_INSTANTIATE(float)
