/*
 * Draws the renderer's shapes, images and text with Cairo, into a PDF or SVG document held in
 * memory or into an ARGB32 image. setupFile() or setupImage() comes first, startRender() and
 * finishRender() enclose a frame, and close() writes a document to disk. Vertices go through the
 * matrix stack and project() into surface coordinates, or through a Cairo matrix when their plane
 * maps without perspective, and end in paintShape(), which applies the blend mode. The batch is
 * flushed before matrices change, because batched vertices are projected with the matrices in
 * force when they are painted.
 */
#include "ofCairoRenderer.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "ofAppBaseWindow.h"
#include "ofBitmapFont.h"
#include "ofFileUtils.h"
#include "ofFileWriter.h"
#include "ofGLReadBack.h"
#include "ofImage.h"
#include "ofImageFiles.h"
#include "ofLog.h"
#include "ofScreenSetup.h"
#include "ofStroke.h"
#include "ofTrueTypeFont.h"
#include "ofUtf8.h"

namespace {

const char* const moduleName = "ofCairoRenderer";
// Matrix pushes per mode beyond this are refused, as the GL back ends refuse them.
constexpr std::size_t maxMatrixPushes = 32;
// The bitmap font's tab stops, in cells.
constexpr int tabCells = 8;

// Cairo calls this with each piece of a PDF or SVG stream, and the closure is the renderer's bytes
// string. The data is copied because it belongs to Cairo. The last pieces arrive when the surface
// is finished, so the string has to outlive the surface.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Takes a file's path and tests the folder that would hold it: "out.svg" tests ".", "/out.svg"
// tests "/", and "a/b.pdf" tests "a". Since stat() follows links, a link to a folder passes too.
bool folderExists(const std::string& path) {
    std::string folder = path;
    const std::size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos ? std::string(".")
                                        : (slash == 0 ? std::string("/") : folder.substr(0, slash));
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

const char* targetName(ofCairoRenderer::Target target) {
    switch (target) {
    case ofCairoRenderer::Target::pdf:
        return "PDF";
    case ofCairoRenderer::Target::svg:
        return "SVG";
    case ofCairoRenderer::Target::image:
        return "image";
    default:
        return "nothing";
    }
}

// Clamps before scaling, so colours outside 0 to 1 do not wrap round in the byte: 1.5 gives 255,
// -0.2 gives 0, and 0.5 gives 127.5, rounded to 128. The argument order of max() also turns NaN
// into 0.
unsigned char toByte(float v) {
    return static_cast<unsigned char>(std::lround(std::min(1.f, std::max(0.f, v)) * 255.f));
}

// An ARGB32 surface (premultiplied) from straight RGBA bytes times the tint.
cairo_surface_t* surfaceFromRgba(const unsigned char* rgba, int width, int height, const float tint[4]) {
    // The caller owns the result and has to destroy it. On failure Cairo returns a surface in an
    // error state rather than null, so that one is released here and null is returned instead.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Rows are stepped by Cairo's stride, in bytes, since a row may be longer than its pixels. The
    // source rows are tightly packed, at four bytes a pixel.
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        const unsigned char* from = rgba + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            // The tint's alpha joins the pixel's before the colours are multiplied by it. A red of
            // 200 with alpha 128 and a white tint gives a = 0.502 and a stored red of 100.
            const float a = from[4 * x + 3] / 255.f * tint[3];
            const auto channel = [&](int c) {
                return static_cast<std::uint32_t>(toByte(from[4 * x + c] / 255.f * tint[c] * a));
            };
            row[x] = (static_cast<std::uint32_t>(toByte(a)) << 24) | (channel(0) << 16) | (channel(1) << 8) |
                     channel(2);
        }
    }
    // The pixels were written behind Cairo's back: the flush before the loop ends its own pending
    // work, and this call makes it drop anything it had cached of them.
    cairo_surface_mark_dirty(s);
    return s;
}

// The affine map taking the three points `from` to `to`, as Cairo's matrix; false if `from` is degenerate.
bool affineFromPoints(const double from[6], const double to[6], cairo_matrix_t& m) {
    const double ax = from[2] - from[0], ay = from[3] - from[1];
    const double bx = from[4] - from[0], by = from[5] - from[1];
    const double det = ax * by - bx * ay;
    // The determinant is twice the signed area of the source triangle. It is zero when the three
    // points lie on a line, where no inverse exists; NaN or infinite input is turned away here as
    // well.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) {
        return false;
    }
    const double cx = to[2] - to[0], cy = to[3] - to[1];
    const double dx = to[4] - to[0], dy = to[5] - to[1];
    // L * [a b] = [c d]  =>  L = [c d] * inverse([a b]).
    const double i00 = by / det, i01 = -bx / det, i10 = -ay / det, i11 = ax / det;
    // With from (0,0), (1,0), (1,1) and to (10,20), (30,20), (30,50), the determinant is 1 and
    // this gives xx 20, xy 0, yx 0, yy 30, then the offset 10, 20. The second point checks: 20 * 1
    // + 10 = 30.
    m.xx = cx * i00 + dx * i10;
    m.xy = cx * i01 + dx * i11;
    m.yx = cy * i00 + dy * i10;
    m.yy = cy * i01 + dy * i11;
    m.x0 = to[0] - (m.xx * from[0] + m.xy * from[1]);
    m.y0 = to[1] - (m.yx * from[0] + m.yy * from[1]);
    return true;
}

// Joins other than round and bevel become miters, whose spikes strokePoints() bounds with the
// style's miter limit.
cairo_line_join_t joinOf(ofLineJoin join) {
    switch (join) {
    case OF_LINE_JOIN_ROUND:
        return CAIRO_LINE_JOIN_ROUND;
    case OF_LINE_JOIN_BEVEL:
        return CAIRO_LINE_JOIN_BEVEL;
    default:
        return CAIRO_LINE_JOIN_MITER;
    }
}

cairo_line_cap_t capOf(ofLineCap cap) {
    switch (cap) {
    case OF_LINE_CAP_ROUND:
        return CAIRO_LINE_CAP_ROUND;
    case OF_LINE_CAP_SQUARE:
        return CAIRO_LINE_CAP_SQUARE;
    default:
        return CAIRO_LINE_CAP_BUTT;
    }
}

// The triangles of a run's mode over `count` vertices (in the run's order), three indices each.
void triangleIndices(ofPrimitiveMode mode, std::size_t count, std::vector<std::size_t>& out) {
    // The indices are positions in the run's order, not vertex numbers; drawRunNow() maps them on
    // through the run's own indices. The loops compare i + 2 with count rather than subtracting
    // from it, so that 0 or 1 vertices give no triangles instead of an unsigned wrap.
    out.clear();
    switch (mode) {
    case OF_PRIMITIVE_TRIANGLE_STRIP:
        for (std::size_t i = 0; i + 2 < count; ++i) {
            // Every other triangle of a strip turns the other way; its winding is kept as GL's.
            if (i % 2 == 0) {
                // Five vertices give 0 1 2, then 2 1 3, then 2 3 4.
                out.insert(out.end(), {i, i + 1, i + 2});
            } else {
                out.insert(out.end(), {i + 1, i, i + 2});
            }
        }
        break;
    case OF_PRIMITIVE_TRIANGLE_FAN:
        // Vertex 0 is shared by the whole fan: five vertices give 0 1 2, 0 2 3 and 0 3 4.
        for (std::size_t i = 1; i + 1 < count; ++i) {
            out.insert(out.end(), {0, i, i + 1});
        }
        break;
    default:
        // Separate triangles; one or two vertices left over at the end are dropped, so seven
        // vertices give two triangles.
        for (std::size_t i = 0; i + 2 < count; i += 3) {
            out.insert(out.end(), {i, i + 1, i + 2});
        }
        break;
    }
}

} // namespace

const std::string ofCairoRenderer::TYPE = "cairo";

// No surface is made here: until setupFile() or setupImage() succeeds, the drawing methods find no
// Cairo context and return without painting. A null window means drawing off screen, where the
// matrix stack gets its size from the surface and project() does not turn the y axis round.
ofCairoRenderer::ofCairoRenderer(const ofAppBaseWindow* window)
    : ofRendererCore(window), matrixStack(window) {
    nativeStrokes = true;
    setupGraphicDefaults();
}

// A document exists in memory until close() writes it, so one still open here is lost, and the
// warning says so. An image gets no warning, because saveImage() is its way to disk. The surface
// has to go while the bytes string is still alive, since ending a PDF or SVG surface can still
// append to it.
ofCairoRenderer::~ofCairoRenderer() {
    if (surface && target != Target::image && target != Target::none) {
        ofLogWarning(moduleName) << "~ofCairoRenderer(): the " << targetName(target) << " file \"" << path
                                 << "\" was never closed; it is not written";
    }
    releaseTextures();
    destroySurface();
}

// Surfaces

void ofCairoRenderer::destroySurface() {
    if (cr) {
        cairo_destroy(cr);
        cr = nullptr;
    }
    if (surface) {
        cairo_surface_destroy(surface);
        surface = nullptr;
    }
}

