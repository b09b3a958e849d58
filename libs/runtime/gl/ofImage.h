#pragma once

// A picture as pixels plus the texture that draws it. Loading reads the
// file into the pixels and uploads them; after editing the pixels, update()
// uploads them again. Without a current GL context (or with
// setUseTexture(false)) the image is pixels only; the upload happens at the
// first draw with a context. An image larger than the GL texture limit keeps
// its pixels and gets no texture, with one error saying so.
//
// loadAsync() decodes on a worker thread; the drawing thread takes the
// pixels and uploads them at its next frame (or at the image's next use
// there), sets isLoaded() and notifies `loaded` with whether it worked.

#include <memory>
#include <string>
#include <utility>

#include "ofEvent.h"
#include "ofFileWatcher.h"
#include "ofImageFiles.h"
#include "ofPixels.h"
#include "ofTexture.h"

class ofBaseRenderer;
template <typename T> class ofImage_;

namespace of {
namespace priv {
template <typename T> struct AsyncDecode;
// The image's draw through `renderer`: what the renderers' image entries call.
template <typename T>
void drawImage(const ofBaseRenderer& renderer, const ofImage_<T>& image, float x, float y, float z, float w,
               float h, float sx, float sy, float sw, float sh);
} // namespace priv
} // namespace of

template <typename T> class ofImage_ {
public:
    ofImage_();
    explicit ofImage_(const std::string& path);
    explicit ofImage_(const ofPixels_<T>& pixels);
    ~ofImage_();
    ofImage_(const ofImage_& other);
    ofImage_& operator=(const ofImage_& other);
    ofImage_(ofImage_&& other) noexcept;
    ofImage_& operator=(ofImage_&& other) noexcept;

    bool load(const std::string& path);
    bool load(const void* data, std::size_t size);
    // Starts decoding on a worker; the image stays as it is until the
    // decoded pixels arrive on the drawing thread. A later load or
    // loadAsync replaces this one.
    void loadAsync(const std::string& path);
    bool isLoading() const { return pending != nullptr; }
    // True once pixels are in (from any load).
    bool isLoaded() const;
    // Sent on the drawing thread when an asynchronous load ends: true when it worked.
    ofEvent<bool> loaded;

    bool save(const std::string& path, ofImageQualityType quality = OF_IMAGE_QUALITY_BEST) const;
    bool save(const std::string& path, int quality) const;

    void setFromPixels(const ofPixels_<T>& pixels);
    void setFromPixels(const T* data, int width, int height, ofImageType type);
    // The pixels as they are; edit them and call update(). By value on a temporary image.
    ofPixels_<T>& getPixels() & { return pixels; }
    const ofPixels_<T>& getPixels() const& { return pixels; }
    ofPixels_<T> getPixels() && { return std::move(pixels); }
    // Uploads the pixels to the texture (now with a context, else at the next draw).
    void update();
    void setUseTexture(bool use);
    bool isUsingTexture() const { return useTexture; }
    ofTexture& getTexture();
    const ofTexture& getTexture() const;

    bool isAllocated() const { return pixels.isAllocated(); }
    float getWidth() const { return static_cast<float>(pixels.getWidth()); }
    float getHeight() const { return static_cast<float>(pixels.getHeight()); }
    ofImageType getImageType() const { return pixels.getImageType(); }
    ofColor_<T> getColor(int x, int y) const { return pixels.getColor(x, y); }
    // Pixel edits; the texture follows at once.
    void setColor(int x, int y, const ofColor_<T>& color);
    void resize(int width, int height, ofInterpolationMethod method = OF_INTERPOLATE_BILINEAR);
    void crop(int x, int y, int w, int h);
    void mirror(bool vertically, bool horizontally);
    void rotate90(int quarterTurns);
    void setImageType(ofImageType type);
    void clear();

    // The current window's pixels (x, y, w, h) from the top left of the viewport.
    void grabScreen(int x, int y, int w, int h);

    void setAnchorPercent(float xPct, float yPct);
    void setAnchorPoint(float x, float y);
    void resetAnchor();

    // Tinted by the current colour, with the current blend mode.
    void draw(float x, float y) const;
    void draw(float x, float y, float w, float h) const;
    void draw(float x, float y, float z, float w, float h) const;
    void drawSubsection(float x, float y, float w, float h, float sx, float sy) const;
    void drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw, float sh) const;
    void drawSubsection(float x, float y, float z, float w, float h, float sx, float sy, float sw,
                        float sh) const;

    // Takes the pixels of a finished asynchronous load; the frame loop calls
    // this on the drawing thread, so a sketch never needs to.
    void takeAsyncResult();

private:
    friend void of::priv::drawImage<T>(const ofBaseRenderer&, const ofImage_<T>&, float, float, float, float,
                                       float, float, float, float, float);
    // Uploads when needed; false when there is nothing to draw.
    bool prepareTexture() const;
    void pixelsChanged();
    void cancelAsync();
    void trackAsync(bool on);

    ofPixels_<T> pixels;
    mutable ofTexture texture;
    bool useTexture = true;
    mutable bool textureDirty = false;
    // One entry for a texture the GL limit refuses or an empty draw, not one a frame.
    mutable bool textureRefused = false;
    mutable bool emptyDrawReported = false;
    std::shared_ptr<of::priv::AsyncDecode<T>> pending;
    const void* pendingRenderer = nullptr;
    bool anchorIsPercent = false;
    float anchorX = 0.f;
    float anchorY = 0.f;
    // In live mode, the file of the last load(path), read again when it changes.
    of::priv::ofFileWatchHandle reloadWatch;
};

using ofImage = ofImage_<unsigned char>;
using ofShortImage = ofImage_<unsigned short>;
using ofFloatImage = ofImage_<float>;

// Loads a file into a texture at 8 bits a channel.
bool ofLoadImage(ofTexture& texture, const std::string& path);

namespace of {
namespace priv {
// Hands finished asynchronous loads to their images; the main loop calls it
// once a window pass, before the update event, with that window's renderer
// current.
void takeFinishedImageLoads();
// Images with an asynchronous load under way.
std::size_t pendingImageLoads();
} // namespace priv
} // namespace of

extern template class ofImage_<unsigned char>;
extern template class ofImage_<unsigned short>;
extern template class ofImage_<float>;
