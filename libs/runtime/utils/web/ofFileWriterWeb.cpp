// Whole-or-nothing files in the browser build: there are no worker threads, so a write
// happens when it is asked for, into a new file renamed over the target once complete.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ofFileWriter.h"
#include "ofLog.h"

namespace of {
namespace priv {

// Keeps the failures until the main loop's next report, as the desktop's workers do.
class FileWriter {
public:
    static FileWriter& instance() {
        static auto* writer = new FileWriter();
        return *writer;
    }

    void record(const std::string& path, const std::string& error,
                const std::shared_ptr<FileWriteGroup>& group) {
        const std::string text = "could not write \"" + path + "\": " + error;
        if (!group) {
            errors.push_back(text);
        } else if (!group->failedFlag.exchange(true, std::memory_order_acq_rel)) {
            errors.push_back(text + "; " + group->consequence);
        }
    }

    void report() {
        for (const std::string& error : errors) {
            ofLogError("ofFileWriter") << error;
        }
        errors.clear();
    }

private:
    std::vector<std::string> errors;
};

bool writeFileAtomically(const std::string& path, const FileEncoder& encode, std::string& error) {
    const std::string temp = path + ".part";
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) {
        error = std::strerror(errno);
        return false;
    }
    errno = 0;
    const bool encoded = encode(out, error);
    const int writeError = std::ferror(out) ? (errno != 0 ? errno : EIO) : 0;
    const bool closed = std::fclose(out) == 0;
    if (writeError != 0 || !closed) {
        error = std::strerror(writeError != 0 ? writeError : errno);
    } else if (!encoded && error.empty()) {
        error = "the encoder failed";
    }
    if (!encoded || writeError != 0 || !closed) {
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

void queueFileWrite(std::string path, FileEncoder encode, std::shared_ptr<FileWriteGroup> group) {
    std::string error;
    if (!writeFileAtomically(path, encode, error)) {
        FileWriter::instance().record(path, error, group);
    }
}

bool finishFileWrites(std::chrono::milliseconds) {
    reportFileWriteErrors();
    return true;
}

void reportFileWriteErrors() {
    FileWriter::instance().report();
}

std::size_t pendingFileWrites() {
    return 0;
}

} // namespace priv
} // namespace of
