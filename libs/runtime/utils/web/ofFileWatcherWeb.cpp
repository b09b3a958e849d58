// The browser has no files that change under a page: nothing is ever reported changed.
#include "ofFileWatcher.h"

#include "ofLog.h"

namespace {

const char* const moduleName = "ofFileWatcher";

} // namespace

of::priv::ofDirectoryWatcher::ofDirectoryWatcher() = default;
of::priv::ofDirectoryWatcher::~ofDirectoryWatcher() = default;

// Warns on each call, unlike watchFile(), and the false tells the caller that no watch was set up.
bool of::priv::ofDirectoryWatcher::watch(const std::string& folder, bool) {
    ofLogWarning(moduleName) << "watch(): the browser cannot watch \"" << folder << "\"";
    return false;
}

void of::priv::ofDirectoryWatcher::unwatch(const std::string&) {}

// Empty at each call, so a caller that polls for changes simply finds none.
std::vector<std::string> of::priv::ofDirectoryWatcher::takeChanges() {
    return {};
}

bool of::priv::ofDirectoryWatcher::isWatching(const std::string&) const {
    return false;
}

bool of::priv::ofDirectoryWatcher::addOne(const std::string&, bool) {
    return false;
}

// The callback is dropped without being called. The static flag keeps the warning to one for the
// whole run, however many files are asked for, and each call returns the same id, 0.
std::uint64_t of::priv::watchFile(const std::string&, std::function<void()>) {
    static bool told = false;
    if (!told) {
        told = true;
        ofLogWarning(moduleName) << "watchFile(): files do not reload in the browser";
    }
    return 0;
}

void of::priv::unwatchFile(std::uint64_t) {}
void of::priv::pollFileWatches() {}
void of::priv::setReloadLoadedFiles(bool) {}

bool of::priv::reloadLoadedFiles() {
    return false;
}

void of::priv::ofFileWatchHandle::watch(const std::vector<std::string>& paths,
                                        const std::function<void()>& changed) {
    clear();
    for (const std::string& path : paths) {
        // The returned id is not kept, since there is no watch behind it to end; ids stays empty
        // after clear().
        watchFile(path, changed);
    }
}

void of::priv::ofFileWatchHandle::clear() {
    ids.clear();
}