void ofCairoRenderer::makeSurface() {
    destroySurface();
    // Cleared after the old surface is destroyed, not before: ending that surface may append its
    // last bytes, which would otherwise stand at the head of the new document.
    bytes.clear();
    switch (target) {
    case Target::pdf:
        // PDF sizes are in points, so one drawing unit is 1/72 inch on the page.
        surface = cairo_pdf_surface_create_for_stream(appendBytes, &bytes, surfaceWidth, surfaceHeight);
        break;
    case Target::svg:
        surface = cairo_svg_surface_create_for_stream(appendBytes, &bytes, surfaceWidth, surfaceHeight);
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
            cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
        }
        break;
    case Target::image:
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(surfaceWidth),
                                             static_cast<int>(surfaceHeight));
        break;
    case Target::none:
        return;
    }
    // On a failed surface Cairo still returns a context, one in an error state. That is why the
    // set-up methods check the surface's status afterwards and destroy both.
    cr = cairo_create(surface);
    // A new context starts with Cairo's own settings, so the remembered choice is applied again
    // whenever the surface is remade.
    cairo_set_antialias(cr, antiAliasing ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

// Starts a document in memory; the file itself appears in close(). The arguments and the folder
// are checked before the current surface is touched, so a call refused for them leaves a document
// in progress as it was.
bool ofCairoRenderer::setupFile(Target type, const std::string& filePath, float width, float height,
                                bool pages_) {
    if (type != Target::pdf && type != Target::svg) {
        ofLogError(moduleName) << "setupFile(): only PDF and SVG files are written, not " << targetName(type);
        return false;
    }
    if (filePath.empty()) {
        ofLogError(moduleName) << "setupFile(): empty path, no " << targetName(type) << " file started";
        return false;
    }
    // Written as a negated condition so that NaN, for which each comparison is false, is refused
    // along with sizes below 1 or above a million.
    if (!(width >= 1.f && height >= 1.f && width <= 1e6f && height <= 1e6f)) {
        ofLogError(moduleName) << "setupFile(): size " << width << " x " << height << " for \"" << filePath
                               << "\" is not a page size, no file started";
        return false;
    }
    if (!folderExists(filePath)) {
        ofLogError(moduleName) << "setupFile(): the folder of \"" << filePath
                               << "\" does not exist, no file started";
        return false;
    }
    // A document still open is written to its own path first. This has to come before target and
    // path are overwritten, because close() reads both.
    if (surface) {
        close();
    }
    target = type;
    path = filePath;
    // An SVG is kept to a single page whatever the caller asks for.
    multipage = pages_ && type == Target::pdf;
    surfaceWidth = width;
    surfaceHeight = height;
    pages = 0;
    pageOpen = false;
    makeSurface();
    // Cairo reports a failed creation through the surface's status, not with a null pointer. Going
    // back to Target::none leaves the renderer as if nothing had been set up.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        ofLogError(moduleName) << "setupFile(): Cairo could not start \"" << filePath
                               << "\": " << cairo_status_to_string(cairo_surface_status(surface));
        destroySurface();
        target = Target::none;
        return false;
    }
    // With a window, the matrix stack gets its size from the window in startRender(). Without one,
    // the surface is the only source of a size, so drawing before the first frame already has a
    // viewport.
    if (!window) {
        matrixStack.setOffscreenSurface(width, height);
    }
    // Kept because project() and applyScissor() measure from the bottom of the surface in a window
    // and need its height to turn y round.
    renderHeight = static_cast<float>(matrixStack.getRenderSurfaceHeight());
    return true;
}

bool ofCairoRenderer::setupImage(int width, int height) {
    // Cairo's image surfaces stop at 32767 pixels a side.
    if (width > 32767 || height > 32767) {
        ofLogError(moduleName) << "setupImage(): no image of " << width << " x " << height
                               << " pixels: at most 32767 a side";
        return false;
    }
    if (!of::priv::checkPixelSize(moduleName, "setupImage()", width, height, 4, 1)) {
        return false;
    }
    // Writes an open PDF or SVG to its file. For an earlier image close() just flushes, and
    // makeSurface() below then destroys it.
    if (surface) {
        close();
    }
    target = Target::image;
    path.clear();
    multipage = false;
    surfaceWidth = static_cast<float>(width);
    surfaceHeight = static_cast<float>(height);
    pages = 0;
    pageOpen = false;
    makeSurface();
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        ofLogError(moduleName) << "setupImage(): " << cairo_status_to_string(cairo_surface_status(surface));
        destroySurface();
        target = Target::none;
        return false;
    }
    if (!window) {
        matrixStack.setOffscreenSurface(surfaceWidth, surfaceHeight);
    }
    renderHeight = static_cast<float>(matrixStack.getRenderSurfaceHeight());
    return true;
}

// Ends what was set up and returns whether it succeeded. For a document the order matters: the
// batch is painted while the context exists, the context goes, and finishing the surface sends out
// the last bytes. The status is read after that, when it covers the whole document, and before the
// surface is destroyed.
bool ofCairoRenderer::close() {
    if (!surface) {
        ofLogError(moduleName) << "close(): nothing was set up, nothing written";
        return false;
    }
    // Before the context is destroyed: drawBatchNow() paints nothing without one, so shapes still
    // waiting would be missing from the file.
    flushBatch();
    if (target == Target::image) {
        // An image stays readable until the next set-up.
        cairo_surface_flush(surface);
        return true;
    }
    cairo_destroy(cr);
    cr = nullptr;
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    surface = nullptr;
    // The target is reset before the file is written, so a second close() finds nothing to do even
    // when writing fails; the old value is kept for the message.
    const Target was = target;
    target = Target::none;
    pageOpen = false;
    releaseTextures();
    if (status != CAIRO_STATUS_SUCCESS) {
        ofLogError(moduleName) << "close(): Cairo failed on \"" << path
                               << "\": " << cairo_status_to_string(status) << "; nothing written";
        bytes.clear();
        return false;
    }
    std::string error;
    const bool written = of::priv::writeFileAtomically(
        path,
        [this](std::FILE* out, std::string&) {
            // With an item size of 1, fwrite() returns the number of bytes written, so a short
            // write, as on a full disk, counts as a failure.
            return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        },
        error);
    bytes.clear();
    // Clearing a string keeps its storage; this asks for the memory of a large document to be
    // given back.
    bytes.shrink_to_fit();
    if (!written) {
        ofLogError(moduleName) << "close(): the " << targetName(was) << " file \"" << path
                               << "\" could not be written: " << error;
    }
    return written;
}

// Returns straight RGBA, undoing Cairo's premultiplied alpha. The result stays empty when the
// target is not an image. Shapes waiting in the batch are painted first, so that they are in the
// picture.
ofPixels ofCairoRenderer::getImagePixels() const {
    ofPixels pixels;
    if (target != Target::image || !surface) {
        return pixels;
    }
    flushBatch();
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!pixels.allocate(width, height, 4)) {
        return pixels;
    }
    unsigned char* out = pixels.getData();
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            unsigned char* o = out + (static_cast<std::size_t>(y) * width + x) * 4;
            for (int c = 0; c < 3; ++c) {
                // The pixel is one 32-bit word in the machine's byte order, so channels are taken
                // by shifting rather than by byte offset: red from bit 16, green from bit 8, blue
                // from bit 0.
                const unsigned v = (p >> (16 - 8 * c)) & 0xff;
                // Adding a / 2 rounds the division to the nearest value. A stored 100 with alpha
                // 128 gives (25500 + 64) / 128 = 199, where 200 may have gone in: the eight
                // premultiplied bits cannot hold the exact colour. Alpha 0 would divide by zero
                // and has no colour left to recover, so it becomes black.
                o[c] = a == 0 ? 0 : static_cast<unsigned char>(std::min(255u, (v * 255 + a / 2) / a));
            }
            o[3] = static_cast<unsigned char>(a);
        }
    }
    return pixels;
}

bool ofCairoRenderer::saveImage(const std::string& filePath) const {
    if (target != Target::image || !surface) {
        ofLogError(moduleName) << "saveImage(): no image was set up, \"" << filePath << "\" not written";
        return false;
    }
    return ofSaveImage(getImagePixels(), filePath);
}

// Frames

void ofCairoRenderer::setupGraphicDefaults() {
    // The renderer's own path collects polylines and is drawn in the current colour rather than in
    // one of its own.
    setStyle(ofStyle());
    getPath().setMode(ofPath::POLYLINES);
    getPath().setUseShapeColor(false);
}

void ofCairoRenderer::startPage() {
    if (!cr) {
        return;
    }
    // With three frames drawn into a single-page PDF, the second and third each start a fresh
    // surface and the file holds the third. Multi-page documents go on after finishRender() has
    // shown the page, and an image keeps its pixels from frame to frame.
    if (pages > 0 && !multipage && target != Target::image) {
        // A single page keeps the last frame: the file starts again.
        makeSurface();
    }
    ++pages;
    pageOpen = true;
}

// Begins a frame. The size is taken again from the window or the surface, then the page is
// started, and the background comes last: startPage() may replace the surface, and a background
// painted before it would be thrown away.
void ofCairoRenderer::startRender() {
    flushBatch();
    if (window) {
        matrixStack.setRenderSurface(*window);
    } else {
        matrixStack.setOffscreenSurface(surfaceWidth, surfaceHeight);
    }
    renderHeight = static_cast<float>(matrixStack.getRenderSurfaceHeight());
    startPage();
    viewport(0, 0, -1, -1, true);
    if (getBackgroundAuto()) {
        background(currentStyle.backgroundColor);
    }
}

// Ends a frame. The batch is painted first, while the matrices and the scissor it was drawn under
// still hold; then the scissor and the stacks are cleared so that nothing left over reaches the
// next frame.
void ofCairoRenderer::finishRender() {
    flushBatch();
    endScissor();
    matrixStack.clearStacks();
    // The counters mirror the depth of the stacks just cleared. Left as they were, they would let
    // popMatrix() pop matrices that are gone.
    std::fill(std::begin(pushes), std::end(pushes), 0);
    // Showing the page emits it and starts an empty one. A single-page document does without this,
    // since finishing the surface in close() completes its page.
    if (cr && pageOpen && multipage) {
        cairo_show_page(cr);
    }
    pageOpen = false;
    // Textures may change before the next frame.
    releaseTextures();
}

