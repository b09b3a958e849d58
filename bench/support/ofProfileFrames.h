#pragma once

// Frame drivers for scripts/profile-frame. A driver runs `warmup` frames,
// then `frames` measured frames between two callgrind client requests: the
// counters are zeroed before the first measured frame and dumped after the
// last one, with "frames=N" in the dump's trigger so the script can divide
// by N. Outside valgrind the requests do nothing and the driver just runs.
//   <driver> [--frames N] [--warmup N]

#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

struct ofProfileOptions {
    int frames = 10;
    int warmup = 3;
};

inline ofProfileOptions ofParseProfileOptions(int argc, char** argv) {
    ofProfileOptions o;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0) o.frames = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--warmup") == 0) o.warmup = std::max(0, std::atoi(argv[i + 1]));
    }
    return o;
}

template <typename Frame> void ofRunProfiledFrames(const ofProfileOptions& o, Frame&& frame) {
    for (int i = 0; i < o.warmup; ++i) {
        frame();
    }
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < o.frames; ++i) {
        frame();
    }
    const std::string trigger = "frames=" + std::to_string(o.frames);
    CALLGRIND_DUMP_STATS_AT(trigger.c_str());
}
