// scripts/new-sketch as a new user meets it: a sketch folder made outside this tree, built with
// its own three-line CMakeLists.txt against the runtime's package (installed to a prefix, or the
// build tree), started on an X server of the test's own, looked at and ended with a signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2eSupport.h"
#include "ofTestPng.h"

namespace fs = std::filesystem;

namespace {

// Configuring and building run beside the other suites: generous on a loaded machine.
constexpr double toolSeconds = 600;
// Seconds a started sketch has to show its window; endSeconds limits how long it may take to exit
// after SIGTERM.
constexpr double startSeconds = 90;
constexpr double endSeconds = 60;

// Outcome of one program run. status stays -1 unless the program exited by itself within the time
// limit, so neither a timeout nor a death by signal can pass a check for 0.
struct Finished {
    bool ended = false;
    int status = -1;
    std::string output;
};

// Runs a program to its end and keeps what it printed.
Finished runTool(const std::string& path, const std::vector<std::string>& args) {
    e2e::Child child(path, args);
    Finished result;
    result.ended = child.wait(toolSeconds);
    // The order matters: exited() is asked only once wait() has seen the end, and status() only
    // for a normal exit.
    result.status = result.ended && child.exited() ? child.status() : -1;
    // Standard output comes first and standard error after it, not mixed as they were printed.
    // Callers search the whole text, so a message is found on either stream.
    result.output = child.out() + child.err();
    return result;
}

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// search in the caller and not as an exception.
std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file. The temporary stream is closed at the end of the statement, so the text
// is on disk before the next tool starts. The parent folder must exist, as a failed open is not
// reported.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// The suite's parameter: each TEST_P below runs once for every way of providing the package.
enum class PackageFrom { InstallPrefix, BuildTree };

// The result becomes part of the test names, so it must be unique and hold only characters
// GoogleTest accepts there.
const char* nameOf(PackageFrom from) {
    return from == PackageFrom::InstallPrefix ? "InstallPrefix" : "BuildTree";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PackageFrom for failure messages to show the name.
void PrintTo(PackageFrom from, std::ostream* os) {
    *os << nameOf(from);
}

class NewSketchTest : public ::testing::TestWithParam<PackageFrom> {
protected:
    // A fatal failure in SetUp() keeps the test body from running, so no test writes below a
    // folder that is not there.
    void SetUp() override { ASSERT_TRUE(fs::is_directory(temp)) << "no temporary folder"; }

    Finished newSketch(const fs::path& where) { return runTool(NEW_SKETCH_PATH, {where.string()}); }

    // What CMAKE_PREFIX_PATH names: the build tree, or a prefix this build is installed to.
    std::string packagePrefix() {
        // Nothing is installed in this case: the build tree itself serves as the prefix.
        if (GetParam() == PackageFrom::BuildTree) {
            return RUNTIME_BUILD_DIR;
        }
        const std::string prefix = (temp / "prefix").string();
        // Installs anew at each call, into the temporary folder of the running test, so tests do
        // not share a prefix.
        const Finished installed = runTool(CMAKE_PATH, {"--install", RUNTIME_BUILD_DIR, "--prefix", prefix});
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and this
        // function returns a string. A failed install is passed on as an empty string, which
        // callers must check.
        EXPECT_EQ(installed.status, 0) << installed.output;
        EXPECT_TRUE(fs::is_regular_file(fs::path(prefix) / "share/doc/runtime/LICENSE"));
        EXPECT_TRUE(fs::is_regular_file(fs::path(prefix) / "include/runtime/ofRuntime.h"));
        // Private headers stay out.
        EXPECT_FALSE(fs::exists(fs::path(prefix) / "include/runtime/ofAppGLFWWindowLinux.h"));
        return installed.status == 0 ? prefix : std::string();
    }

    ofTestFolder tempFolder;
    // Initialised from tempFolder, so it has to be declared after it.
    const fs::path temp{tempFolder.path()};
};

// Takes one sketch all the way: made, given a probe line, configured, built, run, looked at and
// ended. Each step needs what the one before it left behind, so the steps themselves are checked
// with ASSERT and details of the result with EXPECT.
TEST_P(NewSketchTest, SketchBuildsAgainstThePackageRunsAndFindsItsDataFolder) {
    // A space in the folder's name: the target name is sanitised, the paths stay quoted.
    const fs::path sketch = temp / "my sketch";
    const Finished made = newSketch(sketch);
    ASSERT_EQ(made.status, 0) << made.output;
    for (const char* file : {"CMakeLists.txt", "src/main.cpp", "src/ofApp.h", "src/ofApp.cpp"}) {
        EXPECT_TRUE(fs::is_regular_file(sketch / file)) << file;
    }
    ASSERT_TRUE(fs::is_directory(sketch / "bin/data"));
    const std::string cmakeLists = readText(sketch / "CMakeLists.txt");
    EXPECT_NE(cmakeLists.find("find_package(runtime CONFIG REQUIRED)"), std::string::npos) << cmakeLists;
    // The space after the name makes the match cover the whole target name, not just its
    // beginning.
    EXPECT_NE(cmakeLists.find("add_executable(my_sketch "), std::string::npos) << cmakeLists;
    EXPECT_NE(cmakeLists.find("target_link_libraries(my_sketch PRIVATE runtime::runtime)"),
              std::string::npos);

    // The sketch reports where its data resolves: the template's setup is otherwise untouched.
    const std::string appSource = readText(sketch / "src/ofApp.cpp");
    const std::string setupLine = "void ofApp::setup() {\n";
    const size_t setupAt = appSource.find(setupLine);
    ASSERT_NE(setupAt, std::string::npos) << appSource;
    std::string probed = "#include \"ofFileUtils.h\"\n#include \"ofLog.h\"\n" + appSource;
    // The includes put in front have moved the text, so the line is searched for again instead of
    // using setupAt. The probe becomes the first statement of setup().
    probed.insert(probed.find(setupLine) + setupLine.size(),
                  "    ofLogNotice(\"probe\") << \"data at \" << ofToDataPath(\"probe.txt\", true);\n");
    writeText(sketch / "src/ofApp.cpp", probed);
    // The file must exist before the last check, as fs::canonical() throws for a path that does
    // not.
    writeText(sketch / "bin/data/probe.txt", "here\n");

    const std::string prefix = packagePrefix();
    ASSERT_FALSE(prefix.empty());

    // The build tree lies apart from the sketch's folder.
    const fs::path build = temp / "elsewhere" / "build";
    const Finished configured = runTool(
        CMAKE_PATH, {"-S", sketch.string(), "-B", build.string(), "-G", CMAKE_GENERATOR_NAME,
                     "-DCMAKE_PREFIX_PATH=" + prefix, "-DCMAKE_BUILD_TYPE=" SKETCH_BUILD_TYPE,
                     "-DCMAKE_CXX_FLAGS=" SKETCH_CXX_FLAGS, "-DCMAKE_EXE_LINKER_FLAGS=" SKETCH_LINKER_FLAGS});
    ASSERT_EQ(configured.status, 0) << configured.output;
    if (GetParam() == PackageFrom::InstallPrefix) {
        // Nothing of this tree leaks into a sketch built against the installed package.
        const std::string cache = readText(build / "CMakeCache.txt");
        // find_package() stores in runtime_DIR the folder where it found the package. A value that
        // begins with the prefix shows that the installed copy was used and not the build tree.
        EXPECT_NE(cache.find("runtime_DIR:PATH=" + prefix), std::string::npos);
    }
    const Finished built = runTool(CMAKE_PATH, {"--build", build.string(), "-j", "4"});
    ASSERT_EQ(built.status, 0) << built.output;
    const fs::path exe = build / "my_sketch";
    ASSERT_TRUE(fs::is_regular_file(exe));

    // Locals are destroyed in reverse order, so declaring the display first lets it outlive both
    // the connection and the sketch's process.
    e2e::VirtualDisplay server;
    ASSERT_TRUE(server.ok()) << "could not start Xvfb";
    e2e::X x;
    ASSERT_TRUE(x.ok());
    e2e::Child run(exe.string());
    const XWindowId window = x.waitForWindow(run.pid(), startSeconds);
    ASSERT_NE(window, 0u) << run.err();
    int wx, wy, w, h;
    ASSERT_TRUE(x.geometry(window, wx, wy, w, h));
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);

    // The template's picture: an orange disc in the middle over a dark grey background.
    e2e::Image img = x.grab(window);
    // A window can be up before its first frame is drawn, so it is grabbed again until red at the
    // sampled point is 255, where the background has 40. The result is not checked here: img keeps
    // the last grab, and the checks below report what it showed.
    e2e::waitUntil(
        [&] {
            img = x.grab(window);
            // The width is compared first, so no pixel is read from a grab of another size.
            return img.width == w && img.at(512, 450)[0] == 255;
        },
        30);
    ASSERT_EQ(img.width, w);
    // With a height of 768 the middle is at y = 384, so this point lies 66 pixels below it, inside
    // the disc.
    const uint8_t* inside = img.at(512, 450);
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 127);
    EXPECT_EQ(inside[2], 0);
    // Each point is 5 pixels in from two edges: 1023 - 5 = 1018 and 767 - 5 = 762.
    for (const auto& corner :
         {std::pair{5, 5}, std::pair{1018, 5}, std::pair{5, 762}, std::pair{1018, 762}}) {
        const uint8_t* p = img.at(corner.first, corner.second);
        EXPECT_EQ(p[0], 40);
        EXPECT_EQ(p[1], 40);
        EXPECT_EQ(p[2], 40);
    }

