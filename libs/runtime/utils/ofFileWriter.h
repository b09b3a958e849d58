#pragma once

// Files written whole or not at all, on worker threads. An encoder (PNG, or any other) puts
// its bytes into a stream; they go to a new file beside the target, which is renamed over
// the target once complete, so a file under its final name is always whole, whatever ends
// the process. Writes to one path land in the order they were asked for.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace of {
namespace priv {

// Writes the file's bytes into `out`; on failure returns false with the reason in `error`.
// A failing write into `out` needs no reason: the stream's errno is used.
using FileEncoder = std::function<bool(std::FILE* out, std::string& error)>;

// Encodes into a new file in the target's folder and renames it over `path` (through a
// symbolic link, to what it leads to). A target that exists and is not a regular file (a
// folder, a device, a FIFO) is refused before anything is opened. On failure returns false
// with the reason (the system's for a failed write: "No space left on device") in `error`,
// and leaves neither a partial file nor the target changed.
bool writeFileAtomically(const std::string& path, const FileEncoder& encode, std::string& error);

// Writes that report their failures together: the first failure is logged once, followed by
// `consequence`, and the rest are counted. A recording is one; it stops once failed() is set.
class FileWriteGroup {
public:
    explicit FileWriteGroup(std::string consequence) : consequence(std::move(consequence)) {}
    bool failed() const { return failedFlag.load(std::memory_order_acquire); }

private:
    friend class FileWriter;
    std::string consequence;
    std::atomic<bool> failedFlag{false};
};

// Hands the write to the workers, which start on the first one; waits while the queue is
// full instead of dropping it. With a group, a failure is told as the group's.
void queueFileWrite(std::string path, FileEncoder encode, std::shared_ptr<FileWriteGroup> group = nullptr);

// No write finished for this long: the wait at shutdown gives up.
constexpr std::chrono::milliseconds defaultStallLimit{15000};

// Waits until everything queued is written, then stops the workers (the next write starts
// them again) and reports what failed. Writes that make no progress for `stallLimit` are
// given up on, with one error naming every path not written; false then.
bool finishFileWrites(std::chrono::milliseconds stallLimit = defaultStallLimit);

// Logs what failed since the last call: one entry per failed write, naming the path and the
// reason, and one per failed group. On the main thread: the workers never log themselves.
void reportFileWriteErrors();

// Writes waiting in the queue or being written now.
std::size_t pendingFileWrites();

} // namespace priv
} // namespace of