void ofCairoRenderer::setupScreen() {
    setupScreenPerspective(-1, -1, 60, 0, 0);
}

// Viewports and screens, kept in the matrix stack alone

void ofCairoRenderer::viewport(ofRectangle r) {
    viewport(r.x, r.y, r.width, r.height, isVFlipped());
}

void ofCairoRenderer::viewport(float x, float y, float width, float height, bool vflip) {
    flushBatch();
    matrixStack.viewport(x, y, width, height, vflip);
}

void ofCairoRenderer::setupScreenPerspective(float width, float height, float fov, float nearDist,
                                             float farDist) {
    // One negative size is enough to replace both by the current viewport's: (-1, 480) uses the
    // viewport's height too, not 480.
    if (width < 0 || height < 0) {
        const ofMatrixStack::ViewportSize current = matrixStack.getCurrentViewportSize();
        width = current.width;
        height = current.height;
    }
    width = of::priv::drawableSize(width);
    height = of::priv::drawableSize(height);
    ofMatrix4x4 projection, view;
    // Built in local matrices and checked first, so a refused projection leaves both the matrices
    // and the matrix mode as they were.
    if (!of::priv::makeScreenPerspective(width, height, fov, nearDist, farDist, projection, view)) {
        ofLogError(moduleName) << "setupScreenPerspective(): no finite projection for width " << width
                               << ", height " << height << ", fov " << fov << "; screen left unchanged";
        return;
    }
    matrixMode(OF_MATRIX_PROJECTION);
    loadMatrix(projection);
    // The mode is left at modelview whatever it was before the call, ready for drawing.
    matrixMode(OF_MATRIX_MODELVIEW);
    loadViewMatrix(view);
}

void ofCairoRenderer::setupScreenOrtho(float width, float height, float nearDist, float farDist) {
    if (width < 0 || height < 0) {
        const ofMatrixStack::ViewportSize current = matrixStack.getCurrentViewportSize();
        width = current.width;
        height = current.height;
    }
    width = of::priv::drawableSize(width);
    height = of::priv::drawableSize(height);
    ofMatrix4x4 ortho;
    // As with the perspective screen, nothing is loaded unless the projection is finite. The view
    // that goes with it is the identity.
    if (!of::priv::makeScreenOrtho(width, height, nearDist, farDist, ortho)) {
        ofLogError(moduleName) << "setupScreenOrtho(): no finite projection for width " << width
                               << ", height " << height << "; screen left unchanged";
        return;
    }
    matrixMode(OF_MATRIX_PROJECTION);
    loadMatrix(ortho);
    matrixMode(OF_MATRIX_MODELVIEW);
    loadViewMatrix(ofMatrix4x4());
}

void ofCairoRenderer::setOrientation(ofOrientation orientation, bool vFlip) {
    flushBatch();
    matrixStack.setOrientation(orientation, vFlip);
}

ofRectangle ofCairoRenderer::getCurrentViewport() const {
    return matrixStack.getCurrentViewport();
}

ofRectangle ofCairoRenderer::getNativeViewport() const {
    return matrixStack.getNativeViewport();
}

int ofCairoRenderer::getViewportWidth() const {
    return static_cast<int>(matrixStack.getCurrentViewportSize().width);
}

int ofCairoRenderer::getViewportHeight() const {
    return static_cast<int>(matrixStack.getCurrentViewportSize().height);
}

bool ofCairoRenderer::isVFlipped() const {
    return matrixStack.isVFlipped();
}

// Ignored: the handedness is the matrix stack's, which getCoordHandedness() reports.
void ofCairoRenderer::setCoordHandedness(ofHandednessType) {}

ofHandednessType ofCairoRenderer::getCoordHandedness() const {
    return matrixStack.getHandedness();
}

void ofCairoRenderer::pushView() {
    matrixStack.pushView();
}

void ofCairoRenderer::popView() {
    if (matrixStack.getPushedViewCount() == 0) {
        ofLogWarning(moduleName) << "popView(): no view pushed, nothing to pop";
        return;
    }
    // Popping brings back other matrices, so waiting shapes are painted under the present ones.
    // Pushing leaves the current matrices in place and needs no flush.
    flushBatch();
    matrixStack.popView();
}

// Matrices

void ofCairoRenderer::pushMatrix() {
    // Pushes are counted separately for each matrix mode, and the remainder keeps the index within
    // 0 to 2. After 32 pushes in one mode the next is refused with a warning and not counted.
    std::size_t& count = pushes[static_cast<std::size_t>(matrixStack.getCurrentMatrixMode()) % 3];
    if (count >= maxMatrixPushes) {
        ofLogWarning(moduleName) << "pushMatrix(): maximum number of matrix pushes " << maxMatrixPushes
                                 << " reached, did you forget to pop somewhere?";
        return;
    }
    ++count;
    matrixStack.pushMatrix();
}

void ofCairoRenderer::popMatrix() {
    std::size_t& count = pushes[static_cast<std::size_t>(matrixStack.getCurrentMatrixMode()) % 3];
    // A pop without a push is refused here, so the stack is not asked to go below its start.
    if (count == 0) {
        ofLogWarning(moduleName) << "popMatrix(): no matrix pushed, nothing to pop";
        return;
    }
    flushBatch();
    --count;
    matrixStack.popMatrix();
}

void ofCairoRenderer::translate(float x, float y, float z) {
    // Vertices in the batch have not been projected yet. Without this flush, a shape drawn before
    // the call would move along with those drawn after it; the other calls that change a matrix
    // flush for the same reason.
    flushBatch();
    matrixStack.translate(x, y, z);
}

void ofCairoRenderer::translate(const ofVec3f& p) {
    translate(p.x, p.y, p.z);
}

void ofCairoRenderer::scale(float x, float y, float z) {
    flushBatch();
    matrixStack.scale(x, y, z);
}

void ofCairoRenderer::rotate(float degrees, float x, float y, float z) {
    flushBatch();
    matrixStack.rotate(degrees, x, y, z);
}

void ofCairoRenderer::rotateX(float degrees) {
    rotate(degrees, 1, 0, 0);
}

void ofCairoRenderer::rotateY(float degrees) {
    rotate(degrees, 0, 1, 0);
}

void ofCairoRenderer::rotateZ(float degrees) {
    rotate(degrees, 0, 0, 1);
}

void ofCairoRenderer::rotate(float degrees) {
    rotate(degrees, 0, 0, 1);
}

void ofCairoRenderer::matrixMode(ofMatrixMode mode) {
    // An unknown mode is refused before it reaches the stack, so later matrix calls keep working
    // on the mode set before. Changing the mode alters no matrix, hence no flush.
    if (mode != OF_MATRIX_MODELVIEW && mode != OF_MATRIX_PROJECTION && mode != OF_MATRIX_TEXTURE) {
        ofLogError(moduleName) << "matrixMode(): unknown matrix mode " << static_cast<int>(mode)
                               << ", ignored";
        return;
    }
    matrixStack.matrixMode(mode);
}

void ofCairoRenderer::loadIdentityMatrix() {
    loadMatrix(ofMatrix4x4());
}

void ofCairoRenderer::loadMatrix(const ofMatrix4x4& m) {
    loadMatrix(m.getPtr());
}

void ofCairoRenderer::loadMatrix(const float* m) {
    // The overload taking a matrix object ends here too, so this is the one place that loads. A
    // null pointer is refused before the flush and leaves the matrix unchanged.
    if (!m) {
        ofLogWarning(moduleName) << "loadMatrix(): null matrix, ignored";
        return;
    }
    flushBatch();
    matrixStack.loadMatrix(m);
}

void ofCairoRenderer::multMatrix(const ofMatrix4x4& m) {
    multMatrix(m.getPtr());
}

void ofCairoRenderer::multMatrix(const float* m) {
    if (!m) {
        ofLogWarning(moduleName) << "multMatrix(): null matrix, ignored";
        return;
    }
    flushBatch();
    matrixStack.multMatrix(m);
}

void ofCairoRenderer::loadViewMatrix(const ofMatrix4x4& m) {
    flushBatch();
    matrixStack.loadViewMatrix(m);
}

void ofCairoRenderer::multViewMatrix(const ofMatrix4x4& m) {
    flushBatch();
    matrixStack.multViewMatrix(m);
}

ofMatrix4x4 ofCairoRenderer::getCurrentMatrix(ofMatrixMode mode) const {
    switch (mode) {
    case OF_MATRIX_MODELVIEW:
        return matrixStack.getModelViewMatrix();
    case OF_MATRIX_PROJECTION:
        return matrixStack.getProjectionMatrix();
    case OF_MATRIX_TEXTURE:
        return matrixStack.getTextureMatrix();
    default:
        // An unknown mode gets the identity, so the caller still has a usable matrix.
        ofLogWarning(moduleName) << "getCurrentMatrix(): invalid matrix mode " << static_cast<int>(mode);
        return ofMatrix4x4();
    }
}

ofMatrix4x4 ofCairoRenderer::getCurrentOrientationMatrix() const {
    return matrixStack.getOrientationMatrix();
}

ofMatrix4x4 ofCairoRenderer::getCurrentViewMatrix() const {
    return matrixStack.getViewMatrix();
}

ofMatrix4x4 ofCairoRenderer::getCurrentNormalMatrix() const {
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling: a
    // scale of 2 along x scales the normals' x by 0.5, where the modelview matrix itself would
    // tilt them the wrong way.
    return matrixStack.getModelViewMatrix().getInverse().getTransposed();
}

