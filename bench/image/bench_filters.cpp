// A 12-megapixel RGB Gaussian blur of radius 20 through the runtime's three running-sum boxes
// against OpenCV's GaussianBlur (a sampled 41-tap kernel of the same deviation, radius / 3, with
// the same clamped edges), both on one thread, and how far the two results lie apart. The
// runtime's blur at radius 5 and 80 shows that its time does not grow with the radius.

#include "ofBenchRatio.h"
#include "ofPixelFilters.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int width = 4000;
constexpr int height = 3000;
constexpr int radius = 20;

// Gradients, rings and hard edges, so that the blur has structure to smooth at every scale.
const ofPixels& picture() {
    static const ofPixels pixels = [] {
        ofPixels p;
        p.allocate(width, height, 3);
        unsigned state = 12345;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                state = state * 1103515245u + 12345u;
                const std::size_t i = p.getPixelIndex(x, y);
                const double ring = std::sin(std::hypot(x - 2000.0, y - 1500.0) / 9.0);
                p[i] = static_cast<unsigned char>(x * 255 / width);
                p[i + 1] = static_cast<unsigned char>(127.5 + 127 * ring);
                p[i + 2] =
                    ((x / 64 + y / 64) % 2 ? 230 : 20) + static_cast<unsigned char>((state >> 24) % 16);
            }
        }
        return p;
    }();
    return pixels;
}

void BM_RuntimeGaussian(benchmark::State& state) {
    ofPixels pixels = picture();
    const int r = static_cast<int>(state.range(0));
    // Blurring in place again costs what the first blur did: the work does not depend on the values.
    for (auto _ : state) {
        ofGaussianBlur(pixels, r);
        benchmark::DoNotOptimize(pixels.getData());
    }
}

void BM_OpenCVGaussian(benchmark::State& state) {
    cv::setNumThreads(1);
    const ofPixels& pixels = picture();
    const cv::Mat src(height, width, CV_8UC3, const_cast<unsigned char*>(pixels.getData()));
    cv::Mat dst(height, width, CV_8UC3);
    const double sigma = radius / 3.0;
    for (auto _ : state) {
        cv::GaussianBlur(src, dst, cv::Size(2 * radius + 1, 2 * radius + 1), sigma, sigma,
                         cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(dst.data);
    }
}

BENCHMARK(BM_RuntimeGaussian)->Arg(radius)->Arg(5)->Arg(80)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenCVGaussian)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Levels (of 255) between the runtime's result and OpenCV's: the largest and the mean.
void printDifference() {
    ofPixels ours = picture();
    ofGaussianBlur(ours, radius);
    const cv::Mat src(height, width, CV_8UC3, const_cast<unsigned char*>(picture().getData()));
    cv::Mat theirs;
    cv::GaussianBlur(src, theirs, cv::Size(2 * radius + 1, 2 * radius + 1), radius / 3.0, radius / 3.0,
                     cv::BORDER_REPLICATE);
    int largest = 0;
    std::size_t where = 0;
    double total = 0;
    const unsigned char* a = ours.getData();
    const unsigned char* b = theirs.data;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const int d = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
        if (d > largest) {
            largest = d;
            where = i;
        }
        total += d;
    }
    const std::size_t pixel = where / 3;
    std::printf(
        "three boxes against a sampled Gaussian: largest difference %d levels (at %zu, %zu), mean %.3f "
        "levels\n",
        largest, pixel % width, pixel / width, total / static_cast<double>(ours.size()));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf(
        "Gaussian blur of a %d x %d RGB picture (%.1f megapixels), radius %d (deviation %.2f), one thread\n",
        width, height, width * height / 1e6, radius, radius / 3.0);
    printDifference();
    ofBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(
        "blur time, runtime / OpenCV (goal <= 1.2)", "runtime ms", "OpenCV ms",
        {{"radius 20", "BM_RuntimeGaussian/20/min_time:2.000", "BM_OpenCVGaussian/min_time:2.000"},
         {"radius 5 (runtime)", "BM_RuntimeGaussian/5/min_time:2.000", "BM_OpenCVGaussian/min_time:2.000"},
         {"radius 80 (runtime)", "BM_RuntimeGaussian/80/min_time:2.000",
          "BM_OpenCVGaussian/min_time:2.000"}});
    return 0;
}
