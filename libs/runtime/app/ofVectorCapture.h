#pragma once

// Saving what the current window draws as vector files. Between a begin and its end every
// frame draws to the window and to the file at once (the window's renderer and an
// ofCairoRenderer, in an ofRendererCollection); the window's pixels are the same as
// without the recording. The file has the window's size (one point a pixel) and shows each
// frame as the window does, background included. Called from draw, the recording starts
// with what that frame draws next (after its background); an end called from draw closes
// it with what the frame drew so far. A relative path is taken in the data folder; its
// folder must exist (none is made), or the begin gives an error entry and records nothing.
// The end writes the file whole or not at all; a recording still running at exit is ended then.

#include <string>

// An SVG of the last frame recorded.
void ofBeginSaveScreenAsSVG(const std::string& path);
void ofEndSaveScreenAsSVG();
// A PDF: with `multipage`, one page for each frame recorded; without, the last frame.
void ofBeginSaveScreenAsPDF(const std::string& path, bool multipage = false);
void ofEndSaveScreenAsPDF();
// Whether a vector recording is running.
bool ofIsSavingScreenAsVector();

namespace of {
namespace priv {
// At shutdown: a recording still running is ended and its file written with the frames
// recorded, with a notice.
void finishVectorRecordingAtExit();
// Ends a recording left running without writing it (for tests).
void abandonVectorRecording();
} // namespace priv
} // namespace of