// Projection to the surface

ofCairoRenderer::Device ofCairoRenderer::project(const ofVec3f& p) const {
    // The matrix holds its translation in elements 12 to 14, so a coordinate takes every fourth
    // element: clip x comes from elements 0, 4, 8 and 12. The fourth result, cw, is the divisor
    // for perspective.
    const float* m = matrixStack.getModelViewProjectionMatrix().getPtr();
    const float cx = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    const float cy = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
    const float cz = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
    const float cw = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    Device d{0.0, 0.0, 0.f, false};
    // A point at or behind the eye has no image; dividing by its cw would mirror it or send it far
    // away. It comes back with visible false, and the callers leave it out. The negated test
    // catches a NaN cw too. Points merely outside the viewport still count as visible.
    if (!(cw > 1e-6f) || !std::isfinite(cx) || !std::isfinite(cy)) {
        return d;
    }
    const ofRectangle& vp = matrixStack.getNativeViewport();
    // Brings -1 to 1 onto the viewport: 0.5 in a viewport of width 800 starting at 0 gives 1.5 *
    // 0.5 * 800 = 600.
    d.x = vp.x + (cx / cw + 1.0) * 0.5 * vp.width;
    // The viewport is in GL's convention, from the bottom of the surface. Off screen the
    // stack draws as into a canvas, whose first row is the drawing's top.
    const double fromBottom = vp.y + (cy / cw + 1.0) * 0.5 * vp.height;
    // Cairo counts rows from the top. In a window 600 high, a point 450 from the bottom lands on
    // row 150.
    d.y = window ? renderHeight - fromBottom : fromBottom;
    // Larger means farther away; fillTriangles() sorts by it when the depth test is on.
    d.depth = cz / cw;
    d.visible = true;
    return d;
}

// Finds the map from the plane at height z to the surface as x' = out[0] x + out[1] y + out[2] and
// y' = out[3] x + out[4] y + out[5]. Returns false when the plane is seen in perspective, edge on
// or from behind the eye, and the callers then work with projected triangles instead.
bool ofCairoRenderer::planeTransform(float z, double out[6]) const {
    const float* m = matrixStack.getModelViewProjectionMatrix().getPtr();
    // w must not change across the plane: no perspective within it.
    if (std::fabs(m[3]) > 1e-7f || std::fabs(m[7]) > 1e-7f) {
        return false;
    }
    // Three projected points fix an affine map: the origin gives the offset, and the steps to (1,
    // 0) and (0, 1) give its two columns.
    const Device o = project(ofVec3f(0, 0, z));
    const Device ex = project(ofVec3f(1, 0, z));
    const Device ey = project(ofVec3f(0, 1, z));
    if (!o.visible || !ex.visible || !ey.visible) {
        return false;
    }
    out[0] = ex.x - o.x;
    out[1] = ey.x - o.x;
    out[2] = o.x;
    out[3] = ex.y - o.y;
    out[4] = ey.y - o.y;
    out[5] = o.y;
    // A determinant near zero means the plane has shrunk to a line. Cairo refuses such a matrix
    // and puts the context into an error state, which would stop later drawing as well.
    return std::fabs(out[0] * out[4] - out[1] * out[3]) > 1e-12;
}

bool ofCairoRenderer::ready(const char*) const {
    return cr != nullptr;
}

void ofCairoRenderer::setSourceColor(float r, float g, float b, float a) const {
    cairo_set_source_rgba(cr, r, g, b, a);
}

// How each blend mode is painted, so that the result matches GL's blend
// equation over an opaque background: GL multiplies and screens with the
// colour as it is (alpha does not weaken it), and subtracts, which Cairo has no
// operator for, as the inverse of adding to the inverse.
template <typename MakePath>
void ofCairoRenderer::paintShape(MakePath&& makePath, bool stroke, bool keepSource) const {
    const float* c = sourceColor;
    // Stroking and filling both use up Cairo's current path, which is why callers hand over a
    // function that builds the path rather than a finished path. With keepSource the caller has
    // already set a pattern as the source, and the plain colour must not replace it.
    const auto paint = [&] { stroke ? cairo_stroke(cr) : cairo_fill(cr); };
    switch (blendMode) {
    case OF_BLENDMODE_DISABLED:
        // Replaces what lies under the shape, alpha included, instead of blending with it.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        if (!keepSource) setSourceColor(c[0], c[1], c[2], c[3]);
        break;
    case OF_BLENDMODE_ADD:
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        if (!keepSource) setSourceColor(c[0], c[1], c[2], c[3]);
        break;
    case OF_BLENDMODE_MULTIPLY:
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
        if (!keepSource) {
            // Weights the colour so that the page is multiplied by c + 1 - alpha. Opaque red (1,
            // 0, 0) stays as it is; at alpha 0.5 it becomes (1, 0.5, 0.5), which takes away half
            // of the green and blue instead of all of it. Alpha has then done its work, so the
            // source itself is opaque.
            setSourceColor(std::min(1.f, c[0] + 1.f - c[3]), std::min(1.f, c[1] + 1.f - c[3]),
                           std::min(1.f, c[2] + 1.f - c[3]), 1.f);
        }
        break;
    case OF_BLENDMODE_SCREEN:
        cairo_set_operator(cr, CAIRO_OPERATOR_SCREEN);
        // Alpha is left out: a colour screens with its full strength however transparent it is.
        if (!keepSource) setSourceColor(c[0], c[1], c[2], 1.f);
        break;
    case OF_BLENDMODE_SUBTRACT: {
        // Under the shape's cover alone: invert, add, invert.
        cairo_pattern_t* source = cairo_get_source(cr);
        // Setting white as the source below makes the context drop the caller's pattern, so a
        // reference is held until it has been used. It is given back at the end of this case.
        cairo_pattern_reference(source);
        // The shape is drawn once into an alpha-only group, and that cover then serves as the mask
        // for three paints, so they share exactly the same edge.
        cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        makePath();
        paint();
        cairo_pattern_t* cover = cairo_pop_group(cr);
        // Difference with white inverts. With 0.8 on the page and 0.3 to subtract: 0.2, then 0.5
        // after adding, then 0.5 inverted back, which is 0.8 - 0.3. With 0.2 on the page, the sum
        // 0.8 + 0.3 stops at 1 and the result is 0, so subtraction ends at black.
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_mask(cr, cover);
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        if (keepSource) {
            cairo_set_source(cr, source);
        } else {
            setSourceColor(c[0], c[1], c[2], c[3]);
        }
        cairo_mask(cr, cover);
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_mask(cr, cover);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_pattern_destroy(cover);
        cairo_pattern_destroy(source);
        return;
    }
    default:
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        if (!keepSource) setSourceColor(c[0], c[1], c[2], c[3]);
        break;
    }
    makePath();
    paint();
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// The back end's state

void ofCairoRenderer::applyColor(float r, float g, float b, float a) const {
    // The colour that paintShape() uses and images are tinted with. Drawing methods overwrite it
    // for vertex colours while they work; drawBatchNow() and drawRunNow() save it first and put it
    // back, so a change to those has to keep that pairing.
    sourceColor[0] = r;
    sourceColor[1] = g;
    sourceColor[2] = b;
    sourceColor[3] = a;
}

void ofCairoRenderer::applyClearColor(float r, float g, float b, float a) {
    clearColor[0] = r;
    clearColor[1] = g;
    clearColor[2] = b;
    clearColor[3] = a;
}

void ofCairoRenderer::clearBuffers(bool) {
    if (!cr) {
        return;
    }
    // Within the scissor, as GL clears.
    cairo_save(cr);
    // The source operator replaces colour and alpha, where the usual one would blend a translucent
    // clear colour with the old picture. The restore brings the operator back. There is no depth
    // buffer to clear, so the argument goes unused.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    cairo_paint(cr);
    cairo_restore(cr);
}

void ofCairoRenderer::clearAlphaChannel() {
    // A page has no alpha channel of its own to clear; an image has.
    if (target != Target::image || !surface) {
        return;
    }
    // Cairo's pending drawing has to reach the memory before it is edited directly, and the
    // surface is marked as changed afterwards.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // Sets alpha to 255 and leaves the premultiplied colours alone, so a translucent pixel
            // looks as if laid over black: 0x80640000 becomes 0xff640000.
            row[x] |= 0xff000000u;
        }
    }
    cairo_surface_mark_dirty(surface);
}

void ofCairoRenderer::applyFillMode(bool on) {
    // Read by fillTriangles(), which draws outlines instead when it is off and the caller does not
    // force a fill.
    filled = on;
}

void ofCairoRenderer::applyLineWidth(float width) {
    lineWidth = width;
}

void ofCairoRenderer::applyDepthTest(bool on) {
    // Cairo has no depth buffer; fillTriangles() imitates one by painting far triangles first.
    depthTest = on;
}

void ofCairoRenderer::applyBlendMode(ofBlendMode mode) {
    blendMode = mode;
}

