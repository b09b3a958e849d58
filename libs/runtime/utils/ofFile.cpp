// Buffers, files, folders and the path helpers they need (ofFileUtils.h).

#include "ofFileUtils.h"
#include "ofFileWriter.h"
#include "ofLog.h"

#include <filesystem>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sstream>
#include <unistd.h>

// The standard library's, which the browser build has too.
namespace fs = std::filesystem;

namespace {

const char* const moduleName = "ofFile";
const char* const bufferModuleName = "ofBuffer";
const char* const directoryModuleName = "ofDirectory";
const char* const filePathModuleName = "ofFilePath";

// With relativeToData false the path goes through untouched, so a relative one is then taken by
// the file calls from the process's working directory, not the data folder.
std::string resolve(const std::string& path, bool relativeToData) {
    return relativeToData ? ofToDataPath(path, true) : path;
}

// A path whose last element is empty ("a/b/") names the folder "a/b".
fs::path withoutTrailingSlash(const std::string& path) {
    std::string p = path;
    // Stopping at one character keeps the root: "/" and "//" both end as "/". The size test also
    // keeps back() off an empty string.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return fs::path(p);
}

// Reads the file at an already resolved path into memory. bytes is assigned as the last step, so
// after a failure it still holds what it held before and error holds the reason.
bool readWhole(const std::string& path, std::string& bytes, std::string& error) {
    std::error_code ec;
    // On Linux a folder can be opened for reading and fails at the first read, so it is tested for
    // beforehand to give a plain reason.
    if (fs::is_directory(path, ec)) {
        error = "it is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) {
        error = std::strerror(errno);
        return false;
    }
    // For an empty file the insertion above sets failbit on out, yet str() still gives an empty
    // string, so an empty file counts as a successful read.
    bytes = out.str();
    return true;
}

// Hands the file handling to writeFileAtomically() and supplies the step that fills the file. data
// is borrowed, not copied, so it must stay valid until this returns.
bool writeWhole(const std::string& path, const char* data, std::size_t size, std::string& error) {
    return of::priv::writeFileAtomically(
        path,
        [data, size](std::FILE* out, std::string&) {
            // A short write returns false, which is how the callback reports failure. Size 0 is
            // answered before fwrite, so a null data pointer is never passed on for an empty file.
            return size == 0 || std::fwrite(data, 1, size, out) == size;
        },
        error);
}

std::string lowerAscii(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// ---------------------------------------------------------------------------------------- paths

std::string ofFilePath::getFileName(const std::string& filePath) {
    return withoutTrailingSlash(filePath).filename().string() == "."
               ? std::string()
               : withoutTrailingSlash(filePath).filename().string();
}

std::string ofFilePath::getFileExt(const std::string& filename) {
    const std::string name = getFileName(filename);
    const std::size_t dot = name.find_last_of('.');
    // A dot at index 0 marks a hidden file, not an extension: ".bashrc" gives "", while
    // "photo.tar.gz" gives "gz". A name ending in a dot gives "" too.
    if (dot == std::string::npos || dot == 0) return "";
    return name.substr(dot + 1);
}

std::string ofFilePath::removeExt(const std::string& filename) {
    const std::string ext = getFileExt(filename);
    // Without an extension the path is returned exactly as given, trailing slashes included.
    if (ext.empty()) return filename;
    std::string path = filename;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // Cuts the extension and its dot. "dir/photo.png" has 13 characters, so 13 - 3 - 1 = 9 are
    // kept: "dir/photo". The slashes had to go first, because getFileExt() ignores them and the
    // count runs from the end.
    return path.substr(0, path.size() - ext.size() - 1);
}

// One extension is taken off, not all of them: "a/photo.tar.gz" gives "photo.tar".
std::string ofFilePath::getBaseName(const std::string& filePath) {
    return removeExt(getFileName(filePath));
}

bool ofFilePath::isAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

std::string ofFilePath::getUserHomeDir() {
    // A HOME that is set but empty counts as unset and falls through to the password database.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    ofLogError(filePathModuleName) << "getUserHomeDir(): neither HOME nor the password database names a home";
    return "";
}

std::string ofFilePath::getAbsolutePath(const std::string& path, bool relativeToData) {
    if (relativeToData) return ofToDataPath(path, true);
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    // canonical() resolves links and dot elements but needs the path to exist. It also overwrites
    // ec, so the choice below rests on its result alone: a path that doesn't exist yet comes back
    // absolute but not normalised.
    const fs::path canonical = fs::canonical(absolute, ec);
    return ec ? absolute.string() : canonical.string();
}

// Orders names as a person would: runs of digits compare by value, everything else byte by byte
// without regard to ASCII case. It must stay a strict ordering, since ofDirectory::sort() hands it
// to std::sort, which is undefined otherwise.
bool of::priv::naturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t ei = i;
            std::size_t ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            // Leading zeros say nothing of the value, so any length of number compares.
            std::size_t si = i;
            std::size_t sj = j;
            // Stopping one short of the run's end leaves a last digit, so "000" is compared as "0"
            // rather than as nothing.
            while (si + 1 < ei && a[si] == '0')
                ++si;
            while (sj + 1 < ej && b[sj] == '0')
                ++sj;
            // Without leading zeros the longer run is the larger number, so nothing is converted
            // and nothing can overflow. For "img9" and "img10" the lengths are 1 and 2, which puts
            // "img9" first.
            if (ei - si != ej - sj) return ei - si < ej - sj;
            // Runs of equal length order by value when compared as text: "12" before "15".
            const int c = a.compare(si, ei - si, b, sj, ej - sj);
            if (c != 0) return c < 0;
            // Equal values move both positions past their whole runs, which may differ in length:
            // "007" and "7" advance by 3 and by 1.
            i = ei;
            j = ej;
            continue;
        }
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[j]));
        if (ca != cb) return ca < cb;
        ++i;
        ++j;
    }
    // When one name has run out and the other has not, the one that ended comes first: "img"
    // before "img2".
    if ((i < a.size()) != (j < b.size())) return j < b.size();
    // Names that differ just in case or leading zeros reach this point. The plain comparison gives
    // them a fixed order, "a007" before "a7", and returns false for identical names.
    return a < b;
}

