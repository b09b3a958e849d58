#pragma once

// The executable's location, the working directory at start-up, and the data folder that
// relative resource paths resolve against: "data", three levels above the executable's directory.

#include <string>

class ofFilePath {
public:
    // Full path of the running executable; empty (with an error entry) when it cannot be read.
    static std::string getCurrentExePath();
    // Its directory, ending in "/".
    static std::string getCurrentExeDir();
    // Parent directory ending in "/"; with relativeToData the path is first resolved against the data folder.
    static std::string getEnclosingDirectory(const std::string& filePath, bool relativeToData = true);
    // Appends path2 to path1 with a single "/" between them.
    static std::string join(const std::string& path1, const std::string& path2);
    // Empty stays empty.
    static std::string addTrailingSlash(const std::string& path);
    // Drops one trailing "/" or backslash.
    static std::string removeTrailingSlash(const std::string& path);
    // Path of to relative to from, both taken against the current directory: /a/b, /a/c/d give ../c/d.
    static std::string makeRelative(const std::string& from, const std::string& to);
};

// The data folder next to the executable, canonical when it exists, else "<exe dir>../../../data/".
std::string defaultDataPath();

// Resolves a relative resource path against the data folder: relative to the current directory,
// or absolute (canonical when it exists) with makeAbsolute. Absolute paths only get canonical.
std::string ofToDataPath(const std::string& path, bool makeAbsolute = false);

// Replaces the data folder, which is otherwise defaultDataPath() at first use.
void ofSetDataPathRoot(const std::string& root);

namespace of {
namespace priv {

// Records the current directory as the default working directory; the process's directory is not changed.
void setWorkingDirectoryToDefault();
std::string getDefaultWorkingDirectory();

// Target of a symbolic link read into a 1024-byte buffer; empty, with an error entry giving
// the size needed, when it does not fit. getCurrentExePath reads /proc/self/exe with it.
std::string getExecutablePathLinux(const std::string& link);

// defaultDataPath() for an executable directory.
std::string defaultDataPathFor(const std::string& exeDir);

} // namespace priv
} // namespace of