void ofCairoRenderer::applyAntiAliasing(bool on) {
    // Remembered as well as applied, so that makeSurface() can give it to the context of the next
    // surface.
    antiAliasing = on;
    if (cr) {
        cairo_set_antialias(cr, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    }
}

void ofCairoRenderer::applyScissor(bool on, const ofRectangle& r) {
    if (!cr) {
        return;
    }
    // Cairo's clip can just be narrowed, so the old one is dropped first. Otherwise a second
    // scissor would be cut down to its overlap with the first.
    cairo_reset_clip(cr);
    if (on) {
        // From the viewport's top left (GL's viewport counts from the surface's bottom in a
        // window; off screen, device rows run as the canvas's).
        const ofRectangle& vp = matrixStack.getNativeViewport();
        const double top =
            !window ? vp.y : (isVFlipped() ? renderHeight - (vp.y + vp.height) : renderHeight - vp.y);
        const double y =
            isVFlipped() || !window ? top + std::round(r.y) : top - std::round(r.y) - std::round(r.height);
        // The context's matrix is the identity here, so these are surface pixels. In a window 600
        // high with a full viewport, r.y 10 and height 50 start at row 10 when y runs down, and at
        // row 600 - 10 - 50 = 540 when y runs up.
        cairo_rectangle(cr, vp.x + std::round(r.x), y, std::round(r.width), std::round(r.height));
        cairo_clip(cr);
    }
}

// Strokes

void ofCairoRenderer::strokePoints(const ofVec3f* points, std::size_t count, bool closed, float width) const {
    if (!cr || count < 2) {
        return;
    }
    // There are three ways to stroke from here: wide lines in a flat plane go to Cairo as a real
    // stroke, wide lines that are not flat or are seen in perspective become triangles, and widths
    // up to 1 become lines one surface pixel wide.
    bool onePlane = true;
    for (std::size_t i = 1; i < count && onePlane; ++i) {
        onePlane = points[i].z == points[0].z;
    }
    double plane[6];
    const bool affine = onePlane && planeTransform(points[0].z, plane);
    if (width > 1.f && affine) {
        // The stroke in the points' own plane, as the core's stroke triangles are made.
        cairo_save(cr);
        cairo_matrix_t m;
        // Cairo takes the matrix column by column (xx, yx, xy, yy, x0, y0), while planeTransform()
        // fills its array row by row, hence the order of the indices.
        cairo_matrix_init(&m, plane[0], plane[3], plane[1], plane[4], plane[2], plane[5]);
        // With this matrix the points and the width are both in the sketch's units: under a scale
        // of 3, a width of 2 comes out 6 pixels wide, and uneven scaling squeezes the line as it
        // does the shape. The restore below takes the matrix away again, since other drawing
        // passes surface coordinates.
        cairo_set_matrix(cr, &m);
        cairo_set_line_width(cr, width);
        cairo_set_line_join(cr, joinOf(currentStyle.lineJoin));
        cairo_set_line_cap(cr, capOf(currentStyle.lineCap));
        cairo_set_miter_limit(cr, std::max(1.f, currentStyle.miterLimit));
        paintShape(
            [&] {
                cairo_new_path(cr);
                cairo_move_to(cr, points[0].x, points[0].y);
                for (std::size_t i = 1; i < count; ++i) {
                    cairo_line_to(cr, points[i].x, points[i].y);
                }
                if (closed) cairo_close_path(cr);
            },
            true);
        cairo_restore(cr);
        return;
    }
    if (width > 1.f) {
        // Seen in perspective: the core's triangles, projected.
        std::vector<ofVec3f> triangles;
        of::priv::strokeToTriangles(points, count, closed, of::priv::strokeStyleOf(currentStyle), triangles);
        // The fill is forced because these triangles are the stroke itself. With the fill mode
        // off, fillTriangles() would otherwise send their edges back here as new strokes, without
        // end.
        fillTriangles(triangles.data(), nullptr, nullptr, nullptr, triangles.size(), 0, false, true);
        return;
    }
    // One pixel wide on the surface, as GL draws its lines.
    cairo_save(cr);
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    paintShape(
        [&] {
            cairo_new_path(cr);
            // Tells whether the current piece of the line has a start. A point behind the eye ends
            // the piece, and the next visible one begins another with a move, so no line runs
            // across the gap.
            bool drawing = false;
            for (std::size_t i = 0; i < count; ++i) {
                const Device d = project(points[i]);
                if (!d.visible) {
                    drawing = false;
                    continue;
                }
                drawing ? cairo_line_to(cr, d.x, d.y) : cairo_move_to(cr, d.x, d.y);
                drawing = true;
            }
            // The closing edge is drawn by hand because closing Cairo's path would return to the
            // start of the last piece. For a closed A B C D E with C hidden, this gives A-B and
            // then D-E-A.
            if (closed && drawing) {
                const Device d = project(points[0]);
                if (d.visible) cairo_line_to(cr, d.x, d.y);
            }
        },
        true);
    cairo_restore(cr);
}

void ofCairoRenderer::drawShapeNow(const ofVec3f* points, std::size_t count, ofPrimitiveMode primitive,
                                   bool) const {
    if (!cr || count == 0) {
        return;
    }
    switch (primitive) {
    case OF_PRIMITIVE_TRIANGLE_FAN:
        paintShape(
            [&] {
                cairo_new_path(cr);
                // A fan is painted as one polygon through its points, so no seams show between its
                // triangles. The first point needs no move: Cairo treats a line without a current
                // point as one.
                for (std::size_t i = 0; i < count; ++i) {
                    const Device d = project(points[i]);
                    if (d.visible) cairo_line_to(cr, d.x, d.y);
                }
                cairo_close_path(cr);
            },
            false);
        break;
    case OF_PRIMITIVE_LINE_LOOP:
    case OF_PRIMITIVE_LINE_STRIP: {
        // A strip back at its start (the circle's template) is a closed outline.
        const bool returns =
            primitive == OF_PRIMITIVE_LINE_STRIP && count > 2 && points[0] == points[count - 1];
        // The repeated last point is left out and the outline closed instead: A B C D A becomes
        // four points, and the corner at A gets a join like the others rather than two line ends.
        strokePoints(points, returns ? count - 1 : count, primitive == OF_PRIMITIVE_LINE_LOOP || returns,
                     lineWidth);
        break;
    }
    case OF_PRIMITIVE_LINES:
        // Pairs of points; an odd one at the end is ignored.
        for (std::size_t i = 0; i + 1 < count; i += 2) {
            strokePoints(points + i, 2, false, lineWidth);
        }
        break;
    case OF_PRIMITIVE_POINTS:
        drawPoints(points, nullptr, nullptr, count);
        break;
    default: {
        // Triangles and strips go the way of a run without indices, colours or texture, so their
        // handling stays in one place. Modes that drawRunNow() does not know paint nothing.
        ofVertexRun run;
        run.mode = primitive;
        run.positions = points;
        run.vertexCount = count;
        drawRunNow(run);
        break;
    }
    }
}

// Paints each point as a square of one surface pixel. Without an order, the vertices are taken as
// they come. With vertex colours the current colour is left changed, and the caller puts it back.
void ofCairoRenderer::drawPoints(const ofVec3f* positions, const ofFloatColor* colors,
                                 const std::uint32_t* order, std::size_t count) const {
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t v = order ? order[k] : k;
        const Device d = project(positions[v]);
        if (!d.visible) continue;
        if (colors) applyColor(colors[v].r, colors[v].g, colors[v].b, colors[v].a);
        // Rounded down to whole pixels so that the square covers exactly one: a point at (10.7,
        // 3.2) fills the pixel at column 10, row 3 instead of smearing over its neighbours.
        paintShape([&] { cairo_rectangle(cr, std::floor(d.x), std::floor(d.y), 1, 1); }, false);
    }
}

// Strokes the vertices pair by pair, each line by itself and without joins; an unpaired last
// vertex is dropped. Like drawPoints(), it leaves the current colour changed when there are vertex
// colours.
void ofCairoRenderer::drawLines(const ofVec3f* positions, const ofFloatColor* colors,
                                const std::uint32_t* order, std::size_t count) const {
    for (std::size_t k = 0; k + 1 < count; k += 2) {
        const std::size_t a = order ? order[k] : k;
        const std::size_t b = order ? order[k + 1] : k + 1;
        if (colors) {
            // A line is stroked in one colour, so the two ends are averaged: red (1, 0, 0) to blue
            // (0, 0, 1) is drawn as (0.5, 0, 0.5).
            applyColor((colors[a].r + colors[b].r) / 2, (colors[a].g + colors[b].g) / 2,
                       (colors[a].b + colors[b].b) / 2, (colors[a].a + colors[b].a) / 2);
        }
        const ofVec3f segment[2] = {positions[a], positions[b]};
        strokePoints(segment, 2, false, lineWidth);
    }
}

