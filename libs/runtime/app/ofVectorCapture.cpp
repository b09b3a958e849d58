/*
 * Records what a window draws into an SVG or PDF file by swapping the window's renderer handle for
 * a collection that holds both its own renderer and a cairo one. The begin functions build the
 * cairo renderer, give it the window's style and view, and then switch the handle; the end
 * functions switch it back, close the file and offer it on if it was written. All of them share
 * one static Recording, so one recording runs at a time, SVG and PDF together. An end must name
 * the same kind of file as its begin.
 */
#include "ofVectorCapture.h"

#include <memory>

#include "ofAppBaseWindow.h"
#include "ofCairoRenderer.h"
#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofMainLoop.h"
#include "ofRendererCollection.h"
#include "ofSavedFiles.h"

namespace {

const char* const moduleName = "ofVectorCapture";

// A non-null cairo is what marks a recording as running; the other fields have meaning only then.
// Assigning a fresh Recording is how a recording is forgotten.
struct Recording {
    // Weak, so a recording does not keep a closed window alive; when the lock fails, the file is
    // still finished and only the handing back is skipped.
    std::weak_ptr<ofAppBaseWindow> window;
    // The window's own renderer, given back at the end.
    std::shared_ptr<ofBaseRenderer> windowRenderer;
    std::shared_ptr<ofRendererCollection> collection;
    std::shared_ptr<ofCairoRenderer> cairo;
    ofCairoRenderer::Target target = ofCairoRenderer::Target::none;
    std::string path;
};

// Never destroyed: a recording may still be ended from an exit handler.
Recording& recording() {
    static auto* instance = new Recording();
    return *instance;
}

// Whatever is not svg reads as "PDF", Target::none too, so ask only about a running recording or a
// target passed in by a caller.
const char* nameOf(ofCairoRenderer::Target target) {
    return target == ofCairoRenderer::Target::svg ? "SVG" : "PDF";
}

void begin(ofCairoRenderer::Target target, const std::string& path, bool multipage, const char* caller) {
    Recording& r = recording();
    if (r.cairo) {
        ofLogError(moduleName) << caller << ": already saving \"" << r.path << "\" as " << nameOf(r.target)
                               << "; \"" << path << "\" not started";
        return;
    }
    if (path.empty()) {
        ofLogError(moduleName) << caller << ": empty path, nothing recorded";
        return;
    }
    std::shared_ptr<ofAppBaseWindow> window = of::priv::processMainLoop()->getCurrentWindow();
    if (!window || !window->renderer()) {
        ofLogError(moduleName) << caller << ": no window to record, \"" << path << "\" not started";
        return;
    }
    const std::string resolved = ofToDataPath(path, true);
    auto cairo = std::make_shared<ofCairoRenderer>(window.get());
    // Up to here nothing of the window or the shared Recording has changed, so a failed setup can
    // simply return: the window goes on with its own renderer.
    if (!cairo->setupFile(target, resolved, static_cast<float>(window->getWidth()),
                          static_cast<float>(window->getHeight()), multipage)) {
        return;
    }
    std::shared_ptr<ofBaseRenderer>& handle = window->renderer();
    ofBaseRenderer& own = *handle;
    cairo->setStyle(own.getStyle());
    cairo->setBackgroundAuto(own.getBackgroundAuto());
    // Null when the window's renderer keeps no such resolutions; the cairo renderer then stays
    // with its own.
    if (const of::priv::PrimitiveResolutions* resolutions = own.primitiveResolutions()) {
        *cairo->primitiveResolutions() = *resolutions;
    }
    // The page starts as the window's frame did: its background, the screen set up.
    cairo->startRender();
    cairo->setupScreen();
    if (of::priv::processMainLoop()->isDrawing(window.get())) {
        // Begun within a frame: what the frame moved so far moves the file's drawing too.
        cairo->loadMatrix(own.getCurrentMatrix(OF_MATRIX_MODELVIEW));
    }
    auto collection = std::make_shared<ofRendererCollection>();
    // The collection takes copies of both pointers here and windowRenderer takes another below.
    // All this has to come before the handle is overwritten, or the collection would hold itself
    // and the end would have no renderer to give back.
    collection->renderers = {handle, cairo};
    r.window = window;
    r.windowRenderer = handle;
    r.collection = collection;
    r.cairo = cairo;
    r.target = target;
    r.path = resolved;
    // The front end reaches the window's handle: from here on it draws to both.
    handle = collection;
}

void end(ofCairoRenderer::Target target, const char* caller) {
    Recording& r = recording();
    if (!r.cairo) {
        ofLogError(moduleName) << caller << ": no " << nameOf(target) << " recording to end";
        return;
    }
    if (r.target != target) {
        ofLogError(moduleName) << caller << ": the recording of \"" << r.path << "\" is a "
                               << nameOf(r.target) << ", not ended";
        return;
    }
    // The window gets its renderer back before the file is closed, so later drawing no longer goes
    // to cairo. The handle is touched only if it still holds this recording's collection; a
    // renderer put there since is left alone.
    if (std::shared_ptr<ofAppBaseWindow> window = r.window.lock()) {
        if (window->renderer() == r.collection) {
            window->renderer() = r.windowRenderer;
        }
    }
    r.cairo->flush();
    const bool written = r.cairo->close();
    // Copied out because the next line empties the Recording. That reset happens whether or not
    // the write succeeded, so a failed file does not block the next begin.
    const std::string path = r.path;
    r = Recording();
    if (written) {
        of::priv::offerSavedFile(path);
    }
}

} // namespace

void ofBeginSaveScreenAsSVG(const std::string& path) {
    begin(ofCairoRenderer::Target::svg, path, false, "ofBeginSaveScreenAsSVG()");
}

void ofEndSaveScreenAsSVG() {
    end(ofCairoRenderer::Target::svg, "ofEndSaveScreenAsSVG()");
}

void ofBeginSaveScreenAsPDF(const std::string& path, bool multipage) {
    begin(ofCairoRenderer::Target::pdf, path, multipage, "ofBeginSaveScreenAsPDF()");
}

void ofEndSaveScreenAsPDF() {
    end(ofCairoRenderer::Target::pdf, "ofEndSaveScreenAsPDF()");
}

bool ofIsSavingScreenAsVector() {
    return recording().cairo != nullptr;
}

void of::priv::finishVectorRecordingAtExit() {
    Recording& r = recording();
    if (!r.cairo) {
        return;
    }
    ofLogNotice(moduleName) << "the " << nameOf(r.target) << " recording of \"" << r.path
                            << "\" was still running at exit; it is ended with the frames recorded";
    // Passing the recording's own target means the check for the right kind in end() is met for
    // SVG and PDF alike.
    end(r.target, "finishVectorRecordingAtExit()");
}

void of::priv::abandonVectorRecording() {
    Recording& r = recording();
    if (!r.cairo) {
        return;
    }
    if (std::shared_ptr<ofAppBaseWindow> window = r.window.lock()) {
        if (window->renderer() == r.collection) {
            window->renderer() = r.windowRenderer;
        }
    }
    // The renderer's destructor says the file was never closed.
    r = Recording();
}
