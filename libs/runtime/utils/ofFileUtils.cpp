/*
 * Finds the running executable through its /proc link, derives the data folder from the
 * executable's directory and resolves resource paths against that folder. The default folder is
 * worked out at the first use of the shared root, and ofToDataPath() reads the root anew on each
 * call, so a replaced root applies from the next call on. Path comparison is by text and path
 * elements, while canonical forms need the target to exist. Where a canonical form cannot be had,
 * the callers catch the exception and fall back to the plain path.
 */
#include "ofFileUtils.h"

#include "ofLog.h"

#include <boost/filesystem.hpp>

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace fs = boost::filesystem;

namespace {

const char* const moduleName = "ofFileUtils";
const char* const filePathModuleName = "ofFilePath";

constexpr std::size_t kExePathBufferSize = 1024;

// Empty until setWorkingDirectoryToDefault() has stored a directory. Never freed, so it can still
// be read during exit.
std::string& defaultWorkingDirectory() {
    static auto* directory = new std::string();
    return *directory;
}

// Computed once, at first use; never freed so exit handlers may still resolve paths.
std::string& dataPathRoot() {
    static auto* root = new std::string(defaultDataPath());
    return *root;
}

// Only a relative path needs the current directory as its base, so absolute paths still resolve
// after the current directory has been deleted.
fs::path baseFor(const fs::path& path) {
    return path.has_root_directory() ? fs::path("/") : fs::current_path();
}

bool endsWithSlash(const std::string& path) {
    return !path.empty() && path.back() == '/';
}

// True when path starts with the folder prefix as whole elements: "data" matches "data/a.png" but not
// "database.txt".
bool startsWithFolder(const std::string& path, const std::string& prefix) {
    // The relative data folder is empty when the current directory is the data folder itself; a
    // path such as "a.png" is then already right and must stay unprefixed.
    if (prefix.empty()) {
        return true;
    }
    if (path.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    // The comparison above succeeded, so path is at least as long as prefix, and the index is read
    // only when path is longer.
    return path.size() == prefix.size() || path[prefix.size()] == '/' || prefix.back() == '/';
}

// The canonical form, with a trailing "/" kept for directories the caller named with one.
std::string canonicalKeepingSlash(const fs::path& path, const fs::path& base, bool keepSlash) {
    // Throws when the path does not exist; callers rely on that to choose their fallback. The
    // canonical form loses a trailing "/", hence keepSlash.
    const fs::path canonical = fs::canonical(path, base);
    std::string out = canonical.string();
    if (keepSlash && fs::is_directory(canonical)) {
        out = ofFilePath::addTrailingSlash(out);
    }
    return out;
}

} // namespace

std::string of::priv::getExecutablePathLinux(const std::string& link) {
    std::vector<char> buffer(kExePathBufferSize);
    const ssize_t length = readlink(link.c_str(), buffer.data(), buffer.size());
    if (length < 0) {
        ofLogError(filePathModuleName)
            << "getCurrentExePath(): couldn't read " << link << ": " << std::strerror(errno);
        return "";
    }
    // readlink truncates silently and writes no terminator, so a full buffer means the path may not fit.
    if (static_cast<std::size_t>(length) < buffer.size()) {
        return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    std::size_t needed = 0;
    // These reads only measure the target for the log entry; the result stays empty even when a
    // larger buffer holds it. A 3000-byte target fills 2048 bytes, fits in 4096 and is reported as
    // 3001, since a completely filled buffer counts as too small. If no size up to 1 MiB fits, the
    // reported size is 0.
    for (std::size_t size = buffer.size() * 2; size <= (1u << 20); size *= 2) {
        std::vector<char> larger(size);
        const ssize_t full = readlink(link.c_str(), larger.data(), larger.size());
        if (full >= 0 && static_cast<std::size_t>(full) < larger.size()) {
            needed = static_cast<std::size_t>(full) + 1;
            break;
        }
    }
    ofLogError(filePathModuleName) << "getCurrentExePath(): path buffer too small, need size " << needed;
    return "";
}

std::string ofFilePath::getCurrentExePath() {
    return of::priv::getExecutablePathLinux("/proc/self/exe");
}

std::string ofFilePath::getCurrentExeDir() {
    // Must pass false: resolving against the data folder would need the root, whose first
    // computation is what calls this.
    return getEnclosingDirectory(getCurrentExePath(), false);
}

std::string ofFilePath::getEnclosingDirectory(const std::string& filePath, bool relativeToData) {
    const std::string path = relativeToData ? ofToDataPath(filePath, false) : filePath;
    // "/opt/app/demo" gives "/opt/app/"; a bare file name has no parent and gives an empty string.
    return addTrailingSlash(fs::path(path).parent_path().string());
}

std::string ofFilePath::join(const std::string& path1, const std::string& path2) {
    return (fs::path(path1) / fs::path(path2)).string();
}

std::string ofFilePath::addTrailingSlash(const std::string& path) {
    if (!path.empty() && path.back() != '/') {
        return path + "/";
    }
    return path;
}

std::string ofFilePath::removeTrailingSlash(const std::string& path) {
    if (!path.empty() && (path.back() == '/' || path.back() == '\\')) {
        return path.substr(0, path.size() - 1);
    }
    return path;
}

// Skips the leading elements both paths share, then adds ".." for each one left in from and
// appends what is left of to. For /a/b and /a/c/d the shared part is "/" and "a", so "b" becomes
// ".." and "c/d" follows. Symbolic links and ".." in the inputs are not resolved.
std::string ofFilePath::makeRelative(const std::string& from, const std::string& to) {
    try {
        const fs::path fromPath = fs::absolute(from, baseFor(from));
        const fs::path toPath = fs::absolute(to, baseFor(to));
        auto fromIt = fromPath.begin();
        auto toIt = toPath.begin();
        while (fromIt != fromPath.end() && toIt != toPath.end() && *fromIt == *toIt) {
            ++fromIt;
            ++toIt;
        }
        fs::path result;
        for (; fromIt != fromPath.end(); ++fromIt) {
            // A "." is not a directory level, so it must not add a "..".
            if (*fromIt != ".") {
                result /= "..";
            }
        }
        // A trailing "/" splits off as a "." element; kept, it would hide the data folder's own
        // prefix ("data/.") from ofToDataPath, which would then prefix the path a second time.
        for (; toIt != toPath.end(); ++toIt) {
            if (*toIt != ".") {
                result /= *toIt;
            }
        }
        return result.string();
    } catch (const std::exception& e) {
        ofLogWarning(filePathModuleName)
            << "makeRelative(): couldn't relate " << to << " to " << from << ": " << e.what();
        return to;
    }
}

// From "/p/a/b/c/" the three steps up reach "/p", giving "/p/data". The canonical form has no
// trailing "/" but the fallback keeps it, so ofToDataPath() strips one before comparing.
std::string of::priv::defaultDataPathFor(const std::string& exeDir) {
    const std::string dataPath = ofFilePath::join(exeDir, "../../../data/");
    try {
        return fs::canonical(dataPath, baseFor(dataPath)).string();
    } catch (const std::exception&) {
        // Usually the folder does not exist (yet); keep the uncanonical form.
        return dataPath;
    }
}

std::string defaultDataPath() {
    return of::priv::defaultDataPathFor(ofFilePath::getCurrentExeDir());
}

void ofSetDataPathRoot(const std::string& root) {
    // The string is stored as given, without checking that the folder exists.
    dataPathRoot() = root;
}

std::string ofToDataPath(const std::string& path, bool makeAbsolute) {
    const bool hadTrailingSlash = endsWithSlash(path);
    const std::string root = dataPathRoot();

    if (fs::path(path).has_root_directory()) {
        try {
            // makeAbsolute plays no part here: a path with a root directory is made canonical
            // either way, or returned unchanged if that fails.
            return canonicalKeepingSlash(path, "/", hadTrailingSlash);
        } catch (const std::exception&) {
            return path;
        }
    }

    fs::path currentDir;
    try {
        currentDir = fs::current_path();
    } catch (const std::exception& e) {
        ofLogWarning(moduleName) << "ofToDataPath(): couldn't read the current directory, keeping " << path
                                 << ": " << e.what();
        return path;
    }

    const std::string dirDataPath = ofFilePath::removeTrailingSlash(root);
    const std::string relativeDirDataPath =
        ofFilePath::removeTrailingSlash(ofFilePath::makeRelative(currentDir.string(), root));

    std::string outputPath;
    // Keeps a second resolution from adding the folder again. With current directory /p/bin and
    // root /p/data, "a.png" becomes "../data/a.png"; passed in once more, that starts with
    // "../data" and is left alone.
    if (startsWithFolder(path, dirDataPath) || startsWithFolder(path, relativeDirDataPath)) {
        outputPath = path;
    } else if (makeAbsolute) {
        outputPath = ofFilePath::join(root, path);
    } else {
        outputPath = ofFilePath::join(relativeDirDataPath, path);
    }

    if (!makeAbsolute) {
        // The relative form is returned without looking at the disk, so the file need not exist.
        return outputPath;
    }
    const fs::path absolute = fs::absolute(outputPath, currentDir);
    try {
        return canonicalKeepingSlash(absolute, currentDir, hadTrailingSlash);
    } catch (const std::exception&) {
        // Not there (yet): absolute is the best we can give.
        return absolute.string();
    }
}

void of::priv::setWorkingDirectoryToDefault() {
    try {
        const fs::path current = fs::current_path();
        // If reading the current directory throws, the assignment is never reached and the
        // previously recorded value remains.
        defaultWorkingDirectory() = fs::absolute(current, current).string();
    } catch (const std::exception& e) {
        ofLogWarning(moduleName) << "setWorkingDirectoryToDefault(): couldn't read the current directory: "
                                 << e.what();
    }
}

std::string of::priv::getDefaultWorkingDirectory() {
    return defaultWorkingDirectory();
}