// --------------------------------------------------------------------------------------- buffer

void ofBuffer::set(const char* data, std::size_t size) {
    if (!data && size > 0) {
        ofLogError(bufferModuleName) << "set(): null data of size " << size << ", the buffer is cleared";
        bytes.clear();
        return;
    }
    // Null with size 0 is a valid way to empty the buffer; the literal stands in because a null
    // pointer must not reach assign().
    bytes.assign(data ? data : "", size);
}

bool ofBuffer::set(std::istream& stream) {
    std::ostringstream out;
    // With nothing left to read the insertion is skipped and out stays empty, so an exhausted
    // stream gives an empty buffer and true.
    if (stream.peek() != std::char_traits<char>::eof()) out << stream.rdbuf();
    if (stream.bad()) {
        ofLogError(bufferModuleName) << "set(): the stream failed while reading";
        bytes.clear();
        return false;
    }
    bytes = out.str();
    return true;
}

// Unlike set(), null data with a size above 0 leaves the present contents alone.
void ofBuffer::append(const char* data, std::size_t size) {
    if (!data && size > 0) {
        ofLogError(bufferModuleName) << "append(): null data of size " << size << ", nothing appended";
        return;
    }
    bytes.append(data ? data : "", size);
}

bool ofBuffer::writeTo(std::ostream& stream) const {
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The result is the stream's state, so a stream that had failed before the call gives false as
    // well.
    return static_cast<bool>(stream);
}

