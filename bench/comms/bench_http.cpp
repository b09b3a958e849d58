// 100 MB from a server on the loopback: ofLoadURL into memory against the curl command writing
// to /dev/null, and ofSaveURLTo against curl writing the same file; wall time, the best of
// interleaved repetitions.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "ofAppRunner.h"
#include "ofTestHttpServer.h"
#include "ofURLFileLoader.h"

namespace {

using Clock = std::chrono::steady_clock;
// 100 * 2^20 = 104857600 bytes, so the MB in the printed rates are units of 2^20 bytes.
constexpr std::size_t size = std::size_t(100) << 20;
constexpr int repetitions = 5;

template <typename F> double seconds(F run) {
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main() {
    ofInit();
    ofTestHttpServer server;
    const std::string url = server.url("/bytes/" + std::to_string(size));
    char folder[] = "/tmp/bench-http-XXXXXX";
    // mkdtemp replaces the X's in place, so the name must be a writable array; it is not called
    // when the server failed.
    if (!server.ok() || ::mkdtemp(folder) == nullptr) {
        std::fprintf(stderr, "bench_http: no server or no temporary folder\n");
        return 1;
    }
    const std::string ours = std::string(folder) + "/ours.bin";
    const std::string theirs = std::string(folder) + "/curl.bin";
    const std::string curlToNull = "curl -s -o /dev/null '" + url + "'";
    const std::string curlToFile = "curl -s -o '" + theirs + "' '" + url + "'";

    // Far above any real time, so the first repetition replaces each one.
    double load = 1e9, curlNull = 1e9, save = 1e9, curlFile = 1e9;
    // The four transfers take turns, so a slow spell of the machine does not fall on one side
    // alone.
    for (int r = 0; r < repetitions; ++r) {
        load = std::min(load, seconds([&] {
                            if (ofLoadURL(url).data.size() != size)
                                std::fprintf(stderr, "bench_http: short load\n");
                        }));
        // The time includes starting a shell and the curl process, not just the transfer.
        curlNull = std::min(curlNull, seconds([&] { (void)std::system(curlToNull.c_str()); }));
        save = std::min(save, seconds([&] { ofSaveURLTo(url, ours); }));
        curlFile = std::min(curlFile, seconds([&] { (void)std::system(curlToFile.c_str()); }));
    }
    std::printf("100 MB over HTTP on the loopback (MB/s, best of %d; ratio = ours / curl's rate)\n",
                repetitions);
    // Rates divide 100 by seconds, so their ratio is the times inverted: 0.05 s against curl's 0.1
    // s prints 2000, 1000 and 2.00.
    std::printf("%-36s %10.0f %10.0f %8.2f\n", "ofLoadURL vs curl -o /dev/null", 100 / load, 100 / curlNull,
                curlNull / load);
    std::printf("%-36s %10.0f %10.0f %8.2f\n", "ofSaveURLTo vs curl -o file", 100 / save, 100 / curlFile,
                curlFile / save);
    // Both files go first, because rmdir removes only an empty folder.
    std::remove(ours.c_str());
    std::remove(theirs.c_str());
    ::rmdir(folder);
    return 0;
}
