/*
 * Converts between PNG data in memory and 8 or 16-bit pixels through libpng. Reading walks a
 * cursor over the input and writing appends to the output vector, both through callbacks. An error
 * stores its message and jumps back to the setjmp in decodePng or encodePng, which frees the
 * libpng structs, clears the output and returns false. Decoding first settles the conversions from
 * the header, then checks the resulting size, and only then allocates and reads the rows.
 */
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "ofImageCodecsPrivate.h"

namespace {

// A read cursor over memory the caller owns; `position` never passes `size`.
struct PngSource {
    const unsigned char* data;
    std::size_t size;
    std::size_t position;
};

struct PngFailure {
    std::string message;
};

// libpng requires that an error handler does not return. The message is copied first, since its
// text may not outlast the jump.
void pngError(png_structp png, png_const_charp message) {
    static_cast<PngFailure*>(png_get_error_ptr(png))->message = message ? message : "unknown error";
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // Written as a subtraction because position + length could wrap. png_error does not return, so
    // the copy is never reached with too few bytes.
    if (source->size - source->position < length) {
        png_error(png, "the file is truncated");
    }
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
}

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// There is nothing to flush, but with a null pointer libpng may fall back on its own flush, which
// expects a FILE.
void pngFlush(png_structp) {}

// Chunks other than the image data (text, profiles) never need more than this.
constexpr png_alloc_size_t maxChunkBytes = 16u << 20;

} // namespace

bool of::priv::isPng(const unsigned char* data, std::size_t size) {
    return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool of::priv::decodePng(const unsigned char* data, std::size_t size, bool narrowOnly, DecodedPixels& out,
                         std::string& error) {
    if (!isPng(data, size)) {
        error = "not a PNG file";
        return false;
    }
    PngFailure failure;
    PngSource source{data, size, 0};
    // Everything with a destructor lives before setjmp: a jump back skips no destructor.
    std::vector<png_bytep> rows;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, pngError, pngWarning);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        // Either picture may be half written by now, so both are emptied.
        out.narrow.clear();
        out.wide.clear();
        error = failure.message;
        return false;
    }
    // The size is checked against our own limit below; libpng's own limit (a million) is lifted.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_set_chunk_malloc_max(png, maxChunkBytes);
    png_set_read_fn(png, &source, pngRead);
    // Reads up to the first image data, so the palette and transparency are known before the
    // conversions are chosen.
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        // Palette indexes become RGB values, which leaves no indexed pixels for the caller to
        // handle.
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        // Transparency kept in its own chunk becomes an alpha channel: RGB goes from 3 channels to
        // 4, grey from 1 to 2.
        png_set_tRNS_to_alpha(png);
    }
    const bool wide = bitDepth == 16 && !narrowOnly;
    if (bitDepth == 16) {
        if (wide) {
            png_set_swap(png); // PNG stores 16-bit samples big-endian
        } else {
            // Scales with rounding instead of cutting off the low byte: 0x00FF becomes 1, not 0.
            png_set_scale_16(png);
        }
    }
    // Lets png_read_image run all the passes of an interlaced file.
    png_set_interlace_handling(png);
    // Has to follow the conversions and precede the queries: channel count and row size then
    // describe the converted rows. A palette picture with transparency reports 4 channels here,
    // not 1.
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);

    const std::string problem = pixelSizeProblem(width, height, channels, wide ? 2 : 1);
    if (!problem.empty()) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = problem;
        return false;
    }
    unsigned char* base = nullptr;
    std::size_t rowBytes = 0;
    if (wide) {
        out.wide.allocateForOverwrite(static_cast<int>(width), static_cast<int>(height), channels);
        base = reinterpret_cast<unsigned char*>(out.wide.getData());
        rowBytes = out.wide.getBytesPerRow();
    } else {
        out.narrow.allocateForOverwrite(static_cast<int>(width), static_cast<int>(height), channels);
        base = out.narrow.getData();
        rowBytes = out.narrow.getBytesPerRow();
    }
    // libpng writes its own row size through each pointer, so a mismatch would run past the rows.
    // The error jumps to the cleanup above.
    if (png_get_rowbytes(png, info) != rowBytes) {
        png_error(png, "unexpected row size");
    }
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = base + y * rowBytes;
    }
    png_read_image(png, rows.data());
    // Reads the chunks after the image data; an error there still fails the whole decode.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // Set last, so a failed decode leaves the flag as it was.
    out.isWide = wide;
    return true;
}

bool of::priv::encodePng(const ofPixels* narrow, const ofShortPixels* wide, std::vector<unsigned char>& out,
                         std::string& error) {
    // Read after setjmp: kept out of registers a jump back could clobber.
    const volatile int width = narrow ? narrow->getWidth() : wide->getWidth();
    const volatile int height = narrow ? narrow->getHeight() : wide->getHeight();
    const volatile int channels = narrow ? narrow->getNumChannels() : wide->getNumChannels();
    // `narrow` wins when both are given; `wide` is used, and must not be null, only when `narrow`
    // is null.
    const unsigned char* base =
        narrow ? narrow->getData() : reinterpret_cast<const unsigned char*>(wide->getData());
    const std::size_t rowBytes = narrow ? narrow->getBytesPerRow() : wide->getBytesPerRow();
    if (width <= 0 || height <= 0) {
        error = "the pixels are empty";
        return false;
    }
    // Indexed by channels - 1, so 3 channels pick entry 2, RGB. Default-built pixels have 0
    // channels and have already been turned away by their size.
    static const int colorTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                     PNG_COLOR_TYPE_RGB_ALPHA};
    PngFailure failure;
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y) {
        // The cast only satisfies libpng's row type; writing does not change the caller's pixels.
        rows[y] = const_cast<png_bytep>(base + static_cast<std::size_t>(y) * rowBytes);
    }
    // pngWrite appends, so bytes from an earlier use would otherwise end up in front of the
    // signature.
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, pngError, pngWarning);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        error = failure.message;
        return false;
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 narrow ? 8 : 16, colorTypes[channels - 1], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (!narrow) {
        // Comes after png_write_info, because libpng ignores the swap until it knows the depth is
        // 16. The rows hold little-endian samples and PNG wants big-endian ones.
        png_set_swap(png);
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