// Works out line and next from at. line excludes the line break and is a view into the memory
// between at and end, so it is valid just as long as that memory is unchanged. In "a\r\nb" with at
// on 'a', line is "a" and next lands on 'b', three characters on.
void ofBuffer::Lines::Iterator::findLine() {
    // Text that ends in a line break leaves at on end after its last line, so no extra empty line
    // follows; two breaks in a row do give an empty line between them.
    if (at == end) {
        line = std::string_view();
        next = end;
        return;
    }
    const char* stop = at;
    while (stop != end && *stop != '\n' && *stop != '\r')
        ++stop;
    line = std::string_view(at, static_cast<std::size_t>(stop - at));
    next = stop;
    if (next != end) {
        // Steps over the '\r' of a "\r\n" pair so that the step below passes the '\n': the pair
        // ends one line, and a lone '\r' or '\n' ends one too.
        if (*next == '\r' && next + 1 != end && next[1] == '\n') ++next;
        ++next;
    }
}

ofBuffer::Lines::Iterator& ofBuffer::Lines::Iterator::operator++() {
    // At the end next equals end, so further increments stay there instead of running past the
    // text.
    at = next;
    findLine();
    return *this;
}

ofBuffer ofBufferFromFile(const std::string& path, bool) {
    const std::string resolved = ofToDataPath(path, true);
    std::string bytes;
    std::string error;
    if (!readWhole(resolved, bytes, error)) {
        ofLogError(bufferModuleName) << "ofBufferFromFile(): couldn't read \"" << resolved << "\": " << error;
        // A failed read and an empty file both give an empty buffer; the log entry is what tells
        // them apart.
        return ofBuffer();
    }
    return ofBuffer(bytes);
}

bool ofBufferToFile(const std::string& path, const ofBuffer& buffer, bool) {
    const std::string resolved = ofToDataPath(path, true);
    std::string error;
    if (!writeWhole(resolved, buffer.getData(), buffer.size(), error)) {
        ofLogError(bufferModuleName) << "ofBufferToFile(): couldn't write \"" << resolved << "\": " << error;
        return false;
    }
    return true;
}

// ----------------------------------------------------------------------------------------- file

ofFile::ofFile(const std::string& path, Mode mode, bool binary) {
    // A constructor can't return open()'s result. After a failure the stream is not open and the
    // mode is Reference.
    open(path, mode, binary);
}

// Streams can't be copied, so the bases start fresh and the assignment opens a stream of its own.
// basic_ios is named because a virtual base is initialised by the most derived class.
ofFile::ofFile(const ofFile& other) : std::basic_ios<char>(), std::fstream() {
    *this = other;
}

ofFile& ofFile::operator=(const ofFile& other) {
    // Assigning a file to itself would otherwise close its stream and turn a writing mode into
    // Reference.
    if (this == &other) return *this;
    close();
    filePath = other.filePath;
    binaryMode = other.binaryMode;
    // Writing modes become Reference in the copy: reopening WriteOnly would truncate the file, and
    // two streams would write to it. A ReadOnly copy gets its own stream, which starts at the
    // beginning of the file, not at the other's position.
    mode = other.mode == ReadOnly ? ReadOnly : Reference;
    if (mode == ReadOnly) openStream(binaryMode);
    return *this;
}

bool ofFile::open(const std::string& path, Mode newMode, bool binary) {
    close();
    filePath = ofToDataPath(path, true);
    // openStream() reads the mode and path from the members, so both must be set before it is
    // called.
    mode = newMode;
    binaryMode = binary;
    return openStream(binary);
}

bool ofFile::changeMode(Mode newMode, bool binary) {
    // Asking for the current mode changes nothing, so the stream keeps its position. A failed open
    // sets the mode to Reference, so a later request for the wanted mode tries again.
    if (newMode == mode && binary == binaryMode) return true;
    std::fstream::close();
    mode = newMode;
    binaryMode = binary;
    return openStream(binary);
}