// Triangles: opaque ones of one colour are one path (no seams between them);
// others are painted one by one, back to front with the depth test on.
void ofCairoRenderer::fillTriangles(const ofVec3f* positions, const ofFloatColor* colors,
                                    const ofVec2f* texCoords, const std::uint32_t* order, std::size_t count,
                                    unsigned int texture, bool quads, bool forceFill) const {
    if (!cr || count < 3) {
        return;
    }
    // Corners left over after the last whole triangle are ignored. Below, t counts triangles and k
    // counts corners, while vertex(k) turns a corner into an index for positions, colours and
    // texture coordinates.
    const std::size_t triangles = count / 3;
    const auto vertex = [&](std::size_t k) -> std::size_t { return order ? order[k] : k; };
    std::size_t highest = 0;
    // Finding the highest vertex used lets shared vertices be projected once: a quad's corners 0 1
    // 2 0 2 3 need four projections, not six. The positions array has to reach that index.
    for (std::size_t k = 0; k < triangles * 3; ++k) {
        highest = std::max(highest, vertex(k));
    }
    projected.resize(highest + 1);
    for (std::size_t v = 0; v <= highest; ++v) {
        projected[v] = project(positions[v]);
    }
    triangleOrder.resize(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        triangleOrder[t] = t;
    }
    // A triangle with a corner behind the eye is left out whole; it is not cut at the eye's plane.
    const auto visible = [&](std::size_t t) {
        return projected[vertex(3 * t)].visible && projected[vertex(3 * t + 1)].visible &&
               projected[vertex(3 * t + 2)].visible;
    };
    if (depthTest) {
        const auto depth = [&](std::size_t t) {
            // The sum orders triangles just as the average would, without the division.
            return projected[vertex(3 * t)].depth + projected[vertex(3 * t + 1)].depth +
                   projected[vertex(3 * t + 2)].depth;
        };
        // Farther triangles come first, so nearer ones cover them. The sort is stable because flat
        // drawings have many equal depths, and there the drawing order has to decide.
        std::stable_sort(triangleOrder.begin(), triangleOrder.end(),
                         [&](std::size_t a, std::size_t b) { return depth(a) > depth(b); });
    }
    const auto addTriangle = [&](std::size_t t, bool orient) {
        const Device* p[3] = {&projected[vertex(3 * t)], &projected[vertex(3 * t + 1)],
                              &projected[vertex(3 * t + 2)]};
        const double area =
            (p[1]->x - p[0]->x) * (p[2]->y - p[0]->y) - (p[2]->x - p[0]->x) * (p[1]->y - p[0]->y);
        // Turns triangles to one direction when several share a path. Under Cairo's winding rule,
        // two overlapping triangles of opposite directions would cancel out and leave a hole. For
        // (0, 0), (0, 10), (10, 0) the value is -100, so its last two corners are swapped.
        if (orient && area < 0) std::swap(p[1], p[2]);
        cairo_move_to(cr, p[0]->x, p[0]->y);
        cairo_line_to(cr, p[1]->x, p[1]->y);
        cairo_line_to(cr, p[2]->x, p[2]->y);
        cairo_close_path(cr);
    };
    if (!filled && !forceFill) {
        // Outlines: the triangles' edges, as GL's polygon mode draws them.
        for (std::size_t t : triangleOrder) {
            if (!visible(t)) continue;
            if (colors) {
                const ofFloatColor& c = colors[vertex(3 * t)];
                applyColor(c.r, c.g, c.b, c.a);
            }
            const ofVec3f edge[3] = {positions[vertex(3 * t)], positions[vertex(3 * t + 1)],
                                     positions[vertex(3 * t + 2)]};
            strokePoints(edge, 3, true, lineWidth);
        }
        return;
    }
    // The colour as it was on entry: it tints the texture, and it is put back after a vertex
    // colour has stood in for it.
    const float style[4] = {sourceColor[0], sourceColor[1], sourceColor[2], sourceColor[3]};
    if (texture != 0 && texCoords) {
        bool nearest = false;
        cairo_surface_t* image = textureSurface(texture, style, nearest);
        // When the texture cannot be read, there is no surface and control falls through to the
        // plain colour painting below.
        if (image) {
            const double w = cairo_image_surface_get_width(image);
            const double h = cairo_image_surface_get_height(image);
            // A quad is two triangles (0 1 2, 0 2 3) painted as one.
            const std::size_t step = quads ? 2 : 1;
            // Quads are taken in the order given, because the two triangles of one have to stay
            // next to each other; the depth order applies to single triangles.
            for (std::size_t i = 0; i + step <= triangles; i += step) {
                const std::size_t t = quads ? i : triangleOrder[i];
                if (!visible(t) || (quads && !visible(t + 1))) continue;
                const std::size_t a = vertex(3 * t), b = vertex(3 * t + 1), c = vertex(3 * t + 2);
                // Texture coordinates from 0 to 1 become image pixels: 0.25 in an image 400 wide
                // is column 100.
                const double from[6] = {texCoords[a].x * w, texCoords[a].y * h, texCoords[b].x * w,
                                        texCoords[b].y * h, texCoords[c].x * w, texCoords[c].y * h};
                const double to[6] = {projected[a].x, projected[a].y, projected[b].x,
                                      projected[b].y, projected[c].x, projected[c].y};
                cairo_matrix_t m;
                // The map is made from image to surface and then inverted, since Cairo's pattern
                // matrix goes from the surface into the image. Triangles whose texture coordinates
                // or projection collapse to a line have no such map and are skipped.
                if (!affineFromPoints(from, to, m) || cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS)
                    continue;
                cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
                cairo_pattern_set_matrix(pattern, &m);
                cairo_pattern_set_filter(pattern, nearest ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
                // Repeats the border pixels outwards, so that smoothing at the image's edge does
                // not mix in transparency.
                cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
                cairo_set_source(cr, pattern);
                paintShape(
                    [&] {
                        cairo_new_path(cr);
                        if (quads) {
                            // The last corner of the quad's second triangle, corner 3 of the four.
                            // It shapes the path alone; the image's map is fixed by the first
                            // three. Painting both triangles as one path avoids a seam along the
                            // diagonal.
                            const Device& d = projected[vertex(3 * t + 5)];
                            cairo_move_to(cr, to[0], to[1]);
                            cairo_line_to(cr, to[2], to[3]);
                            cairo_line_to(cr, to[4], to[5]);
                            cairo_line_to(cr, d.x, d.y);
                            cairo_close_path(cr);
                        } else {
                            addTriangle(t, false);
                        }
                    },
                    false, true);
                cairo_pattern_destroy(pattern);
            }
            return;
        }
    }
    // True when one colour serves for all the triangles: either there are no vertex colours, or
    // they are exactly equal.
    const bool uniform = [&] {
        if (!colors) return true;
        const ofFloatColor& first = colors[vertex(0)];
        for (std::size_t k = 1; k < triangles * 3; ++k) {
            if (colors[vertex(k)] != first) return false;
        }
        return true;
    }();
    if (uniform) {
        if (colors) {
            const ofFloatColor& c = colors[vertex(0)];
            applyColor(c.r, c.g, c.b, c.a);
        }
        // One path paints overlapping triangles a single time, which is right when the colour is
        // opaque and simply covers. Translucent colours and the other blend modes have to build up
        // where triangles overlap, so those are painted one by one.
        const bool opaque =
            sourceColor[3] >= 1.f && (blendMode == OF_BLENDMODE_ALPHA || blendMode == OF_BLENDMODE_DISABLED);
        if (opaque) {
            paintShape(
                [&] {
                    cairo_new_path(cr);
                    for (std::size_t t : triangleOrder) {
                        if (visible(t)) addTriangle(t, true);
                    }
                },
                false);
        } else {
            for (std::size_t t : triangleOrder) {
                if (visible(t))
                    paintShape(
                        [&] {
                            cairo_new_path(cr);
                            addTriangle(t, false);
                        },
                        false);
            }
        }
        applyColor(style[0], style[1], style[2], style[3]);
        return;
    }
    // Colours that change across a triangle: a Gouraud patch each.
    for (std::size_t t : triangleOrder) {
        if (!visible(t)) continue;
        cairo_pattern_t* mesh = cairo_pattern_create_mesh();
        cairo_mesh_pattern_begin_patch(mesh);
        for (int corner = 0; corner < 3; ++corner) {
            const Device& d = projected[vertex(3 * t + corner)];
            corner == 0 ? cairo_mesh_pattern_move_to(mesh, d.x, d.y)
                        : cairo_mesh_pattern_line_to(mesh, d.x, d.y);
        }
        for (int corner = 0; corner < 4; ++corner) {
            // Cairo's patches have four corners. A patch given three points is closed back to its
            // first, so the fourth corner lies on the first and has to carry the same colour.
            const ofFloatColor& c = colors[vertex(3 * t + (corner == 3 ? 0 : corner))];
            cairo_mesh_pattern_set_corner_color_rgba(mesh, static_cast<unsigned>(corner), c.r, c.g, c.b, c.a);
        }
        cairo_mesh_pattern_end_patch(mesh);
        cairo_set_source(cr, mesh);
        paintShape(
            [&] {
                cairo_new_path(cr);
                addTriangle(t, false);
            },
            false, true);
        cairo_pattern_destroy(mesh);
    }
}

cairo_surface_t* ofCairoRenderer::textureSurface(unsigned int texture, const float rgba[4],
                                                 bool& nearest) const {
    // The tint is part of the key because surfaceFromRgba() multiplies it into the pixels, so one
    // texture drawn in two colours needs two surfaces. Red at half alpha packs to 0xff000080.
    const std::uint32_t tint = (static_cast<std::uint32_t>(toByte(rgba[0])) << 24) |
                               (static_cast<std::uint32_t>(toByte(rgba[1])) << 16) |
                               (static_cast<std::uint32_t>(toByte(rgba[2])) << 8) | toByte(rgba[3]);
    const auto key = std::make_pair(texture, tint);
    const auto found = textures.find(key);
    if (found != textures.end()) {
        nearest = found->second.nearest;
        // The cache keeps ownership of what it returns. Callers do not destroy it;
        // releaseTextures() does, at the end of a frame among other times.
        return found->second.surface;
    }
    of::priv::TextureImage image;
    if (!of::priv::readTextureRgba(texture, image)) {
        // Warned about once per renderer, since the same texture may come back in each frame.
        if (!untexturedReported) {
            untexturedReported = true;
            ofLogWarning(moduleName) << "draw(): texture " << texture
                                     << " cannot be read without its GL context; drawn in the colour alone";
        }
        return nullptr;
    }
    cairo_surface_t* s = surfaceFromRgba(image.rgba.data(), image.width, image.height, rgba);
    if (!s) {
        return nullptr;
    }
    textures[key] = TintedTexture{s, image.nearest};
    nearest = image.nearest;
    return s;
}

void ofCairoRenderer::releaseTextures() const {
    // Gives back the cache's own references. Patterns already used in a drawing hold theirs, so
    // what has been painted is not affected.
    for (auto& entry : textures) {
        cairo_surface_destroy(entry.second.surface);
    }
    textures.clear();
}

// Paints the vertices collected in the batch, projecting them with the matrices in force now. The
// mixed vertex records are split into separate arrays of positions, colours and texture
// coordinates, the form that fillTriangles(), drawLines() and drawPoints() share with
// drawRunNow().
void ofCairoRenderer::drawBatchNow(const BatchVertex* vertices, std::size_t count, ofPrimitiveMode primitive,
                                   unsigned int texture, bool forceFill) const {
    if (!cr || count == 0) {
        return;
    }
    std::vector<ofVec3f> positions(count);
    std::vector<ofFloatColor> colors(count);
    std::vector<ofVec2f> texCoords(count);
    for (std::size_t i = 0; i < count; ++i) {
        positions[i].set(vertices[i].x, vertices[i].y, vertices[i].z);
        colors[i].set(vertices[i].r, vertices[i].g, vertices[i].b, vertices[i].a);
        texCoords[i].set(vertices[i].u, vertices[i].v);
    }
    // The helpers below overwrite the current colour with vertex colours; it is put back on the
    // last line.
    const float style[4] = {sourceColor[0], sourceColor[1], sourceColor[2], sourceColor[3]};
    if (primitive == OF_PRIMITIVE_LINES) {
        drawLines(positions.data(), colors.data(), nullptr, count);
    } else if (primitive == OF_PRIMITIVE_POINTS) {
        drawPoints(positions.data(), colors.data(), nullptr, count);
    } else if (primitive == batchQuads) {
        std::vector<std::uint32_t> order;
        // Four vertices to a quad, each drawn as two triangles by way of an index list.
        of::priv::growQuadIndices(order, count / 4);
        // Textured quads are tinted by their vertices' colour, which the batch gives every vertex.
        if (texture != 0) applyColor(colors[0].r, colors[0].g, colors[0].b, colors[0].a);
        fillTriangles(positions.data(), texture ? nullptr : colors.data(), texCoords.data(), order.data(),
                      order.size(), texture, true, forceFill);
    } else {
        // Other primitives are read as a plain list of triangles. With a texture, the colour goes
        // in as the tint and the vertex colours are withheld, as for quads.
        if (texture != 0) applyColor(colors[0].r, colors[0].g, colors[0].b, colors[0].a);
        fillTriangles(positions.data(), texture ? nullptr : colors.data(), texCoords.data(), nullptr, count,
                      texture, false, forceFill);
    }
    applyColor(style[0], style[1], style[2], style[3]);
}

void ofCairoRenderer::drawRunNow(const ofVertexRun& run) const {
    if (!cr) {
        return;
    }
    // The run's vertices in drawing order.
    const std::size_t n = run.indices ? run.indexCount : run.vertexCount;
    std::vector<std::uint32_t> order(n);
    for (std::size_t k = 0; k < n; ++k) {
        // Runs with and without indices look alike from here on: without them, the order is simply
        // 0, 1, 2 and so on.
        order[k] = run.indices ? run.indices[k] : static_cast<std::uint32_t>(k);
    }
    const float style[4] = {sourceColor[0], sourceColor[1], sourceColor[2], sourceColor[3]};
    switch (run.mode) {
    case OF_PRIMITIVE_POINTS:
        drawPoints(run.positions, run.colors, order.data(), n);
        break;
    case OF_PRIMITIVE_LINES:
        drawLines(run.positions, run.colors, order.data(), n);
        break;
    case OF_PRIMITIVE_LINE_STRIP:
    case OF_PRIMITIVE_LINE_LOOP: {
        std::vector<std::uint32_t> pairs;
        for (std::size_t k = 0; k + 1 < n; ++k) {
            pairs.insert(pairs.end(), {order[k], order[k + 1]});
        }
        // The closing edge of a loop. With two points it would repeat the one line there is, so it
        // needs at least three.
        if (run.mode == OF_PRIMITIVE_LINE_LOOP && n > 2) {
            pairs.insert(pairs.end(), {order[n - 1], order[0]});
        }
        if (!run.colors) {
            // One colour: one stroke with its joins.
            std::vector<ofVec3f> points(n);
            for (std::size_t k = 0; k < n; ++k)
                points[k] = run.positions[order[k]];
            strokePoints(points.data(), n, run.mode == OF_PRIMITIVE_LINE_LOOP, lineWidth);
        } else {
            drawLines(run.positions, run.colors, pairs.data(), pairs.size());
        }
        break;
    }
    case OF_PRIMITIVE_TRIANGLES:
    case OF_PRIMITIVE_TRIANGLE_STRIP:
    case OF_PRIMITIVE_TRIANGLE_FAN: {
        std::vector<std::size_t> corners;
        triangleIndices(run.mode, n, corners);
        std::vector<std::uint32_t> indexed(corners.size());
        // Two steps of lookup, from a triangle's corner to its place in the run and from there to
        // the vertex. A strip with the indices 7 8 9 4 has the corners 0 1 2 2 1 3 and so draws 7
        // 8 9 and 9 8 4.
        for (std::size_t k = 0; k < corners.size(); ++k)
            indexed[k] = order[corners[k]];
        const bool quads = run.quads && run.mode == OF_PRIMITIVE_TRIANGLES;
        // A textured run is tinted with the current colour, so its vertex colours are withheld.
        // Without texture coordinates the texture is dropped and the run is painted in colour.
        fillTriangles(run.positions, run.texture ? nullptr : run.colors, run.texCoords, indexed.data(),
                      indexed.size(), run.texCoords ? run.texture : 0, quads, false);
        break;
    }
    default:
        // Adjacency and patches have no meaning without shaders.
        break;
    }
    applyColor(style[0], style[1], style[2], style[3]);
}

// Polylines and paths as Cairo paths

void ofCairoRenderer::draw(const ofPolyline& polyline) const {
    // Shapes still in the batch were drawn earlier and have to be painted first, or they would end
    // up on top of this line. The other draw methods begin the same way.
    flushBatch();
    const std::vector<ofVec3f>& points = polyline.getVertices();
    if (points.size() < 2) {
        return;
    }
    strokePoints(points.data(), points.size(), polyline.isClosed(), currentStyle.lineWidth);
}

void ofCairoRenderer::draw(const ofPath& shape) const {
    flushBatch();
    if (!cr || shape.empty()) {
        if (shape.empty()) ofLogWarning(moduleName) << "draw(): the path is empty, nothing to draw";
        return;
    }
    // Drawing is const for the caller, yet a path with colours of its own has to go through
    // setColor(), which is not. The colour is set back at the end, so no change is left behind.
    auto& self = const_cast<ofCairoRenderer&>(*this);
    const ofStyle style = currentStyle;
    const std::vector<ofPolyline>& outlines = shape.getOutline();
    if (shape.isFilled()) {
        if (shape.getUseShapeColor()) self.setColor(shape.getFillColor());
        bool onePlane = true;
        float z = 0.f;
        bool first = true;
        for (const ofPolyline& line : outlines) {
            for (const ofVec3f& p : line.getVertices()) {
                if (first) z = p.z;
                first = false;
                // The first point sets the height that all others are compared with, exactly.
                // Outlines without points keep z at 0 and count as flat.
                onePlane = onePlane && p.z == z;
            }
        }
        double plane[6];
        if (onePlane && planeTransform(z, plane)) {
            cairo_save(cr);
            cairo_matrix_t m;
            // As in strokePoints(), Cairo gets the plane's matrix and the outline's own
            // coordinates, so a document keeps the path as a path instead of a heap of triangles.
            cairo_matrix_init(&m, plane[0], plane[3], plane[1], plane[4], plane[2], plane[5]);
            cairo_set_matrix(cr, &m);
            switch (shape.getWindingMode()) {
            case OF_POLY_WINDING_ODD:
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                break;
            case OF_POLY_WINDING_NONZERO:
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
                break;
            default:
                // Positive, negative and the absolute rules have no Cairo rule: the
                // tessellator's triangles carry them.
                cairo_restore(cr);
                // The matrix has been restored before the jump, which matters: fillTriangles()
                // gives Cairo coordinates already on the surface, and the plane's matrix would
                // transform them a second time.
                goto tessellated;
            }
            // The outlines go into one path so that the fill rule sees them together: under the
            // odd rule a small circle inside a large one becomes a hole, where two separate fills
            // would cover it.
            paintShape(
                [&] {
                    cairo_new_path(cr);
                    for (const ofPolyline& line : outlines) {
                        const std::vector<ofVec3f>& v = line.getVertices();
                        if (v.empty()) continue;
                        cairo_move_to(cr, v[0].x, v[0].y);
                        for (std::size_t i = 1; i < v.size(); ++i)
                            cairo_line_to(cr, v[i].x, v[i].y);
                        cairo_close_path(cr);
                    }
                },
                false);
            cairo_restore(cr);
        } else {
        tessellated:
            const std::vector<ofVec3f>& triangles = shape.getTessellation();
            // Forced, since the path itself asks to be filled, whatever the renderer's fill mode.
            fillTriangles(triangles.data(), nullptr, nullptr, nullptr, triangles.size(), 0, false, true);
        }
    }
    if (shape.hasOutline()) {
        if (shape.getUseShapeColor()) self.setColor(shape.getStrokeColor());
        for (const ofPolyline& line : outlines) {
            // Drawn after the fill, so the line lies on top of it, with the path's own width
            // rather than the style's.
            strokePoints(line.getVertices().data(), line.size(), line.isClosed(), shape.getStrokeWidth());
        }
    }
    // Back to the colour that was current before the path's fill and stroke colours replaced it.
    if (shape.getUseShapeColor()) self.setColor(style.color);
}

// Draws the path shifted by a pushed translation, so its points stay unchanged and the caller's
// matrix is back afterwards. The shift is in the current coordinates and turns and scales with
// them.
void ofCairoRenderer::draw(const ofPath& shape, float x, float y) const {
    auto& self = const_cast<ofCairoRenderer&>(*this);
    self.pushMatrix();
    self.translate(x, y, 0);
    draw(shape);
    self.popMatrix();
}

// Images, from their pixels

void ofCairoRenderer::drawPixels(const ofPixels& pixels, float x, float y, float z, float w, float h,
                                 float sx, float sy, float sw, float sh) const {
    // An empty source rectangle has no map onto the target; it is refused before the pixels are
    // copied.
    if (!cr || !pixels.isAllocated() || sw == 0 || sh == 0) {
        return;
    }
    const int width = pixels.getWidth(), height = pixels.getHeight(), channels = pixels.getNumChannels();
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    const unsigned char* from = pixels.getData();
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        const unsigned char* p = from + i * channels;
        unsigned char* o = rgba.data() + i * 4;
        // Three or four channels are taken as colours. With one or two, the first is a grey that
        // goes into red, green and blue alike.
        if (channels >= 3) {
            o[0] = p[0], o[1] = p[1], o[2] = p[2];
        } else {
            o[0] = o[1] = o[2] = p[0];
        }
        // Alpha is the last of four or of two channels; images with one or three channels are
        // opaque.
        o[3] = channels == 4 ? p[3] : (channels == 2 ? p[1] : 255);
    }
    // The current colour tints the image, and its alpha fades it. The surface is made afresh for
    // each call, unlike the cached ones of textureSurface().
    cairo_surface_t* image = surfaceFromRgba(rgba.data(), width, height, sourceColor);
    if (!image) {
        return;
    }
    const Device a = project(ofVec3f(x, y, z));
    const Device b = project(ofVec3f(x + w, y, z));
    const Device c = project(ofVec3f(x + w, y + h, z));
    const Device d = project(ofVec3f(x, y + h, z));
    cairo_matrix_t m;
    // Three corners of the source rectangle, in image pixels, are matched to the same corners on
    // the surface. With sx 10 and sw 20 drawn at w 40, pixel column 10 lands at x and column 30 at
    // x + 40.
    const double fromPoints[6] = {sx, sy, sx + sw, sy, sx + sw, sy + sh};
    const double toPoints[6] = {a.x, a.y, b.x, b.y, c.x, c.y};
    // A corner behind the eye or a picture seen edge on leaves nothing to paint; the surface is
    // still released below. The matrix is inverted because Cairo's pattern wants the way from the
    // surface into the image.
    if (a.visible && b.visible && c.visible && d.visible && affineFromPoints(fromPoints, toPoints, m) &&
        cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS) {
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
        cairo_pattern_set_matrix(pattern, &m);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_set_source(cr, pattern);
        paintShape(
            [&] {
                cairo_new_path(cr);
                cairo_move_to(cr, a.x, a.y);
                cairo_line_to(cr, b.x, b.y);
                cairo_line_to(cr, c.x, c.y);
                // The fourth corner bounds the path but takes no part in the map, which follows
                // from the other three.
                cairo_line_to(cr, d.x, d.y);
                cairo_close_path(cr);
            },
            false, true);
        cairo_pattern_destroy(pattern);
    }
    cairo_surface_destroy(image);
}

