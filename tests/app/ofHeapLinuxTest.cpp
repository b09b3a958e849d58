#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "ofHeapLinux.h"

namespace {

// Frees 8 MiB from the top of the heap in blocks small enough to come from it
// (not from mmap); true when the end of the heap came down.
bool heapShrinksAfterFree() {
    std::vector<void*> blocks;
    blocks.reserve(128);
    for (int i = 0; i < 128; ++i) {
        blocks.push_back(std::malloc(64 << 10));
    }
    const char* top = static_cast<const char*>(sbrk(0));
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        std::free(*it);
    }
    return static_cast<const char*>(sbrk(0)) < top;
}

// In a child of its own, since the heap's settings last for the process:
// 1 when the heap shrank after keepHeapForFramesLinux() under `tunables`
// (null: none set), 0 when it kept the memory.
int shrinksInChild(const char* tunables) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (tunables) {
            setenv("GLIBC_TUNABLES", tunables, 1);
        } else {
            unsetenv("GLIBC_TUNABLES");
        }
        of::priv::keepHeapForFramesLinux();
        _exit(heapShrinksAfterFree() ? 1 : 0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(ofHeapLinux, keepsFreedHeapUnlessTheUserSetsMalloc) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator replaces the C library's heap";
#endif
    // Without the call the heap shrinks: the fixture shows the fault it guards against.
    const pid_t pid = fork();
    if (pid == 0) _exit(heapShrinksAfterFree() ? 1 : 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "glibc's default heap did not trim";

    struct Case {
        const char* tunables;
        int shrinks;
    };
    const Case cases[] = {
        {nullptr, 0},                              // kept
        {"glibc.rtld.optional_static_tls=512", 0}, // no malloc setting: kept
        {"glibc.malloc.perturb=0", 1},             // the user's heap choice wins
        {"glibc.rtld.nns=4:glibc.malloc.trim_threshold=131072", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shrinksInChild(c.tunables), c.shrinks) << (c.tunables ? c.tunables : "(no GLIBC_TUNABLES)");
    }
}
