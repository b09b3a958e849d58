/*
 * Turns inotify events on folders into callbacks for single files. watchFile() makes sure the
 * file's parent folder is watched and stores the callback under an id; pollFileWatches() drains
 * the queued events through takeChanges() and runs the callbacks registered for changed paths that
 * still exist. Paths are matched as plain text, so they have to be in the form normalised() gives.
 * The watcher, the callbacks and the reload flag sit in one process-wide FileWatches without a
 * lock, so these calls belong on one thread.
 */
#include "ofFileWatcher.h"

#include <errno.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "ofLog.h"

namespace fs = std::filesystem;

namespace {

const char* const moduleName = "ofFileWatcher";

// Writes closed, renames over (how most editors save), removals, and new folders to follow.
constexpr std::uint32_t watchedEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_CREATE | IN_DELETE_SELF;

// Works on the text alone: "/a/b/../c.png" becomes "/a/c.png", while symbolic links stay
// unresolved. The file need not exist.
std::string normalised(const std::string& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) {
        absolute = path;
    }
    return absolute.lexically_normal().string();
}

} // namespace

of::priv::ofDirectoryWatcher::ofDirectoryWatcher() = default;

// Closing the descriptor also drops the kernel's watches on it, so none is removed singly.
of::priv::ofDirectoryWatcher::~ofDirectoryWatcher() {
    if (fd >= 0) {
        ::close(fd);
    }
}

bool of::priv::ofDirectoryWatcher::watch(const std::string& folder, bool recursive) {
    if (fd < 0) {
        // Opened at the first watch. takeChanges() reads until nothing is left and would hang
        // there without IN_NONBLOCK.
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0) {
            ofLogError(moduleName) << "watch(): couldn't start watching files: " << std::strerror(errno);
            return false;
        }
    }
    const std::string path = normalised(folder);
    // inotify would accept a plain file too, but its events carry no name and takeChanges() drops
    // those.
    if (!fs::is_directory(path)) {
        ofLogError(moduleName) << "watch(): \"" << folder << "\" is not a folder, not watched";
        return false;
    }
    return addOne(path, recursive);
}

// Needs an open fd and a normalised folder. The result speaks for this folder only: a subfolder
// that fails is logged and the rest go on.
bool of::priv::ofDirectoryWatcher::addOne(const std::string& folder, bool recursive) {
    const int wd = inotify_add_watch(fd, folder.c_str(), watchedEvents);
    if (wd < 0) {
        ofLogError(moduleName) << "watch(): couldn't watch \"" << folder << "\": " << std::strerror(errno);
        return false;
    }
    // inotify answers the same descriptor for a folder it already watches, so adding it again
    // replaces the entry.
    folders[wd] = Folder{folder, recursive};
    if (recursive) {
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            if (it->is_directory(error) && !isWatching(it->path().string())) {
                addOne(it->path().string(), true);
            }
        }
    }
    return true;
}

void of::priv::ofDirectoryWatcher::unwatch(const std::string& folder) {
    const std::string path = normalised(folder);
    for (auto it = folders.begin(); it != folders.end();) {
        if (it->second.path == path) {
            inotify_rm_watch(fd, it->first);
            it = folders.erase(it);
        } else {
            ++it;
        }
    }
}

bool of::priv::ofDirectoryWatcher::isWatching(const std::string& folder) const {
    const std::string path = normalised(folder);
    return std::any_of(folders.begin(), folders.end(),
                       [&](const auto& entry) { return entry.second.path == path; });
}

