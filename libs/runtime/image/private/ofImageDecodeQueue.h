#pragma once

// Image files decoded on worker threads, so a load never holds up the frame
// loop. The caller keeps the job and looks at it from its own thread; a job
// whose caller lets go of it before it ran is skipped.

#include <atomic>
#include <memory>
#include <string>

#include "ofPixels.h"

namespace of {
namespace priv {

template <typename T> struct AsyncDecode {
    std::string path; // already resolved
    // Set, with release order, once pixels and error are final.
    std::atomic<bool> done{false};
    bool ok = false;
    ofPixels_<T> pixels;
    std::string error;
};

// Queues the decode of `path` (resolved against the data folder by the caller).
template <typename T> std::shared_ptr<AsyncDecode<T>> decodeAsync(const std::string& path);

// Waits until every queued decode has finished; for tests and shut-down.
void waitForAsyncDecodes();

} // namespace priv
} // namespace of