// Opens filePath in the current mode. Reference needs no stream and succeeds at once, without
// checking that the path exists. Any failure falls back to Reference.
bool ofFile::openStream(bool binary) {
    if (mode == Reference) return true;
    std::ios::openmode flags = binary ? std::ios::binary : std::ios::openmode();
    switch (mode) {
    case ReadOnly:
        flags |= std::ios::in;
        break;
    case WriteOnly:
        flags |= std::ios::out | std::ios::trunc;
        break;
    case ReadWrite:
        // in with out neither creates nor truncates, so ReadWrite fails on a missing file.
        // WriteOnly and Append create one.
        flags |= std::ios::in | std::ios::out;
        break;
    case Append:
        flags |= std::ios::out | std::ios::app;
        break;
    case Reference:
        break;
    }
    std::error_code ec;
    if (fs::is_directory(filePath, ec)) {
        ofLogError(moduleName) << "open(): couldn't open \"" << filePath << "\": it is a folder";
        mode = Reference;
        return false;
    }
    // The library may fail without setting errno; clearing it keeps an older error from being
    // logged as the reason.
    errno = 0;
    std::fstream::open(filePath, flags);
    if (!is_open()) {
        ofLogError(moduleName) << "open(): couldn't open \"" << filePath
                               << "\": " << (errno ? std::strerror(errno) : "unknown reason");
        mode = Reference;
        return false;
    }
    return true;
}

void ofFile::close() {
    // Closing a stream that is not open sets failbit, hence the test. The clear() below then drops
    // eof and error flags left by earlier reads. Path and mode are kept.
    if (is_open()) std::fstream::close();
    clear();
}

// True for a folder as well as a file; a link counts if what it points to exists.
bool ofFile::exists() const {
    std::error_code ec;
    return !filePath.empty() && fs::exists(filePath, ec);
}

std::uint64_t ofFile::getSize() const {
    std::error_code ec;
    // The size is asked of the file system by path, so bytes still waiting in this object's stream
    // buffer are not counted.
    const auto size = fs::file_size(filePath, ec);
    if (ec) {
        ofLogError(moduleName) << "getSize(): couldn't read the size of \"" << filePath
                               << "\": " << ec.message();
        return 0;
    }
    return size;
}

bool ofFile::isFile() const {
    std::error_code ec;
    return fs::is_regular_file(filePath, ec);
}

bool ofFile::isDirectory() const {
    std::error_code ec;
    return fs::is_directory(filePath, ec);
}

bool ofFile::canRead() const {
    return !filePath.empty() && access(filePath.c_str(), R_OK) == 0;
}

// False for a file that doesn't exist yet, even where its folder would allow creating it.
bool ofFile::canWrite() const {
    return !filePath.empty() && access(filePath.c_str(), W_OK) == 0;
}

namespace {
// Where a copy or move to `destination` lands: inside it when it is a folder.
std::string landingPath(const std::string& source, const std::string& destination) {
    std::error_code ec;
    if (fs::is_directory(destination, ec)) {
        // Copying "/a/pic.png" to an existing folder "/b/" lands at "/b/pic.png". If "/b" is no
        // folder, the destination is taken as the full name of the new file.
        return (withoutTrailingSlash(destination) / withoutTrailingSlash(source).filename()).string();
    }
    return destination;
}

bool samePath(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Compares what the paths lead to, not their spelling, so links to the same file count as the
    // same. If either can't be looked up the answer is false.
    return fs::equivalent(a, b, ec);
}
} // namespace

