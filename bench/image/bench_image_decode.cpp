// Decoding a 12-megapixel PNG and JPEG through ofLoadImage against calling
// libpng and libjpeg-turbo directly on the same bytes, in one run; the
// ratios are the runtime's time over the library's (goal: at most 1 / 0.95).

#include <png.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "ofBenchRatio.h"
#include "ofImageFiles.h"

namespace {

// Builds one synthetic photo, encodes it as PNG and JPEG in memory, then times four decoders on
// those two byte buffers. Both encodings come from a single lazy cache, which main fills before
// any benchmark starts, so encoding stays outside the timings. Each iteration decodes from the
// start into a fresh buffer, so allocation is timed on both sides of a comparison. The reporter
// then pairs the results by benchmark name to print the ratios.
constexpr int width = 4000;
constexpr int height = 3000;

// Photo-like: smooth shading with a little grain, so neither codec has it easy or hard.
ofPixels photo() {
    // The noise starts from a fixed seed and relies on unsigned wraparound, so every run encodes
    // the same image.
    ofPixels p;
    p.allocate(width, height, 3);
    unsigned noise = 12345;
    for (int y = 0; y < height; ++y) {
        unsigned char* row = p.getRow(y);
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            // Bits 16 to 18 give 0..7, so grain is -4..3, and one value is shared by the three
            // channels of a pixel.
            const int grain = static_cast<int>((noise >> 16) & 7) - 4;
            // The clamp keeps grain from wrapping round a byte: x = 0 with grain -4 gives 0 rather
            // than 252, and x = 3999 gives 254, which grain 3 would lift to 257, so 255 is stored.
            row[x * 3] = static_cast<unsigned char>(std::clamp(x * 255 / width + grain, 0, 255));
            row[x * 3 + 1] = static_cast<unsigned char>(std::clamp(y * 255 / height + grain, 0, 255));
            row[x * 3 + 2] = static_cast<unsigned char>(std::clamp(((x + y) / 16) % 256 + grain, 0, 255));
        }
    }
    return p;
}

// Fills both buffers on the first call and returns references to statics, which stay valid for the
// whole run. Formats other than PNG get the JPEG bytes.
const std::vector<unsigned char>& encoded(ofImageFormat format) {
    static std::vector<unsigned char> png;
    static std::vector<unsigned char> jpeg;
    if (png.empty()) {
        const ofPixels p = photo();
        ofSaveImage(p, png, OF_IMAGE_FORMAT_PNG);
        ofSaveImage(p, jpeg, OF_IMAGE_FORMAT_JPEG, 90);
    }
    return format == OF_IMAGE_FORMAT_PNG ? png : jpeg;
}

// A read cursor over bytes it does not own. at never passes size, which keeps the unsigned
// subtraction in readFromMemory from wrapping.
struct Source {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t n) {
    Source* s = static_cast<Source*>(png_get_io_ptr(png));
    if (s->size - s->at < n) {
        // png_error does not return: it jumps to the setjmp point in BM_LibpngPng, so the copy
        // below runs only when n bytes are left. With size 100 and at 90, a request for 20 ends
        // here.
        png_error(png, "truncated");
    }
    std::memcpy(out, s->data + s->at, n);
    s->at += n;
}

void BM_RuntimePng(benchmark::State& state) {
    const std::vector<unsigned char>& bytes = encoded(OF_IMAGE_FORMAT_PNG);
    for (auto _ : state) {
        ofPixels p;
        if (!ofLoadImage(p, bytes.data(), bytes.size())) {
            state.SkipWithError("decode failed");
        }
        benchmark::DoNotOptimize(p.getData());
    }
}

void BM_LibpngPng(benchmark::State& state) {
    const std::vector<unsigned char>& bytes = encoded(OF_IMAGE_FORMAT_PNG);
    for (auto _ : state) {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // Has to be set before the first read, because libpng reports errors by jumping back here.
        if (setjmp(png_jmpbuf(png))) {
            state.SkipWithError("libpng failed");
            break;
        }
        Source source{bytes.data(), bytes.size(), 0};
        png_set_read_fn(png, &source, readFromMemory);
        png_read_info(png, info);
        png_read_update_info(png, info);
        // Valid only after png_read_update_info. For 4000 pixels of 8-bit RGB this is 12000 bytes,
        // so the whole image takes 36000000.
        const std::size_t rowBytes = png_get_rowbytes(png, info);
        const png_uint_32 h = png_get_image_height(png, info);
        // malloc leaves the memory unfilled, so no zeroing pass is added to the library's time.
        unsigned char* pixels = static_cast<unsigned char*>(std::malloc(rowBytes * h));
        std::vector<png_bytep> rows(h);
        for (png_uint_32 y = 0; y < h; ++y) {
            rows[y] = pixels + y * rowBytes;
        }
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}

void BM_RuntimeJpeg(benchmark::State& state) {
    const std::vector<unsigned char>& bytes = encoded(OF_IMAGE_FORMAT_JPEG);
    for (auto _ : state) {
        ofPixels p;
        if (!ofLoadImage(p, bytes.data(), bytes.size())) {
            state.SkipWithError("decode failed");
        }
        benchmark::DoNotOptimize(p.getData());
    }
}

void BM_LibjpegJpeg(benchmark::State& state) {
    const std::vector<unsigned char>& bytes = encoded(OF_IMAGE_FORMAT_JPEG);
    for (auto _ : state) {
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        // The error manager must be in place before jpeg_create_decompress, which can already
        // report errors. The standard one exits the process on a fatal error, so there is no
        // failure branch here.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), bytes.size());
        jpeg_read_header(&info, TRUE);
        // Goes between the two calls around it: jpeg_read_header sets a default output colour
        // space, and jpeg_start_decompress fixes the choice and computes output_width and
        // output_height.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        const std::size_t rowBytes = static_cast<std::size_t>(info.output_width) * 3;
        unsigned char* pixels = static_cast<unsigned char*>(std::malloc(rowBytes * info.output_height));
        std::vector<JSAMPROW> rows(info.output_height);
        for (JDIMENSION y = 0; y < info.output_height; ++y) {
            rows[y] = pixels + y * rowBytes;
        }
        // One call may deliver fewer rows than asked for, so the loop resumes at output_scanline,
        // which the library advances.
        while (info.output_scanline < info.output_height) {
            jpeg_read_scanlines(&info, rows.data() + info.output_scanline,
                                info.output_height - info.output_scanline);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}

// MinTime adds "/min_time:2.000" to the benchmark's name, and the names given to printRatios in
// main carry that suffix, so the two must change together.
BENCHMARK(BM_RuntimePng)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LibpngPng)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RuntimeJpeg)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LibjpegJpeg)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    encoded(OF_IMAGE_FORMAT_PNG);
    std::printf(
        "12-megapixel RGB (%d x %d): PNG %zu bytes, JPEG (quality 90) %zu bytes, decoded from memory\n",
        width, height, encoded(OF_IMAGE_FORMAT_PNG).size(), encoded(OF_IMAGE_FORMAT_JPEG).size());
    ofBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios("decode time, runtime / library (goal <= 1.05)", "runtime ms", "library ms",
                         {{"PNG", "BM_RuntimePng/min_time:2.000", "BM_LibpngPng/min_time:2.000"},
                          {"JPEG", "BM_RuntimeJpeg/min_time:2.000", "BM_LibjpegJpeg/min_time:2.000"}});
    return 0;
}
