/*
 * Encodes caller-supplied samples as PNG or JPEG files in memory, and can save the bytes to disk.
 * Both encoders follow the call order of their library: set up the header fields, start the file,
 * add the rows from the top, finish, then release the library's state. The PNG side packs samples
 * to the requested bit depth itself, and the JPEG side can insert a small hand-built EXIF block
 * before the image data.
 */
#include "ofTestImages.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <jpeglib.h>

namespace {

// libpng delivers the file in pieces; each is appended to the vector registered as the I/O
// pointer.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Passed explicitly because libpng's default flush would treat the I/O pointer as a FILE*, and
// here it is a vector.
void noFlush(png_structp) {}

int pngChannels(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

} // namespace

// Repeatable, with no random state. With limit 256 and channel 0, (1, 2) gives 37 + 182 + 14 =
// 233, and (2, 2) gives 284 % 256 = 28. The limit must not be zero.
unsigned ofTestSample(int x, int y, int channel, unsigned limit) {
    return static_cast<unsigned>(x * 37 + y * 91 + channel * 53 + x * y * 7) % limit;
}

std::vector<unsigned char> ofTestPngBytes(const ofTestPngLayout& layout) {
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, where both structs are freed before the
    // exception is thrown.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("ofTestPngBytes: libpng failed");
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette and its alphas have to be set before png_write_info, which writes them out. Six
    // palette bytes make two entries.
    if (layout.colorType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> colors(layout.palette.size() / 3);
        for (std::size_t i = 0; i < colors.size(); ++i) {
            colors[i] = {layout.palette[i * 3], layout.palette[i * 3 + 1], layout.palette[i * 3 + 2]};
        }
        png_set_PLTE(png, info, colors.data(), static_cast<int>(colors.size()));
        if (!layout.paletteAlpha.empty()) {
            png_set_tRNS(png, info, layout.paletteAlpha.data(), static_cast<int>(layout.paletteAlpha.size()),
                         nullptr);
        }
    }
    png_write_info(png, info);
    // Pack each row at the file's depth by hand: the samples are given one per value.
    const int channels = pngChannels(layout.colorType);
    // Rounded up to whole bytes: five grey pixels at 2 bits need 10 bits, so two bytes.
    const std::size_t rowBits = static_cast<std::size_t>(layout.width) * channels * layout.bitDepth;
    std::vector<unsigned char> row((rowBits + 7) / 8);
    // Adam7 takes seven passes. The full set of rows is handed over in each, and libpng picks the
    // pixels that belong to the pass.
    const int passes = layout.interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < layout.height; ++y) {
            // Depths below 8 are ORed into the row, so bits from the previous row must be cleared
            // first.
            std::fill(row.begin(), row.end(), 0);
            for (int i = 0; i < layout.width * channels; ++i) {
                const unsigned v = layout.samples[static_cast<std::size_t>(y) * layout.width * channels + i];
                if (layout.bitDepth == 16) {
                    row[i * 2] = static_cast<unsigned char>(v >> 8);
                    row[i * 2 + 1] = static_cast<unsigned char>(v & 0xFF);
                } else if (layout.bitDepth == 8) {
                    row[i] = static_cast<unsigned char>(v);
                } else {
                    const std::size_t bit = static_cast<std::size_t>(i) * layout.bitDepth;
                    // The first sample takes the highest bits. At depth 2, sample 5 starts at bit
                    // 10, so it goes into byte 1 shifted left by 4. A value too large for the
                    // depth would spill into its neighbour.
                    row[bit / 8] |= static_cast<unsigned char>(v << (8 - layout.bitDepth - bit % 8));
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<unsigned char> ofTestJpegBytes(const ofTestJpegLayout& layout) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = layout.width;
    info.image_height = layout.height;
    info.input_components = layout.channels;
    info.in_color_space = layout.channels == 1 ? JCS_GRAYSCALE : (layout.channels == 3 ? JCS_RGB : JCS_CMYK);
    // Derives its settings from in_color_space, so that must be assigned first, and the quality
    // and progression choices must come afterwards.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, layout.quality, TRUE);
    if (layout.progressive) {
        jpeg_simple_progression(&info);
    }
    info.arith_code = layout.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    // Extra markers are accepted only after jpeg_start_compress and before the first scanline.
    if (layout.exifOrientation > 0) {
        const bool be = layout.exifBigEndian;
        auto u16 = [be](unsigned v) {
            return be ? std::vector<unsigned char>{static_cast<unsigned char>(v >> 8),
                                                   static_cast<unsigned char>(v)}
                      : std::vector<unsigned char>{static_cast<unsigned char>(v),
                                                   static_cast<unsigned char>(v >> 8)};
        };
        std::vector<unsigned char> app1 = {'E', 'x', 'i', 'f', 0, 0};
        auto put = [&app1](const std::vector<unsigned char>& bytes) {
            app1.insert(app1.end(), bytes.begin(), bytes.end());
        };
        put(be ? std::vector<unsigned char>{'M', 'M'} : std::vector<unsigned char>{'I', 'I'});
        put(u16(42));
        // Offsets count from the byte-order mark, not from "Exif". The directory follows the
        // 8-byte header directly: 2 for the mark, 2 for the number 42 and 4 for this offset.
        put(be ? std::vector<unsigned char>{0, 0, 0, 8} : std::vector<unsigned char>{8, 0, 0, 0});
        put(u16(2)); // two entries: another tag first, so the search must walk the directory
        put(u16(0x010F));
        put(u16(2)); // ASCII
        put(be ? std::vector<unsigned char>{0, 0, 0, 4} : std::vector<unsigned char>{4, 0, 0, 0});
        put({'c', 'a', 'm', 0});
        put(u16(0x0112));
        put(u16(3)); // SHORT
        put(be ? std::vector<unsigned char>{0, 0, 0, 1} : std::vector<unsigned char>{1, 0, 0, 0});
        put(u16(static_cast<unsigned>(layout.exifOrientation)));
        // Fills the entry's four-byte value field, of which the orientation uses the first two
        // bytes in either byte order.
        put({0, 0});
        put({0, 0, 0, 0}); // no next directory
        jpeg_write_marker(&info, JPEG_APP0 + 1, app1.data(), static_cast<unsigned>(app1.size()));
    }
    const std::size_t rowValues = static_cast<std::size_t>(layout.width) * layout.channels;
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects the source
    // row.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(layout.samples.data() + info.next_scanline * rowValues);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer and size are final only after jpeg_finish_compress. libjpeg allocated the memory,
    // and destroying the compressor does not release it, hence the separate free after the copy.
    std::vector<unsigned char> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

void ofTestWriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    // The temporary stream closes at the end of this statement, so the data has been flushed when
    // the function returns. An existing file is replaced.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
