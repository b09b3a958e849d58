// How long a sketch takes to build: its clean configure and build, and its rebuild after its
// ofApp.cpp is touched, against an SFML program of the same size and shape. Each is timed on the
// wall clock over a few rounds, keeping the fastest (what a shared machine adds only slows), with
// ccache off so that every compile is real. The runtime's sketch builds against this build tree's
// package in its default way (the shared library and the precompiled header) and in the static
// way that sketches got before.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int rounds = 3;

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs a shell command quietly; false when it fails (its output is then shown).
bool run(const std::string& command, const fs::path& log) {
    const int status = std::system((command + " >" + quoted(log.string()) + " 2>&1").c_str());
    if (status != 0) {
        std::fprintf(stderr, "bench_sketch_build: failed: %s\n", command.c_str());
        std::system(("tail -n 30 " + quoted(log.string()) + " >&2").c_str());
        return false;
    }
    return true;
}

struct Project {
    const char* label;
    fs::path source;
    std::string touched;
    std::string options;
    double clean = 1e9;
    double configure = 1e9;
    double rebuild = 1e9;
};

bool measure(Project& project, const fs::path& work) {
    const fs::path copy = work / "project";
    const fs::path build = work / "build";
    const fs::path log = work / "log.txt";
    fs::create_directories(work);
    for (int round = 0; round < rounds; ++round) {
        fs::remove_all(copy);
        fs::remove_all(build);
        fs::copy(project.source, copy, fs::copy_options::recursive);
        const double start = now();
        if (!run(std::string(CMAKE_PATH) + " -S " + quoted(copy.string()) + " -B " + quoted(build.string()) +
                     " -G " + quoted(CMAKE_GENERATOR_NAME) + " " + project.options,
                 log)) {
            return false;
        }
        const double configured = now();
        if (!run(std::string(CMAKE_PATH) + " --build " + quoted(build.string()), log)) {
            return false;
        }
        const double built = now();
        // A second later, so that the file's time is newer than its object's at any resolution.
        sleep(1);
        fs::last_write_time(copy / "src" / project.touched, fs::file_time_type::clock::now());
        const double touched = now();
        if (!run(std::string(CMAKE_PATH) + " --build " + quoted(build.string()), log)) {
            return false;
        }
        const double rebuilt = now();
        project.configure = std::min(project.configure, configured - start);
        project.clean = std::min(project.clean, built - start);
        project.rebuild = std::min(project.rebuild, rebuilt - touched);
    }
    return true;
}

} // namespace

int main() {
    // Every compile is measured, none is taken from a cache.
    setenv("CCACHE_DISABLE", "1", 1);
    const fs::path work = fs::temp_directory_path() / ("bench_sketch_build-" + std::to_string(getpid()));
    fs::create_directories(work);
    const fs::path sketch = work / "template";
    if (!run(quoted(NEW_SKETCH_PATH) + " " + quoted(sketch.string()), work / "new.txt")) {
        return 1;
    }
    const std::string package = "-DCMAKE_PREFIX_PATH=" + quoted(RUNTIME_BUILD_DIR);
    std::vector<Project> projects = {
        {"runtime (shared, precompiled)", sketch, "ofApp.cpp", package},
        {"runtime (static, as before)", sketch, "ofApp.cpp",
         package + " -DRUNTIME_SHARED=OFF -DRUNTIME_PCH=OFF"},
        {"SFML", SFML_SKETCH_DIR, "App.cpp", ""},
    };
    for (Project& project : projects) {
        if (!measure(project, work / "run")) {
            fs::remove_all(work);
            return 1;
        }
    }
    fs::remove_all(work);

    const Project& peer = projects.back();
    std::printf(
        "\nA sketch's build, seconds on the wall clock, fastest of %d (goals against SFML: clean at most "
        "1.5x, rebuild at most 1.2x)\n",
        rounds);
    std::printf("%-32s %10s %10s %10s %8s %8s\n", "", "configure", "clean", "rebuild", "clean x",
                "rebuild x");
    for (const Project& p : projects) {
        std::printf("%-32s %10.2f %10.2f %10.2f %8.2f %8.2f\n", p.label, p.configure, p.clean, p.rebuild,
                    p.clean / peer.clean, p.rebuild / peer.rebuild);
    }
    return 0;
}