bool ofFile::copyTo(const std::string& destination, bool relativeToData, bool overwrite) const {
    const std::string target = landingPath(filePath, resolve(destination, relativeToData));
    if (!isFile()) {
        ofLogError(moduleName) << "copyTo(): \"" << filePath << "\" is no file to copy"
                               << (exists() ? "" : ": No such file or directory");
        return false;
    }
    // Tested on the landing path, so copying "/a/pic.png" into "/a" is caught here too, and before
    // the overwrite test, which would give a less exact reason.
    if (samePath(filePath, target)) {
        ofLogError(moduleName) << "copyTo(): \"" << target << "\" is the file itself";
        return false;
    }
    std::error_code ec;
    if (!overwrite && fs::exists(target, ec)) {
        ofLogError(moduleName) << "copyTo(): \"" << target << "\" exists and overwrite is off";
        return false;
    }
    std::string bytes;
    std::string error;
    if (!readWhole(filePath, bytes, error)) {
        ofLogError(moduleName) << "copyTo(): couldn't read \"" << filePath << "\": " << error;
        return false;
    }
    if (!writeWhole(target, bytes.data(), bytes.size(), error)) {
        ofLogError(moduleName) << "copyTo(): couldn't write \"" << target << "\": " << error;
        return false;
    }
    return true;
}

bool ofFile::moveTo(const std::string& destination, bool relativeToData, bool overwrite) {
    const std::string target = landingPath(filePath, resolve(destination, relativeToData));
    if (!exists()) {
        ofLogError(moduleName) << "moveTo(): couldn't move \"" << filePath << "\": No such file or directory";
        return false;
    }
    // Moving a file onto itself is a success with nothing to do; filePath keeps its old spelling.
    if (samePath(filePath, target)) return true;
    std::error_code ec;
    if (fs::exists(target, ec)) {
        if (!overwrite) {
            ofLogError(moduleName) << "moveTo(): \"" << target << "\" exists and overwrite is off";
            return false;
        }
    }
    const bool wasOpen = is_open();
    const Mode oldMode = mode;
    std::fstream::close();
    // rename() replaces an existing target file by itself, so the target is not removed
    // beforehand.
    fs::rename(filePath, target, ec);
    if (ec == std::errc::cross_device_link && isFile()) {
        // Another file system: copy whole, then remove the original.
        if (!copyTo(target, false, true)) return false;
        // Overwrites the cross-device error in ec, so the check below now reports whether the
        // original could be removed.
        fs::remove(filePath, ec);
    }
    if (ec) {
        ofLogError(moduleName) << "moveTo(): couldn't move \"" << filePath << "\" to \"" << target
                               << "\": " << ec.message();
        if (wasOpen) openStream(binaryMode);
        return false;
    }
    filePath = target;
    // Reopened without truncating what was just moved.
    mode = oldMode == WriteOnly ? Append : oldMode;
    if (wasOpen) openStream(binaryMode);
    return true;
}

bool ofFile::remove(bool recursive) {
    std::error_code ec;
    // symlink_status() looks at the link itself, so a link whose target is gone can still be
    // removed.
    if (!fs::exists(fs::symlink_status(filePath, ec))) {
        ofLogError(moduleName) << "remove(): couldn't remove \"" << filePath
                               << "\": No such file or directory";
        return false;
    }
    close();
    // The path is kept but no longer has a file to stream from, so the mode falls back to
    // Reference.
    mode = Reference;
    if (recursive) {
        fs::remove_all(filePath, ec);
    } else {
        // Without recursive a folder is removed if it is empty; otherwise ec is set and the folder
        // stays.
        fs::remove(filePath, ec);
    }
    if (ec) {
        ofLogError(moduleName) << "remove(): couldn't remove \"" << filePath << "\": " << ec.message();
        return false;
    }
    return true;
}

// Reads the whole file afresh by path, so it works in any mode, Reference included, and leaves the
// stream's position alone.
ofBuffer ofFile::readToBuffer() {
    std::string bytes;
    std::string error;
    if (filePath.empty() || !readWhole(filePath, bytes, error)) {
        ofLogError(moduleName) << "readToBuffer(): couldn't read \"" << filePath
                               << "\": " << (filePath.empty() ? "no path" : error);
        return ofBuffer();
    }
    return ofBuffer(bytes);
}

