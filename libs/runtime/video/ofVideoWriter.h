#pragma once

// Movies written frame by frame: H.264 (libx264) in MP4, MOV or Matroska (by the extension;
// MP4 otherwise), with AAC audio when audio is added. Frames are converted and encoded on a
// worker thread; addFrame waits while the worker is eight frames behind instead of dropping
// any. The file is written under a temporary name in the target's folder and renamed over the
// target by close(), so a file under its own name always plays whole. A write that fails
// (a full disk, a folder that went away) gives one error naming the file and the reason, and
// the calls after it return false.

#include <memory>
#include <string>
#include <vector>

#include "ofPixels.h"
#include "ofSoundBuffer.h"

namespace of {
namespace priv {
class MovieEncoder;
} // namespace priv
} // namespace of

class ofVideoWriter {
public:
    ofVideoWriter();
    // Closes (finishes) the movie.
    ~ofVideoWriter();
    ofVideoWriter(const ofVideoWriter&) = delete;
    ofVideoWriter& operator=(const ofVideoWriter&) = delete;

    // Before open: libx264's preset ("ultrafast" ... "veryslow"; "veryfast" by default) and
    // its constant quality (0 lossless to 51; 18 by default, close to the source). Keyframes
    // are where libx264 puts them (at scene cuts, at most 250 frames apart), and it uses as many
    // threads as it finds worth it.
    void setPreset(const std::string& preset) { encoderPreset = preset; }
    void setQuality(int crf) { quality = crf; }

    // A relative path is taken in the data folder. The size is the frames'; an odd width or
    // height loses its last column or row (the encoder's picture is even). False with one
    // error for a size or rate out of range, an encoder that cannot start or a folder that
    // cannot be written.
    bool open(const std::string& path, int width, int height, float fps);
    // RGB or RGBA pixels of the size opened; each frame lasts 1/fps.
    bool addFrame(const ofPixels& pixels);
    // Samples at the buffer's own rate and channel count, interleaved with the frames by their
    // times. The audio track starts with the first buffer; it must come before the movie's
    // first two seconds of frames are written, and its rate and channels may not change.
    bool addAudio(const ofSoundBuffer& buffer);
    // Encodes what is queued, finishes the file and gives it its name; false (with the error
    // logged) when the movie could not be written.
    bool close();
    bool isOpen() const { return encoder != nullptr; }

    // Frames added since open.
    int getNumFrames() const { return frames; }
    const std::string& getPath() const { return target; }

private:
    friend bool addVideoWriterFrame(ofVideoWriter& writer, std::vector<unsigned char>&& rgb, int width,
                                    int height);
    bool reportFailure(const char* operation);

    std::unique_ptr<of::priv::MovieEncoder> encoder;
    std::string encoderPreset = "veryfast";
    int quality = 18;
    std::string target;
    int width = 0;
    int height = 0;
    int frames = 0;
};

// A frame of tightly packed RGB rows (the vector may be longer), moved in without a copy: what
// the window's recording hands over. A vector with 64 bytes to spare is not copied at all.
bool addVideoWriterFrame(ofVideoWriter& writer, std::vector<unsigned char>&& rgb, int width, int height);
