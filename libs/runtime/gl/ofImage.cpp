/*
 * Keeps a picture as pixels in memory and makes a texture from them when one is needed. Each
 * change of the pixels marks the texture out of date; it is uploaded at once if a GL context is
 * current, otherwise when the texture is next asked for. Asynchronous loads are decoded elsewhere
 * and registered in a list by image address, and their results are taken on the drawing thread,
 * either by takeFinishedImageLoads() or when the image is queried or drawn. The draw() overloads
 * all end in the longest drawSubsection(), which goes through the renderer; drawImage() then
 * fetches the texture and draws it.
 */
#include "ofImage.h"

#include <GL/glew.h>

#include <algorithm>
#include <vector>

#include "ofBaseTypes.h"
#include "ofCurrentRenderer.h"
#include "ofFileUtils.h"
#include "ofImageDecodeQueue.h"
#include "ofLog.h"

namespace {

const char* const moduleName = "ofImage";

// Images waiting for an asynchronous load, on the drawing thread only.
struct PendingLoad {
    // The image's type is erased, because one list serves all pixel types: take points to a
    // function that casts the address back to the right ofImage_.
    void* image;
    void (*take)(void*);
};

// Never destroyed: a global or static image created before the first load
// leaves this list in its destructor, after any function-local static made
// later would be gone.
std::vector<PendingLoad>& pendingLoads() {
    static auto* loads = new std::vector<PendingLoad>();
    return *loads;
}

// Tells pixelsChanged() whether an upload can happen now. An image loaded before any window exists
// waits for its first draw instead.
bool glContextCurrent() {
    return of::priv::currentRenderer() != nullptr && glGetString(GL_VERSION) != nullptr;
}

} // namespace

void of::priv::takeFinishedImageLoads() {
    if (pendingLoads().empty()) {
        return;
    }
    // A taken load leaves the list and its event may start another: walk a copy.
    const std::vector<PendingLoad> loads = pendingLoads();
    for (const PendingLoad& load : loads) {
        // The live list is searched again on each turn, because an event run by an earlier take
        // may have destroyed or cancelled a later image, whose address in the copy must then not
        // be followed.
        const auto& live = pendingLoads();
        if (std::any_of(live.begin(), live.end(),
                        [&](const PendingLoad& l) { return l.image == load.image; })) {
            load.take(load.image);
        }
    }
}

// Counts loads that have finished decoding but have not been taken yet, too.
std::size_t of::priv::pendingImageLoads() {
    return pendingLoads().size();
}

template <typename T> ofImage_<T>::ofImage_() = default;

template <typename T> ofImage_<T>::ofImage_(const std::string& path) {
    load(path);
}

template <typename T> ofImage_<T>::ofImage_(const ofPixels_<T>& source) {
    setFromPixels(source);
}

// The list of pending loads holds a bare pointer to this image, so the entry has to go before the
// object does.
template <typename T> ofImage_<T>::~ofImage_() {
    cancelAsync();
}

// A copy has its own texture, made from the pixels when first drawn.
template <typename T>
ofImage_<T>::ofImage_(const ofImage_& other)
    : pixels(other.pixels), useTexture(other.useTexture), textureDirty(other.pixels.isAllocated()),
      anchorIsPercent(other.anchorIsPercent), anchorX(other.anchorX), anchorY(other.anchorY) {
    // The filters are carried over by hand, since the texture itself is not copied. A load still
    // pending in the source stays with the source.
    texture.setTextureMinMagFilter(other.texture.getTextureData().minFilter,
                                   other.texture.getTextureData().magFilter);
}

template <typename T> ofImage_<T>& ofImage_<T>::operator=(const ofImage_& other) {
    // Without this test, assigning an image to itself would cancel its own load and throw away its
    // texture.
    if (this != &other) {
        cancelAsync();
        pixels = other.pixels;
        texture.clear();
        useTexture = other.useTexture;
        textureDirty = pixels.isAllocated();
        textureRefused = emptyDrawReported = false;
        anchorIsPercent = other.anchorIsPercent;
        anchorX = other.anchorX;
        anchorY = other.anchorY;
    }
    return *this;
}