bool ofFile::writeFromBuffer(const ofBuffer& buffer) {
    if (filePath.empty()) {
        ofLogError(moduleName) << "writeFromBuffer(): the file names no path";
        return false;
    }
    // The stream would write beside the new file; it is reopened on the whole file afterwards.
    const bool wasOpen = is_open();
    std::fstream::close();
    std::string error;
    const bool written = writeWhole(filePath, buffer.getData(), buffer.size(), error);
    if (!written) {
        ofLogError(moduleName) << "writeFromBuffer(): couldn't write \"" << filePath << "\": " << error;
    }
    if (wasOpen) {
        // WriteOnly would truncate what was just written, so the stream comes back in Append and
        // later output follows the new contents.
        if (mode == WriteOnly) mode = Append;
        openStream(binaryMode);
    }
    return written;
}

bool ofFile::doesFileExist(const std::string& path, bool relativeToData) {
    std::error_code ec;
    return !path.empty() && fs::exists(resolve(path, relativeToData), ec);
}

bool ofFile::removeFile(const std::string& path, bool relativeToData) {
    ofFile file;
    // The path is set directly because open() would pass it through ofToDataPath() even when
    // relativeToData is false, and would open a stream that isn't needed.
    file.filePath = resolve(path, relativeToData);
    return file.remove(false);
}

bool ofFile::copyFromTo(const std::string& from, const std::string& to, bool relativeToData, bool overwrite) {
    ofFile file;
    file.filePath = resolve(from, relativeToData);
    return file.copyTo(to, relativeToData, overwrite);
}

bool ofFile::moveFromTo(const std::string& from, const std::string& to, bool relativeToData, bool overwrite) {
    ofFile file;
    file.filePath = resolve(from, relativeToData);
    return file.moveTo(to, relativeToData, overwrite);
}

// ------------------------------------------------------------------------------------ directory

void ofDirectory::open(const std::string& path) {
    directoryPath = ofToDataPath(path, true);
    entries.clear();
}

void ofDirectory::allowExt(const std::string& extension) {
    std::string ext = extension;
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    if (ext.empty()) {
        ofLogWarning(directoryModuleName) << "allowExt(): an empty extension allows nothing";
        return;
    }
    // Stored without the dot and in lower case, the form listDir() compares: ".PNG" becomes "png".
    // Calls add up, and an entry passes if it matches one of them.
    extensions.push_back(lowerAscii(ext));
}

std::size_t ofDirectory::listDir() {
    entries.clear();
    std::error_code ec;
    const fs::path folder = withoutTrailingSlash(directoryPath);
    if (!fs::is_directory(folder, ec)) {
        ofLogError(directoryModuleName)
            << "listDir(): couldn't list \"" << directoryPath
            << "\": " << (fs::exists(folder, ec) ? "Not a directory" : "No such file or directory");
        return 0;
    }
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!showHidden && !name.empty() && name[0] == '.') continue;
        // The filter applies to subfolders too, so one without a matching extension is left out.
        // With no extensions given, everything not hidden is listed.
        if (!extensions.empty()) {
            const std::string ext = lowerAscii(ofFilePath::getFileExt(name));
            if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
        }
        entries.push_back(name);
    }
    if (ec) {
        ofLogError(directoryModuleName)
            << "listDir(): couldn't list \"" << directoryPath << "\": " << ec.message();
        // An error halfway drops the names already read, so a partial listing is never returned.
        entries.clear();
        return 0;
    }
    // The system's order is the order of its tables; a listing is always read sorted.
    sort();
    return entries.size();
}

void ofDirectory::sort() {
    // Puts "img2" before "img10". Indices for getName(), getPath() and getFile() refer to this
    // order.
    std::sort(entries.begin(), entries.end(), of::priv::naturalLess);
}