    run.signal(SIGTERM);
    ASSERT_TRUE(run.wait(endSeconds)) << "still running after SIGTERM";
    // Dying from the signal would not count: the sketch has to handle SIGTERM and return 0 by
    // itself.
    EXPECT_TRUE(run.exited()) << "killed by " << run.killedBy();
    EXPECT_EQ(run.status(), 0);
    EXPECT_EQ(run.err(), "") << "logged as error";
    // canonical() resolves links in the temporary path, so the sketch has to report the real
    // location. The closing newline makes the path match up to its end.
    const std::string expected = "data at " + fs::canonical(sketch / "bin/data/probe.txt").string() + "\n";
    EXPECT_NE(run.out().find(expected), std::string::npos) << run.out();
}

// Before 1.0 every minor version may break sketches: asking for 0 means 0.0.
TEST_P(NewSketchTest, PackageAcceptsItsOwnMinorVersionOnly) {
    const std::string prefix = packagePrefix();
    ASSERT_FALSE(prefix.empty());
    const struct {
        const char* asked;
        bool found;
    } cases[] = {{"", true}, {"0.1", true}, {"0.1.0", true}, {"0", false}, {"0.2", false}, {"1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        // One folder per version, so that no case starts from the CMake cache of another.
        const fs::path project = temp / ("version-" + std::string(c.asked));
        fs::create_directories(project);
        writeText(project / "CMakeLists.txt",
                  "cmake_minimum_required(VERSION 3.25)\nproject(versioned LANGUAGES CXX)\n"
                  "find_package(runtime " +
                      std::string(c.asked) + " CONFIG REQUIRED)\n");
        const Finished configured =
            runTool(CMAKE_PATH, {"-S", project.string(), "-B", (project / "build").string(),
                                 "-DCMAKE_PREFIX_PATH=" + prefix});
        EXPECT_EQ(configured.status == 0, c.found) << configured.output;
    }
}

// Each TEST_P runs twice, and the lambda ends its name with InstallPrefix or BuildTree in place of
// an index.
INSTANTIATE_TEST_SUITE_P(Package, NewSketchTest,
                         ::testing::Values(PackageFrom::InstallPrefix, PackageFrom::BuildTree),
                         [](const ::testing::TestParamInfo<PackageFrom>& info) {
                             return nameOf(info.param);
                         });

// Takes no parameter: these tests either need no package or use the build tree directly, so
// running them for both package sources would add nothing.
class NewSketchInputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fs::is_directory(temp)) << "no temporary folder"; }
    ofTestFolder tempFolder;
    const fs::path temp{tempFolder.path()};
};