template <typename T>
ofImage_<T>::ofImage_(ofImage_&& other) noexcept
    : pixels(std::move(other.pixels)), texture(std::move(other.texture)), useTexture(other.useTexture),
      textureDirty(other.textureDirty), textureRefused(other.textureRefused),
      anchorIsPercent(other.anchorIsPercent), anchorX(other.anchorX), anchorY(other.anchorY) {
    // The list knows images by address, so the entry for other is removed and one for this object
    // added; otherwise the finished load would be offered to the emptied image.
    if (other.pending) {
        pending = std::move(other.pending);
        pendingRenderer = other.pendingRenderer;
        other.trackAsync(false);
        trackAsync(true);
    }
    // The job has left other.pending by now, so the cancelAsync() inside clear() cannot drop it.
    other.clear();
}

template <typename T> ofImage_<T>& ofImage_<T>::operator=(ofImage_&& other) noexcept {
    if (this != &other) {
        cancelAsync();
        pixels = std::move(other.pixels);
        texture = std::move(other.texture);
        useTexture = other.useTexture;
        textureDirty = other.textureDirty;
        textureRefused = other.textureRefused;
        emptyDrawReported = false;
        anchorIsPercent = other.anchorIsPercent;
        anchorX = other.anchorX;
        anchorY = other.anchorY;
        if (other.pending) {
            pending = std::move(other.pending);
            pendingRenderer = other.pendingRenderer;
            other.trackAsync(false);
            trackAsync(true);
        }
        other.clear();
    }
    return *this;
}

// Any entry for this image is erased first, so it is listed at most once however often this is
// called.
template <typename T> void ofImage_<T>::trackAsync(bool on) {
    std::vector<PendingLoad>& loads = pendingLoads();
    loads.erase(
        std::remove_if(loads.begin(), loads.end(), [this](const PendingLoad& l) { return l.image == this; }),
        loads.end());
    if (on) {
        // A lambda without captures converts to the plain function pointer that PendingLoad
        // stores, and the pixel type is fixed inside it.
        loads.push_back({this, [](void* image) { static_cast<ofImage_*>(image)->takeAsyncResult(); }});
    }
}

// The job and the list entry come and go together: an image is listed exactly while it holds a
// job.
template <typename T> void ofImage_<T>::cancelAsync() {
    if (pending) {
        // The worker skips or drops a job nobody holds.
        pending.reset();
        trackAsync(false);
    }
}

template <typename T> bool ofImage_<T>::load(const std::string& path) {
    cancelAsync();
    textureRefused = emptyDrawReported = false;
    // A live sketch's pictures follow their files; one that no longer decodes keeps the last.
    if (of::priv::reloadLoadedFiles()) {
        // Watched before the first decode, so a file that fails to load now can still appear once
        // it is changed.
        reloadWatch.watch({ofToDataPath(path, true)}, [this, path] {
            // Decoded into a separate buffer, so that a file caught half written leaves the shown
            // pixels alone.
            ofPixels_<T> fresh;
            if (!ofLoadImage(fresh, path)) {
                ofLogError(moduleName) << "reload: \"" << path << "\" no longer decodes, the picture stays";
                return;
            }
            pixels = std::move(fresh);
            pixelsChanged();
            ofLogNotice(moduleName) << "reloaded \"" << path << "\"";
        });
    }
    if (!ofLoadImage(pixels, path)) {
        texture.clear();
        return false;
    }
    pixelsChanged();
    return true;
}

template <typename T> bool ofImage_<T>::load(const void* data, std::size_t size) {
    cancelAsync();
    textureRefused = emptyDrawReported = false;
    if (!ofLoadImage(pixels, data, size)) {
        texture.clear();
        return false;
    }
    pixelsChanged();
    return true;
}

// An earlier load is cancelled even when the new path is empty. The present picture stays and can
// be drawn until takeAsyncResult() replaces it.
template <typename T> void ofImage_<T>::loadAsync(const std::string& path) {
    cancelAsync();
    if (path.empty()) {
        ofLogError(moduleName) << "loadAsync(): empty path";
        return;
    }
    pending = of::priv::decodeAsync<T>(ofToDataPath(path));
    // Remembered so that the result is taken in the window that asked for it. It is null when no
    // window was current, and then any window may take the load.
    pendingRenderer = of::priv::currentRenderer();
    trackAsync(true);
}