std::string ofDirectory::getName(std::size_t i) const {
    if (i >= entries.size()) {
        ofLogError(directoryModuleName) << "getName(): index " << i << " is beyond the " << entries.size()
                                        << " entries of \"" << directoryPath << "\"";
        return "";
    }
    return entries[i];
}

std::string ofDirectory::getPath(std::size_t i) const {
    if (i >= entries.size()) {
        ofLogError(directoryModuleName) << "getPath(): index " << i << " is beyond the " << entries.size()
                                        << " entries of \"" << directoryPath << "\"";
        return "";
    }
    return (withoutTrailingSlash(directoryPath) / entries[i]).string();
}

ofFile ofDirectory::getFile(std::size_t i, ofFile::Mode mode, bool binary) const {
    const std::string p = getPath(i);
    // getPath() has already logged the bad index; an empty ofFile is returned rather than opening
    // an empty path.
    if (p.empty()) return ofFile();
    // The entry's path is already resolved; ofToDataPath leaves it as it is.
    return ofFile(p, mode, binary);
}

std::vector<ofFile> ofDirectory::getFiles() const {
    std::vector<ofFile> files;
    // Reserving keeps the vector from relocating files already in it; copying a ReadOnly ofFile
    // opens its stream again.
    files.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        files.push_back(getFile(i));
    return files;
}

bool ofDirectory::exists() const {
    std::error_code ec;
    return !directoryPath.empty() && fs::exists(withoutTrailingSlash(directoryPath), ec);
}

bool ofDirectory::isDirectory() const {
    std::error_code ec;
    return fs::is_directory(withoutTrailingSlash(directoryPath), ec);
}

bool ofDirectory::create(bool recursive) {
    // open() has already resolved directoryPath, hence false for relativeToData.
    return createDirectory(directoryPath, false, recursive);
}

bool ofDirectory::remove(bool recursive) {
    // Mind the order: removeDirectory() takes recursive before relativeToData, the reverse of
    // createDirectory(). Both are bool, so the compiler won't notice a swap.
    return removeDirectory(directoryPath, recursive, false);
}

bool ofDirectory::createDirectory(const std::string& path, bool relativeToData, bool recursive) {
    const fs::path folder = withoutTrailingSlash(resolve(path, relativeToData));
    std::error_code ec;
    // A folder that is already there counts as success, so callers can ask for it without testing
    // first.
    if (fs::is_directory(folder, ec)) return true;
    if (recursive) {
        fs::create_directories(folder, ec);
    } else {
        // Makes just the last element; the parent must exist, or ec is set.
        fs::create_directory(folder, ec);
    }
    if (ec) {
        ofLogError(directoryModuleName)
            << "createDirectory(): couldn't create \"" << folder.string() << "\": " << ec.message();
        return false;
    }
    return true;
}

bool ofDirectory::doesDirectoryExist(const std::string& path, bool relativeToData) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(withoutTrailingSlash(resolve(path, relativeToData)), ec);
}

bool ofDirectory::removeDirectory(const std::string& path, bool recursive, bool relativeToData) {
    const fs::path folder = withoutTrailingSlash(resolve(path, relativeToData));
    std::error_code ec;
    // Refuses a plain file, which the remove calls below would otherwise delete.
    if (!fs::is_directory(folder, ec)) {
        ofLogError(directoryModuleName)
            << "removeDirectory(): couldn't remove \"" << folder.string()
            << "\": " << (fs::exists(folder, ec) ? "Not a directory" : "No such file or directory");
        return false;
    }
    if (recursive) {
        fs::remove_all(folder, ec);
    } else {
        // Fails on a folder that still has entries, so contents are deleted only when recursive is
        // asked for.
        fs::remove(folder, ec);
    }
    if (ec) {
        ofLogError(directoryModuleName)
            << "removeDirectory(): couldn't remove \"" << folder.string() << "\": " << ec.message();
        return false;
    }
    return true;
}
