#pragma once

// Saving what a window shows, as PNG files: single frames, and image sequences recorded
// with a fixed time step. Pixels are read back on the drawing thread; encoding and writing
// happen on worker threads, and everything asked for is on disk before the runtime shuts
// down (Escape, closing the window, a signal, or the end of main). No key is bound to any
// of this: an application calls these functions when it wants to.

#include <string>

// Writes the current window's framebuffer to a PNG file (a JPEG one, of high quality, when
// the name ends in .jpg or .jpeg): RGB, 8 bits per channel, the
// framebuffer's size in pixels, top row first. Called from draw, it saves the frame as
// drawn so far; elsewhere, the last finished frame. A relative path is taken in the data
// folder. The file is written whole or not at all, and saves to one path land in order. A
// path that cannot be written gives one error entry naming it and the reason; so does a
// window too large to draw. Before the first frame (in setup) nothing has been drawn: a
// warning, and nothing is saved.
void ofSaveScreen(const std::string& path);

// ofSaveScreen into the data folder as frame_NNNNN.png, NNNNN the frame number.
void ofSaveFrame();

// Saves every frame that the current window draws from now on into `folder` (taken in the
// data folder when relative, made if missing) as frame_00000.png, frame_00001.png, ...;
// with count > 0 the recording ends by itself after that many frames. While it runs, the
// runtime's clock moves by exactly one frame period per frame (1 / the frame rate set, or
// 1/60 when none is), so ofGetElapsedTimef, ofGetLastFrameTime and all that follows them
// are the same however long a frame takes to draw: the sequence plays back smoothly. A frame
// laid out for a size the window no longer has (right after an outside resize) is left out,
// and the first failed write ends the recording with one error entry.
// `extension` "jpg" or "jpeg" records JPEG files instead.
void ofBeginSaveFrames(const std::string& folder, int count = 0, const std::string& extension = "png");
// Ends the recording; the clock goes on in real time from where the steps left it.
void ofEndSaveFrames();
bool ofIsSavingFrames();

// Records every frame the current window draws from now on into an H.264 MP4 movie (MOV or
// Matroska by the extension; a relative path is taken in the data folder) at `fps` frames a
// second, the framebuffer's size. As with ofBeginSaveFrames the runtime clock steps exactly
// 1/fps per frame, from the frame whose update began the recording, so the movie plays at the
// pace the sketch was drawn at, however long each frame took. Encoding runs on a worker.
// ofEndSaveMovie finishes the file, which is then complete under its name; so does the
// runtime's exit (Escape, closing the window, a signal). A window whose size changes ends
// the recording, with one error.
void ofBeginSaveMovie(const std::string& path, float fps = 30.f);
// Ends the recording and waits until the movie is written (a moment: the worker is at most a
// few frames behind); false with one error when it could not be.
bool ofEndSaveMovie();
bool ofIsSavingMovie();

namespace of {
namespace priv {

// Ends a recording and waits until every frame asked for is written, and finishes a movie
// being recorded; the runner calls it as the runtime shuts down.
void finishSavingFrames();

} // namespace priv
} // namespace of
