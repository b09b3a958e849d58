#pragma once

// Files and folders watched for changes (inotify), read without blocking from the main thread:
// live sketches rebuild when a source is saved, and shaders, images and fonts reload when their
// files change.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace of {
namespace priv {

class ofDirectoryWatcher {
public:
    ofDirectoryWatcher();
    ~ofDirectoryWatcher();
    ofDirectoryWatcher(const ofDirectoryWatcher&) = delete;
    ofDirectoryWatcher& operator=(const ofDirectoryWatcher&) = delete;

    // Watches the folder, and with `recursive` the folders below it, those made later too.
    bool watch(const std::string& folder, bool recursive);
    void unwatch(const std::string& folder);
    // Paths written and closed, moved in or removed since the last call, each once, in order.
    std::vector<std::string> takeChanges();
    bool isWatching(const std::string& folder) const;

private:
    bool addOne(const std::string& folder, bool recursive);

    int fd = -1;
    struct Folder {
        std::string path;
        bool recursive = false;
    };
    std::map<int, Folder> folders;
};

// Calls `changed` on the main thread, between frames, once the file at `path` has changed
// (rewritten or replaced). Answers an id for unwatchFile, 0 when the file cannot be watched.
std::uint64_t watchFile(const std::string& path, std::function<void()> changed);
void unwatchFile(std::uint64_t id);
// The main loop calls this once per window pass; cheap when nothing is watched.
void pollFileWatches();

// The watches an object holds on its own files. The callback names the object that set it, so a
// copy or a move starts unwatched and the object's own load watches again.
class ofFileWatchHandle {
public:
    ofFileWatchHandle() = default;
    ~ofFileWatchHandle() { clear(); }
    ofFileWatchHandle(const ofFileWatchHandle&) {}
    ofFileWatchHandle& operator=(const ofFileWatchHandle&) {
        clear();
        return *this;
    }
    ofFileWatchHandle(ofFileWatchHandle&&) noexcept {}
    ofFileWatchHandle& operator=(ofFileWatchHandle&&) noexcept {
        clear();
        return *this;
    }

    // Replaces what was watched; a path that does not exist is skipped.
    void watch(const std::vector<std::string>& paths, const std::function<void()>& changed);
    void clear();
    bool watching() const { return !ids.empty(); }

private:
    std::vector<std::uint64_t> ids;
};

// In live mode files loaded from the data folder (shaders, images, fonts) reload on change.
void setReloadLoadedFiles(bool reload);
bool reloadLoadedFiles();

} // namespace priv
} // namespace of
