#pragma once

// The executable's location, the working directory at start-up, and the data folder that
// relative resource paths resolve against: "data", three levels above the executable's directory.
// Files, folders and byte buffers: every path a sketch gives is data-folder relative, as
// ofToDataPath resolves it, unless it is absolute. Failures are log entries naming the path and
// the system's reason; nothing here throws.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

    // The last element's extension without the dot ("tar.gz" gives "gz"); "" when it has none
    // (a leading dot, as in ".profile", starts no extension).
    static std::string getFileExt(const std::string& filename);
    // The path without its extension.
    static std::string removeExt(const std::string& filename);
    // The last element without its extension: "a/b/photo.png" gives "photo".
    static std::string getBaseName(const std::string& filePath);
    // The last element: "a/b/photo.png" gives "photo.png".
    static std::string getFileName(const std::string& filePath);
    static bool isAbsolute(const std::string& path);
    // $HOME, else the password database's home of the user; "" with an error when neither says.
    static std::string getUserHomeDir();
    // Absolute and canonical where it exists; relativeToData resolves it against the data folder first.
    static std::string getAbsolutePath(const std::string& path, bool relativeToData = true);
};

// Bytes in memory, with a zero after the last one so that getData() is also a C string.
class ofBuffer {
public:
    ofBuffer() = default;
    ofBuffer(const char* data, std::size_t size) { set(data, size); }
    explicit ofBuffer(const std::string& text) { set(text); }
    // Everything the stream holds from where it stands.
    explicit ofBuffer(std::istream& stream) { set(stream); }

    void set(const char* data, std::size_t size);
    void set(const std::string& text) { bytes = text; }
    // False, with an error entry, when the stream fails before its end.
    bool set(std::istream& stream);
    void append(const char* data, std::size_t size);
    void append(const std::string& text) { bytes += text; }
    // Makes size() bytes of zero, for code that fills getData() itself.
    void allocate(std::size_t size) { bytes.assign(size, '\0'); }
    // Room for `size` bytes, so that appending up to there copies nothing again.
    void reserve(std::size_t size) { bytes.reserve(size); }
    void clear() { bytes.clear(); }

    char* getData() { return bytes.data(); }
    const char* getData() const { return bytes.data(); }
    std::size_t size() const { return bytes.size(); }
    std::string getText() const { return bytes; }
    // Writes every byte; false when the stream fails.
    bool writeTo(std::ostream& stream) const;

    // The lines, each without its ending ("\n", "\r\n" or a lone "\r"), as views into the
    // buffer: valid while the buffer is unchanged. A last line without an ending counts; an
    // ending at the very end starts no empty line, so "a\nb\n" has two lines, "" none.
    class Lines {
    public:
        class Iterator {
        public:
            using value_type = std::string_view;
            using difference_type = std::ptrdiff_t;
            using reference = std::string_view;
            using pointer = const std::string_view*;
            using iterator_category = std::forward_iterator_tag;

            Iterator(const char* at, const char* end) : at(at), end(end) { findLine(); }
            std::string_view operator*() const { return line; }
            const std::string_view* operator->() const { return &line; }
            Iterator& operator++();
            Iterator operator++(int) {
                Iterator before = *this;
                ++*this;
                return before;
            }
            bool operator==(const Iterator& other) const { return at == other.at; }
            bool operator!=(const Iterator& other) const { return at != other.at; }

        private:
            void findLine();
            const char* at;
            const char* end;
            const char* next = nullptr;
            std::string_view line;
        };
        Lines(const char* begin, const char* end) : first(begin), last(end) {}
        Iterator begin() const { return Iterator(first, last); }
        Iterator end() const { return Iterator(last, last); }

    private:
        const char* first;
        const char* last;
    };
    Lines getLines() const { return Lines(bytes.data(), bytes.data() + bytes.size()); }

private:
    std::string bytes;
};

// The whole file; empty, with an error naming the path and the reason, when it cannot be read.
// Linux makes no difference between text and binary files; the flag is kept for portable sketches.
ofBuffer ofBufferFromFile(const std::string& path, bool binary = true);
// Written whole or not at all (a new file renamed over the old one); false, with an error
// naming the path and the reason, when it fails. The folder must exist.
bool ofBufferToFile(const std::string& path, const ofBuffer& buffer, bool binary = true);

// A file or folder by its path, and a stream on the file once opened for reading or writing.
class ofFile : public std::fstream {
public:
    enum Mode { Reference, ReadOnly, WriteOnly, ReadWrite, Append };