template <typename T> void ofImage_<T>::takeAsyncResult() {
    // Once done reads true, the acquire order makes what the worker wrote to the job before
    // setting it visible here, so ok, pixels and error can be read without a lock.
    if (!pending || !pending->done.load(std::memory_order_acquire)) {
        return;
    }
    const void* renderer = of::priv::currentRenderer();
    if (pendingRenderer != nullptr && renderer != nullptr && renderer != pendingRenderer) {
        return; // uploaded in the window it was asked for in
    }
    // The job moves into a local and the list entry goes before the event is sent, so a listener
    // can start another load on this image without it being undone here.
    const std::shared_ptr<of::priv::AsyncDecode<T>> job = std::move(pending);
    trackAsync(false);
    bool ok = job->ok;
    textureRefused = emptyDrawReported = false;
    if (ok) {
        pixels = std::move(job->pixels);
        pixelsChanged();
    } else {
        // A failed asynchronous load empties the image, whereas a failed reload of a watched file
        // keeps the last picture.
        pixels.clear();
        texture.clear();
        ofLogError(moduleName) << "loadAsync(): couldn't load \"" << job->path << "\": " << job->error;
    }
    // Comes last, when pixels and flags already hold the outcome, because a listener may draw the
    // image or load again.
    loaded.notify(this, ok);
}

// Asking also delivers: a finished load is taken here and its event runs inside this call. While a
// new load is pending over an older picture, the answer stays true for the older one.
template <typename T> bool ofImage_<T>::isLoaded() const {
    if (pending) {
        const_cast<ofImage_*>(this)->takeAsyncResult();
    }
    return pixels.isAllocated();
}

template <typename T> bool ofImage_<T>::save(const std::string& path, ofImageQualityType quality) const {
    return ofSaveImage(pixels, path, quality);
}

template <typename T> bool ofImage_<T>::save(const std::string& path, int quality) const {
    return ofSaveImage(pixels, path, quality);
}

template <typename T> void ofImage_<T>::setFromPixels(const ofPixels_<T>& source) {
    cancelAsync();
    pixels = source;
    textureRefused = emptyDrawReported = false;
    pixelsChanged();
}

template <typename T>
void ofImage_<T>::setFromPixels(const T* data, int width, int height, ofImageType type) {
    cancelAsync();
    textureRefused = emptyDrawReported = false;
    // Refused data does not mark the texture, so no upload follows.
    if (pixels.setFromPixels(data, width, height, ofGetNumChannelsFromImageType(type))) {
        pixelsChanged();
    }
}

// The mark is set whether or not an upload can follow. Without a context, or with textures turned
// off, it stays set and prepareTexture() acts on it later.
template <typename T> void ofImage_<T>::pixelsChanged() {
    textureDirty = true;
    if (useTexture && glContextCurrent()) {
        prepareTexture();
    }
}

template <typename T> void ofImage_<T>::update() {
    pixelsChanged();
}

template <typename T> void ofImage_<T>::setUseTexture(bool use) {
    useTexture = use;
    if (!use) {
        texture.clear();
        // Marked so that turning textures on again uploads the pixels afresh; an unmarked image
        // would count as up to date with no texture.
        textureDirty = true;
    }
}

// Brings the texture up to date and says whether there is one to draw. It is const because drawing
// is, and it is cheap to call every frame: with nothing changed it returns before any upload.
template <typename T> bool ofImage_<T>::prepareTexture() const {
    if (pending) {
        const_cast<ofImage_*>(this)->takeAsyncResult();
    }
    if (!useTexture || !pixels.isAllocated()) {
        return false;
    }
    if (!textureDirty) {
        return texture.isAllocated();
    }
    // A refusal is remembered, so an image drawn every frame is tried and logged once. Loading,
    // setFromPixels(), resize(), crop() and grabScreen() lift it, because they can bring a size
    // that fits.
    if (textureRefused) {
        return false;
    }
    const int limit = ofTexture::getMaxTextureSize();
    // Each side is checked by itself: with a limit of 8192, a 10000 x 4000 image is refused
    // although it has fewer pixels than 8192 x 8192.
    if (pixels.getWidth() > limit || pixels.getHeight() > limit) {
        ofLogError(moduleName) << "the image's " << pixels.getWidth() << " x " << pixels.getHeight()
                               << " pixels are larger than this GL's texture size limit of " << limit << " x "
                               << limit << ": it keeps its pixels but gets no texture and draws nothing";
        textureRefused = true;
        texture.clear();
        return false;
    }
    if (!texture.loadData(pixels)) {
        textureRefused = true;
        return false;
    }
    textureDirty = false;
    return true;
}

