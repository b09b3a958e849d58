/*
 * Checks the order in which an atomic file write reaches the disk. The fsync() and rename()
 * defined here note each call in a shared list and then pass it on to the real function, so the
 * files are still written. The test saves once directly and once through the queue, and expects
 * the same three events both times.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "ofFileWriter.h"

// Stands in for fsync and rename (a program of its own), to see what reaches the disk in which order.
namespace {

// Guards events, which the writer's threads may add to during a queued write.
std::mutex eventsMutex;
std::vector<std::string> events;

// On Linux /proc/self/fd/N links to whatever descriptor N has open, folders included. readlink()
// adds no closing null, so the length comes from n.
std::string pathOf(int fd) {
    char link[PATH_MAX] = {};
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
    return n > 0 ? std::string(link, std::size_t(n)) : "?";
}

void record(std::string event) {
    std::lock_guard<std::mutex> lock(eventsMutex);
    events.push_back(std::move(event));
}

} // namespace

extern "C" int fsync(int fd) {
    // RTLD_NEXT finds the definition after this one; calling fsync by name would only come back
    // here.
    static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    record("fsync " + pathOf(fd));
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
    static auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    record(std::string("rename ") + to);
    return real(from, to);
}

TEST(ofFileWriterSyncTest, FileIsSyncedBeforeTheRenameAndItsFolderAfter) {
    namespace fs = std::filesystem;
    // canonical() resolves links in the temporary path, because the paths read from /proc are
    // resolved too and are compared as text.
    const fs::path folder =
        fs::canonical(fs::temp_directory_path()) / ("ofFileWriterSyncTest-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string target = (folder / "out.bin").string();
    // Both ways in: on the calling thread and on the writer's threads.
    for (bool queued : {false, true}) {
        SCOPED_TRACE(queued ? "queued" : "direct");
        {
            std::lock_guard<std::mutex> lock(eventsMutex);
            events.clear();
        }
        const of::priv::FileEncoder encode = [](std::FILE* out, std::string&) {
            return std::fputs("whole", out) >= 0;
        };
        std::string error;
        if (queued) {
            of::priv::queueFileWrite(target, encode);
            // Waits for the queued write, so its events are all recorded before they are counted.
            ASSERT_TRUE(of::priv::finishFileWrites(std::chrono::seconds(60)));
        } else {
            ASSERT_TRUE(of::priv::writeFileAtomically(target, encode, error)) << error;
        }
        std::lock_guard<std::mutex> lock(eventsMutex);
        ASSERT_EQ(events.size(), 3u) << ::testing::PrintToString(events);
        // The temporary file, beside the target.
        EXPECT_EQ(events[0].rfind("fsync " + folder.string() + "/.out.bin.", 0), 0u) << events[0];
        EXPECT_EQ(events[1], "rename " + target);
        EXPECT_EQ(events[2], "fsync " + folder.string());
    }
    fs::remove_all(folder);
}