    ofFile() = default;
    // As open(); a failure is logged and leaves a closed file that still names the path.
    explicit ofFile(const std::string& path, Mode mode = ReadOnly, bool binary = true);
    // The copy names the same path; a file open for reading is opened again for reading, any
    // other copy is a Reference (reopening for writing would truncate the file).
    ofFile(const ofFile& other);
    ofFile& operator=(const ofFile& other);
    // Written out: a defaulted one would move the stream's virtual base itself, which the
    // browser's C++ library does not allow; the stream's own move hands its state over.
    ofFile(ofFile&& other) noexcept
        : std::fstream(std::move(other)), filePath(std::move(other.filePath)), mode(other.mode),
          binaryMode(other.binaryMode) {
        other.mode = Reference;
    }
    ofFile& operator=(ofFile&& other) = default;
    ~ofFile() override = default;

    // Reference names the path without opening anything. WriteOnly truncates, Append writes at the
    // end; both make the file. ReadOnly and ReadWrite need an existing file. Writes through the
    // stream go straight to the file; writeFromBuffer() is the whole-or-absent way.
    bool open(const std::string& path, Mode mode = ReadOnly, bool binary = true);
    bool changeMode(Mode mode, bool binary = true);
    void close();
    Mode getMode() const { return mode; }

    bool exists() const;
    // The resolved path, as ofToDataPath gives it.
    const std::string& path() const { return filePath; }
    std::string getFileName() const { return ofFilePath::getFileName(filePath); }
    std::string getBaseName() const { return ofFilePath::getBaseName(filePath); }
    std::string getExtension() const { return ofFilePath::getFileExt(filePath); }
    std::string getEnclosingDirectory() const { return ofFilePath::getEnclosingDirectory(filePath, false); }
    std::string getAbsolutePath() const { return ofFilePath::getAbsolutePath(filePath, false); }
    // Bytes; 0 with an error when it is no file that can be read.
    std::uint64_t getSize() const;
    bool isFile() const;
    bool isDirectory() const;
    bool canRead() const;
    bool canWrite() const;

    // The copy is written whole or not at all. A destination that is a folder gets the file under
    // its own name. Without overwrite an existing destination is refused.
    bool copyTo(const std::string& destination, bool relativeToData = true, bool overwrite = false) const;
    // A rename, or a copy and a removal across file systems; this file then names the destination.
    bool moveTo(const std::string& destination, bool relativeToData = true, bool overwrite = false);
    // A folder only with recursive, or when it is empty.
    bool remove(bool recursive = false);

    ofBuffer readToBuffer();
    bool writeFromBuffer(const ofBuffer& buffer);

    static bool doesFileExist(const std::string& path, bool relativeToData = true);
    static bool removeFile(const std::string& path, bool relativeToData = true);
    static bool copyFromTo(const std::string& from, const std::string& to, bool relativeToData = true,
                           bool overwrite = false);
    static bool moveFromTo(const std::string& from, const std::string& to, bool relativeToData = true,
                           bool overwrite = false);

private:
    bool openStream(bool binary);

    std::string filePath;
    Mode mode = Reference;
    bool binaryMode = true;
};

// A folder and, once listed, its entries in natural order ("img2" before "img10").
class ofDirectory {
public:
    ofDirectory() = default;
    explicit ofDirectory(const std::string& path) { open(path); }

    void open(const std::string& path);
    const std::string& path() const { return directoryPath; }
    std::string getAbsolutePath() const { return ofFilePath::getAbsolutePath(directoryPath, false); }

    // Only entries with this extension (without the dot, any case) are listed; call before listDir.
    void allowExt(const std::string& extension);
    // Entries whose names start with a dot are left out unless shown.
    void setShowHidden(bool show) { showHidden = show; }
    // Reads the entries, sorted; 0 with an error naming the path and the reason when it cannot.
    std::size_t listDir();
    std::size_t listDir(const std::string& path) {
        open(path);
        return listDir();
    }
    // Natural order: digit runs compare as numbers, letters without regard to case.
    void sort();

    std::size_t size() const { return entries.size(); }
    // Out of range: an error and "".
    std::string getPath(std::size_t i) const;
    std::string getName(std::size_t i) const;
    ofFile getFile(std::size_t i, ofFile::Mode mode = ofFile::Reference, bool binary = true) const;
    std::vector<ofFile> getFiles() const;

    bool exists() const;
    bool isDirectory() const;
    // recursive makes the missing parents too.
    bool create(bool recursive = false);
    bool remove(bool recursive);

    static bool createDirectory(const std::string& path, bool relativeToData = true, bool recursive = false);
    static bool doesDirectoryExist(const std::string& path, bool relativeToData = true);
    static bool removeDirectory(const std::string& path, bool recursive, bool relativeToData = true);

private:
    std::string directoryPath;
    std::vector<std::string> extensions;
    std::vector<std::string> entries;
    bool showHidden = false;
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

// Natural order of two names: runs of digits compare by value, other characters without regard
// to ASCII case; ties fall back to the plain byte order.
bool naturalLess(const std::string& a, const std::string& b);

} // namespace priv
} // namespace of