// The texture returned may be unallocated, when textures are off, the image is empty or the upload
// was refused; test isAllocated() as drawImage() does.
template <typename T> ofTexture& ofImage_<T>::getTexture() {
    prepareTexture();
    return texture;
}

template <typename T> const ofTexture& ofImage_<T>::getTexture() const {
    prepareTexture();
    return texture;
}

// With a context current, each successful call uploads the whole picture again, so changing 1000
// pixels one by one costs 1000 uploads.
template <typename T> void ofImage_<T>::setColor(int x, int y, const ofColor_<T>& color) {
    if (pixels.setColor(x, y, color)) {
        pixelsChanged();
    }
}

template <typename T> void ofImage_<T>::resize(int width, int height, ofInterpolationMethod method) {
    if (pixels.resize(width, height, method)) {
        textureRefused = false;
        pixelsChanged();
    }
}

template <typename T> void ofImage_<T>::crop(int x, int y, int w, int h) {
    if (pixels.crop(x, y, w, h)) {
        textureRefused = false;
        pixelsChanged();
    }
}

template <typename T> void ofImage_<T>::mirror(bool vertically, bool horizontally) {
    pixels.mirror(vertically, horizontally);
    pixelsChanged();
}

// A size refusal is left standing, since a turn only swaps the sides: 10000 x 4000 becomes 4000 x
// 10000 and exceeds the same limit.
template <typename T> void ofImage_<T>::rotate90(int quarterTurns) {
    pixels.rotate90(quarterTurns);
    pixelsChanged();
}

template <typename T> void ofImage_<T>::setImageType(ofImageType type) {
    if (pixels.setImageType(type)) {
        pixelsChanged();
    }
}

// Ends a pending load and the file watch as well, so neither can refill the image later. The
// anchor and the choice to use a texture are kept.
template <typename T> void ofImage_<T>::clear() {
    cancelAsync();
    reloadWatch.clear();
    pixels.clear();
    texture.clear();
    textureDirty = false;
    textureRefused = emptyDrawReported = false;
}

template <typename T> void ofImage_<T>::grabScreen(int x, int y, int w, int h) {
    ofBaseRenderer* renderer = of::priv::currentRenderer();
    if (renderer == nullptr) {
        ofLogError(moduleName) << "grabScreen(): no window is current";
        return;
    }
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The area must lie wholly inside the viewport; it is refused rather than clipped.
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > viewport[2] || y + h > viewport[3]) {
        ofLogError(moduleName) << "grabScreen(): " << x << ", " << y << ", " << w << " x " << h
                               << " is not inside the " << viewport[2] << " x " << viewport[3] << " viewport";
        return;
    }
    // Shapes still in the batch have not reached the framebuffer and would be missing from the
    // grab.
    renderer->flush();
    ofPixels grabbed;
    if (!grabbed.allocate(w, h, 3)) {
        return;
    }
    GLint previous = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previous);
    // Rows are packed without padding. At GL's default alignment of 4, a width of 5 would take 16
    // bytes a row instead of 15, skewing the picture and writing past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom.
    glReadPixels(viewport[0] + x, viewport[1] + viewport[3] - y - h, w, h, GL_RGB, GL_UNSIGNED_BYTE,
                 grabbed.getData());
    glPixelStorei(GL_PACK_ALIGNMENT, previous);
    // The lowest row arrives first. In a 600 high viewport, y 20 and h 50 start reading at row 600
    // - 20 - 50 = 530, the bottom of the area, so the rows are turned over to put the top first.
    grabbed.mirror(true, false);
    // Done only after the grab has succeeded, so a refused one leaves the picture and any pending
    // load as they were.
    cancelAsync();
    pixels = grabbed;
    textureRefused = emptyDrawReported = false;
    pixelsChanged();
}