TEST_F(NewSketchInputTest, RefusesWhatItCannotMakeAndWritesNothing) {
    // Two targets that must be refused and left alone: a folder with something in it, and a plain
    // file where a folder would go.
    fs::create_directories(temp / "taken");
    writeText(temp / "taken/keep.txt", "mine\n");
    writeText(temp / "file", "a file\n");
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // The C++ escapes put a real quote, tab and carriage return into the paths, not a backslash
    // and a letter.
    const std::vector<Case> cases = {
        {{}, "usage: new-sketch PATH"},
        {{""}, "usage: new-sketch PATH"},
        {{"a", "b"}, "usage: new-sketch PATH"},
        {{(temp / "taken").string()}, "is not empty"},
        {{(temp / "file").string()}, "is not a folder"},
        {{(temp / "quo\"te").string()}, "may not contain"},
        {{(temp / "semi;colon").string()}, "may not contain"},
        {{(temp / "hash#mark").string()}, "may not contain"},
        {{(temp / "tab\there").string()}, "may not contain"},
        {{(temp / "carriage\rreturn").string()}, "may not contain"},
    };
    for (const Case& c : cases) {
        const Finished result = runTool(NEW_SKETCH_PATH, c.args);
        // Both are needed: a non-zero status alone could come from some other failure, so the
        // message has to name the expected reason.
        EXPECT_NE(result.status, 0) << c.says;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
    }
    EXPECT_EQ(readText(temp / "taken/keep.txt"), "mine\n");
    EXPECT_FALSE(fs::exists(temp / "taken/CMakeLists.txt"));
    // A refused name must not be left behind even as an empty folder.
    EXPECT_FALSE(fs::exists(temp / "quo\"te"));
    EXPECT_FALSE(fs::exists(temp / "semi;colon"));
    EXPECT_FALSE(fs::exists(temp / "hash#mark"));
    EXPECT_FALSE(fs::exists(temp / "tab\there"));
    EXPECT_FALSE(fs::exists(temp / "carriage\rreturn"));
}