namespace {

// Makes an 8-bit copy that drawPixels() can take. The scale brings the type's full range to 0 to
// 1: with 1 / 65535, the value 65535 gives 255 and 32768 gives 128. Floats use a scale of 1, and
// values outside 0 to 1 are clamped.
template <typename T> ofPixels toBytes(const ofPixels_<T>& pixels, float scale) {
    ofPixels bytes;
    // Pixels that were not allocated give an empty copy, which drawPixels() skips.
    if (!pixels.isAllocated() ||
        !bytes.allocate(pixels.getWidth(), pixels.getHeight(), pixels.getNumChannels())) {
        return bytes;
    }
    const std::size_t n =
        static_cast<std::size_t>(pixels.getWidth()) * pixels.getHeight() * pixels.getNumChannels();
    const T* from = pixels.getData();
    unsigned char* to = bytes.getData();
    for (std::size_t i = 0; i < n; ++i) {
        to[i] = toByte(static_cast<float>(from[i]) * scale);
    }
    return bytes;
}

} // namespace

void ofCairoRenderer::draw(const ofImage_<unsigned char>& image, float x, float y, float z, float w, float h,
                           float sx, float sy, float sw, float sh) const {
    flushBatch();
    drawPixels(image.getPixels(), x, y, z, w, h, sx, sy, sw, sh);
}