// The values are fractions of the drawn size, not hundredths: 0.5, 0.5 is the centre.
template <typename T> void ofImage_<T>::setAnchorPercent(float xPct, float yPct) {
    anchorIsPercent = true;
    anchorX = xPct;
    anchorY = yPct;
}

template <typename T> void ofImage_<T>::setAnchorPoint(float x, float y) {
    anchorIsPercent = false;
    anchorX = x;
    anchorY = y;
}

template <typename T> void ofImage_<T>::resetAnchor() {
    setAnchorPoint(0.f, 0.f);
}

template <typename T> void ofImage_<T>::draw(float x, float y) const {
    draw(x, y, 0.f, getWidth(), getHeight());
}

template <typename T> void ofImage_<T>::draw(float x, float y, float w, float h) const {
    draw(x, y, 0.f, w, h);
}

template <typename T> void ofImage_<T>::draw(float x, float y, float z, float w, float h) const {
    drawSubsection(x, y, z, w, h, 0.f, 0.f, getWidth(), getHeight());
}

template <typename T>
void ofImage_<T>::drawSubsection(float x, float y, float w, float h, float sx, float sy) const {
    // The part taken from the picture is as large as the area drawn, so it appears unscaled.
    drawSubsection(x, y, 0.f, w, h, sx, sy, w, h);
}

template <typename T>
void ofImage_<T>::drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw,
                                 float sh) const {
    drawSubsection(x, y, 0.f, w, h, sx, sy, sw, sh);
}

template <typename T>
void ofImage_<T>::drawSubsection(float x, float y, float z, float w, float h, float sx, float sy, float sw,
                                 float sh) const {
    const ofBaseRenderer* renderer = of::priv::currentRenderer();
    if (renderer == nullptr) {
        ofLogError(moduleName) << "draw(): no window is current, nothing drawn";
        return;
    }
    // A fractional anchor follows the drawn size and a point anchor does not: drawn 200 wide, 0.5
    // shifts the image left by 100, while a point of 50 shifts it by 50 at any width.
    const float ax = anchorIsPercent ? anchorX * w : anchorX;
    const float ay = anchorIsPercent ? anchorY * h : anchorY;
    // Through the renderer: a back end without textures draws the pixels.
    renderer->draw(*this, x - ax, y - ay, z, w, h, sx, sy, sw, sh);
}

template <typename T>
void of::priv::drawImage(const ofBaseRenderer& renderer, const ofImage_<T>& image, float x, float y, float z,
                         float w, float h, float sx, float sy, float sw, float sh) {
    // Fetched before the checks, because getTexture() also takes a finished asynchronous load; the
    // tests below then see the new pixels.
    const ofTexture& texture = image.getTexture();
    if (!image.isAllocated()) {
        if (image.pending) {
            return; // still decoding: it shows once it arrives
        }
        // Once per image until it is loaded again: a sketch drawing it every frame gets one entry.
        if (!image.emptyDrawReported) {
            image.emptyDrawReported = true;
            ofLogError(moduleName)
                << "draw(): the image is empty (not loaded, or its load failed), nothing drawn";
        }
        return;
    }
    if (!texture.isAllocated()) {
        return; // pixels only, or refused by the texture limit (reported once)
    }
    of::priv::drawTexture(renderer, texture, x, y, z, w, h, sx, sy, sw, sh);
}

// The pixels are only a stepping stone here and are gone on return. If decoding fails the texture
// is not touched.
bool ofLoadImage(ofTexture& texture, const std::string& path) {
    ofPixels pixels;
    if (!ofLoadImage(pixels, path)) {
        return false;
    }
    return texture.loadData(pixels);
}

// The member templates are defined in this source file, so other code can link against just the
// pixel types instantiated here; a further type needs its own line, and one for drawImage() below.
template class ofImage_<unsigned char>;
template class ofImage_<unsigned short>;
template class ofImage_<float>;
template void of::priv::drawImage(const ofBaseRenderer&, const ofImage_<unsigned char>&, float, float, float,
                                  float, float, float, float, float, float);
template void of::priv::drawImage(const ofBaseRenderer&, const ofImage_<unsigned short>&, float, float, float,
                                  float, float, float, float, float, float);
template void of::priv::drawImage(const ofBaseRenderer&, const ofImage_<float>&, float, float, float, float,
                                  float, float, float, float, float);