TEST_F(NewSketchInputTest, SketchIsConfiguredAsReleaseUnlessABuildTypeIsGiven) {
    const fs::path sketch = temp / "typed";
    ASSERT_EQ(runTool(NEW_SKETCH_PATH, {sketch.string()}).status, 0);
    const struct {
        std::vector<std::string> given;
        // Ends in a newline so that the whole value is compared, not only its beginning.
        const char* cached;
    } cases[] = {{{}, "CMAKE_BUILD_TYPE:STRING=Release\n"},
                 {{"-DCMAKE_BUILD_TYPE=Debug"}, "CMAKE_BUILD_TYPE:STRING=Debug\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cached);
        // The number of extra arguments names the folder, giving build-0 and build-1. Two cases
        // with the same number would share a folder and its cache.
        const fs::path build = temp / ("build-" + std::to_string(c.given.size()));
        std::vector<std::string> args = {"-S", sketch.string(), "-B", build.string(),
                                         "-DCMAKE_PREFIX_PATH=" RUNTIME_BUILD_DIR};
        args.insert(args.end(), c.given.begin(), c.given.end());
        const Finished configured = runTool(CMAKE_PATH, args);
        ASSERT_EQ(configured.status, 0) << configured.output;
        EXPECT_NE(readText(build / "CMakeCache.txt").find(c.cached), std::string::npos);
    }
}

// The package's ways of linking: the shared library by default, the static one on request, with or
// without the precompiled header; each builds a sketch that needs the library it names.
TEST_F(NewSketchInputTest, SketchBuildsAgainstTheSharedOrTheStaticRuntimeWithOrWithoutThePrecompiledHeader) {
    const fs::path sketch = temp / "linked";
    ASSERT_EQ(runTool(NEW_SKETCH_PATH, {sketch.string()}).status, 0);
    const struct {
        const char* name;
        std::vector<std::string> options;
        // What the build must show: shared is looked for among the libraries the executable needs,
        // precompiled in the compiler's command lines.
        bool shared;
        bool precompiled;
    } cases[] = {{"default", {}, true, true},
                 {"static", {"-DRUNTIME_SHARED=OFF"}, false, true},
                 {"no header", {"-DRUNTIME_PCH=OFF"}, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path build = temp / (std::string("build-") + c.name);
        std::vector<std::string> args = {"-S",
                                         sketch.string(),
                                         "-B",
                                         build.string(),
                                         "-G",
                                         CMAKE_GENERATOR_NAME,
                                         "-DCMAKE_PREFIX_PATH=" RUNTIME_BUILD_DIR,
                                         "-DCMAKE_CXX_FLAGS=" SKETCH_CXX_FLAGS,
                                         "-DCMAKE_EXE_LINKER_FLAGS=" SKETCH_LINKER_FLAGS,
                                         "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Finished configured = runTool(CMAKE_PATH, args);
        ASSERT_EQ(configured.status, 0) << configured.output;
        const Finished built = runTool(CMAKE_PATH, {"--build", build.string(), "-j", "4"});
        ASSERT_EQ(built.status, 0) << built.output;
        // readelf -d prints the dynamic section, which names each shared library the loader has to
        // find when the program starts.
        const Finished needed = runTool("readelf", {"-d", (build / "linked").string()});
        ASSERT_EQ(needed.status, 0) << needed.output;
        // Compares two truth values, so the static case fails if the shared library is still
        // listed, just as the others fail if it is absent.
        EXPECT_EQ(needed.output.find("[libruntime.so") != std::string::npos, c.shared) << needed.output;
        // Written at configure time because CMAKE_EXPORT_COMPILE_COMMANDS is on; it holds the full
        // command line for each source.
        const std::string commands = readText(build / "compile_commands.json");
        EXPECT_EQ(commands.find("-include ofRuntime.h") != std::string::npos, c.precompiled) << commands;
    }
}

TEST_F(NewSketchInputTest, NamesTheTargetAfterTheFolderAsAValidIdentifier) {
    // Pairs of folder and expected target. Dashes and spaces turn into underscores, and a leading
    // digit gets a prefix, so "3d" becomes "sketch_3d".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"with-dash and space", "with_dash_and_space"},
        {"3d", "sketch_3d"},
        {"trailing/", "trailing"},
    };
    for (const auto& [folder, target] : cases) {
        // Joining keeps the slash of "trailing/", so the script really is given a path that ends
        // in one.
        const fs::path where = temp / folder;
        const Finished made = runTool(NEW_SKETCH_PATH, {where.string()});
        ASSERT_EQ(made.status, 0) << made.output;
        const std::string cmakeLists = readText(where / "CMakeLists.txt");
        EXPECT_NE(cmakeLists.find("add_executable(" + target + " "), std::string::npos)
            << folder << cmakeLists;
        // The closing bracket right after the name shows that nothing was added to it.
        EXPECT_NE(cmakeLists.find("project(" + target + ")"), std::string::npos) << folder;
    }
    // An empty folder that already exists is fine.
    fs::create_directories(temp / "empty");
    EXPECT_EQ(runTool(NEW_SKETCH_PATH, {(temp / "empty").string()}).status, 0);
    EXPECT_TRUE(fs::is_regular_file(temp / "empty/src/ofApp.cpp"));
}

} // namespace