void ofCairoRenderer::draw(const ofImage_<unsigned short>& image, float x, float y, float z, float w, float h,
                           float sx, float sy, float sw, float sh) const {
    flushBatch();
    drawPixels(toBytes(image.getPixels(), 1.f / 65535.f), x, y, z, w, h, sx, sy, sw, sh);
}

void ofCairoRenderer::draw(const ofImage_<float>& image, float x, float y, float z, float w, float h,
                           float sx, float sy, float sw, float sh) const {
    flushBatch();
    drawPixels(toBytes(image.getPixels(), 1.f), x, y, z, w, h, sx, sy, sw, sh);
}

// Text

void ofCairoRenderer::drawString(const std::string& text, float x, float y, float z) const {
    // Earlier shapes go first, so that the text lies over them.
    flushBatch();
    if (!cr) {
        return;
    }
    // Each glyph pixel is a square of the current matrix; a row's run of lit pixels is one rectangle.
    const int cellWidth = ofBitmapFont::glyphWidth(), cellHeight = ofBitmapFont::glyphHeight();
    // Four corners for each rectangle, in the sketch's coordinates; they are projected when
    // painted, so text follows rotation and perspective like any shape.
    std::vector<ofVec3f> quads;
    int column = 0;
    // The given y is the baseline, so the first row of pixels lies above it by the font's ascent.
    float top = y - static_cast<float>(ofBitmapFont::ascent());
    for (std::size_t i = 0; i < text.size();) {
        // The decoder moves i past the bytes it reads, which is why the loop has no step of its
        // own: an "é" of two bytes is one turn.
        const char32_t codePoint = of::priv::decodeUtf8(text, i);
        if (codePoint == '\n') {
            column = 0;
            top += static_cast<float>(cellHeight);
            continue;
        }
        if (codePoint == '\t') {
            // Goes to the next multiple of eight cells: from column 3 to 8, and from column 8 to
            // 16, so a tab always moves on.
            column = (column / tabCells + 1) * tabCells;
            continue;
        }
        const unsigned char* rows = ofBitmapFont::glyphRows(codePoint);
        const float left = x + static_cast<float>(column * cellWidth);
        // Advanced before the rows are looked at, so a character without a glyph still takes up
        // its cell and the ones after it stay in their columns.
        ++column;
        for (int row = 0; rows && row < cellHeight; ++row) {
            const unsigned bits = rows[row];
            for (int bit = 0; bit < cellWidth;) {
                // The highest of eight bits is the leftmost pixel. In a cell of eight, a row of
                // 00111100 gives one rectangle from 2 to 6 instead of four squares, which keeps
                // documents small and free of seams within the run.
                if (!(bits & (0x80u >> bit))) {
                    ++bit;
                    continue;
                }
                int end = bit;
                while (end < cellWidth && (bits & (0x80u >> end)))
                    ++end;
                const float x0 = left + bit, x1 = left + end, y0 = top + row, y1 = y0 + 1;
                quads.insert(quads.end(), {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
                bit = end;
            }
        }
    }
    if (quads.empty()) {
        return;
    }
    // Text is filled whatever the fill mode.
    paintShape(
        [&] {
            cairo_new_path(cr);
            // The whole text is one path and one paint, so translucent text blends with the page
            // once.
            for (std::size_t q = 0; q + 3 < quads.size(); q += 4) {
                for (int corner = 0; corner < 4; ++corner) {
                    const Device d = project(quads[q + corner]);
                    if (!d.visible) continue;
                    corner == 0 ? cairo_move_to(cr, d.x, d.y) : cairo_line_to(cr, d.x, d.y);
                }
                cairo_close_path(cr);
            }
        },
        false);
}

// Draws the text as the font's outlines, one path to a glyph, so a document holds shapes and needs
// no font to show them. Each glyph goes through the path drawing above, with its flat fill or its
// triangles.
void ofCairoRenderer::drawString(const ofTrueTypeFont& font, std::string text, float x, float y) const {
    flushBatch();
    if (!cr) {
        return;
    }
    std::vector<ofPath> glyphs = font.getStringAsPoints(text, true, true);
    auto& self = const_cast<ofCairoRenderer&>(*this);
    const bool wasFilled = currentStyle.filled;
    self.filled = true;
    for (ofPath& glyph : glyphs) {
        // The glyphs take the text's current colour instead of colours of their own, and they are
        // filled with their stroke width set to zero.
        glyph.setUseShapeColor(false);
        glyph.setFilled(true);
        glyph.setStrokeWidth(0);
        draw(glyph, x, y);
    }
    // Back to the style's fill mode, which was set aside while the glyphs were painted.
    self.filled = wasFilled;
}