std::vector<std::string> of::priv::ofDirectoryWatcher::takeChanges() {
    std::vector<std::string> changes;
    if (fd < 0) {
        return changes;
    }
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got <= 0) {
            break;
        }
        // Events vary in length: a header, then len bytes of zero-padded name. Stepping by both
        // lands on the next header.
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const auto folder = folders.find(event->wd);
            // Events can still be queued for a folder that unwatch() has erased.
            if (folder == folders.end()) {
                continue;
            }
            // The kernel has dropped the watch by itself here, so only the entry goes. The
            // IN_IGNORED that follows IN_DELETE_SELF then finds no folder and is skipped above.
            if (event->mask & (IN_DELETE_SELF | IN_IGNORED)) {
                folders.erase(folder);
                continue;
            }
            if (event->len == 0) {
                continue;
            }
            const std::string path = folder->second.path + "/" + event->name;
            if (event->mask & IN_ISDIR) {
                if ((event->mask & IN_CREATE) && folder->second.recursive) {
                    addOne(path, true);
                }
                continue;
            }
            // A file is created empty and then written: its close tells.
            if (event->mask & IN_CREATE) {
                continue;
            }
            // A file saved twice between two calls is reported once, at its first place.
            if (std::find(changes.begin(), changes.end(), path) == changes.end()) {
                changes.push_back(path);
            }
        }
    }
    return changes;
}

namespace {

struct WatchedFile {
    std::string path;
    std::function<void()> changed;
};

struct FileWatches {
    of::priv::ofDirectoryWatcher watcher;
    std::map<std::uint64_t, WatchedFile> files;
    std::uint64_t nextId = 1;
    bool reloadLoaded = false;
};

// Never freed: an image or shader may stop watching during static destruction.
FileWatches& fileWatches() {
    static FileWatches* watches = new FileWatches();
    return *watches;
}

// True while files has entries, so that an idle poll costs one test.
bool anyWatched = false;

} // namespace

std::uint64_t of::priv::watchFile(const std::string& path, std::function<void()> changed) {
    FileWatches& watches = fileWatches();
    const std::string file = normalised(path);
    // The folder is watched, not the file: a save that renames a new file over the old one would
    // leave a watch on the old one.
    const std::string folder = fs::path(file).parent_path().string();
    if (!watches.watcher.isWatching(folder) && !watches.watcher.watch(folder, false)) {
        return 0;
    }
    // Ids start at 1, which leaves 0 to mean failure.
    const std::uint64_t id = watches.nextId++;
    watches.files[id] = WatchedFile{file, std::move(changed)};
    anyWatched = true;
    return id;
}

void of::priv::unwatchFile(std::uint64_t id) {
    if (id == 0) {
        return;
    }
    FileWatches& watches = fileWatches();
    // The folder stays watched, so a later watchFile() in it finds it ready.
    watches.files.erase(id);
    anyWatched = !watches.files.empty();
}

void of::priv::pollFileWatches() {
    if (!anyWatched) {
        return;
    }
    FileWatches& watches = fileWatches();
    for (const std::string& path : watches.watcher.takeChanges()) {
        // A callback may watch or unwatch files: the ids are taken first.
        std::vector<std::uint64_t> ids;
        for (const auto& [id, file] : watches.files) {
            if (file.path == path) {
                ids.push_back(id);
            }
        }
        for (const std::uint64_t id : ids) {
            // Looked up again because an earlier callback may have dropped it: if id 3's callback
            // unwatches id 4, only 3 runs. A removed file calls nobody until it is back.
            const auto it = watches.files.find(id);
            if (it == watches.files.end() || !fs::exists(path)) {
                continue;
            }
            // Copied: the callback may unwatch its own file.
            const std::function<void()> changed = it->second.changed;
            changed();
        }
    }
}

void of::priv::setReloadLoadedFiles(bool reload) {
    fileWatches().reloadLoaded = reload;
}

bool of::priv::reloadLoadedFiles() {
    return fileWatches().reloadLoaded;
}

// A path listed twice gets two ids, and its callback runs twice per change.
void of::priv::ofFileWatchHandle::watch(const std::vector<std::string>& paths,
                                        const std::function<void()>& changed) {
    clear();
    for (const std::string& path : paths) {
        std::error_code error;
        if (!path.empty() && fs::is_regular_file(path, error)) {
            if (const std::uint64_t id = watchFile(path, changed)) {
                ids.push_back(id);
            }
        }
    }
}

void of::priv::ofFileWatchHandle::clear() {
    for (const std::uint64_t id : ids) {
        unwatchFile(id);
    }
    ids.clear();
}
