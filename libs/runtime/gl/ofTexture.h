#pragma once

// A GL_TEXTURE_2D image on the GPU: allocated with a sized internal format
// (GL_RGBA8, GL_RGB16, GL_R32F, GL_LUMINANCE8, ...: the GL enum values, as
// ints, so this header needs no GL header), loaded from pixels or raw memory,
// drawn through the current renderer as a vertex run tinted by the style's
// colour, and read back. Grey and grey-and-alpha textures read as
// (g, g, g, 1) and (g, g, g, a) on both back ends: luminance formats on the
// fixed pipeline, one- and two-channel formats with a swizzle on core GL.
//
// Copies share the GL texture, which is deleted with the last copy. Every
// call needs the GL context the texture was made in to be current.

#include <memory>

#include "ofPixels.h"
#include "ofRectangle.h"
#include "ofVec2f.h"

class ofBaseRenderer;

enum ofTexFilter : int {
    OF_TEX_FILTER_NEAREST = 0,
    OF_TEX_FILTER_LINEAR = 1,
    // Minification only: the nearest or a blend of the two nearest mipmap levels.
    OF_TEX_FILTER_NEAREST_MIPMAP = 2,
    OF_TEX_FILTER_LINEAR_MIPMAP = 3,
};

enum ofTexWrap : int {
    OF_TEX_WRAP_CLAMP_TO_EDGE = 0,
    OF_TEX_WRAP_REPEAT = 1,
    OF_TEX_WRAP_MIRRORED_REPEAT = 2,
};

struct ofTextureData {
    unsigned int textureID = 0;
    int textureTarget = 0x0DE1; // GL_TEXTURE_2D
    // As asked for; the one GL holds may differ for grey on core GL.
    int glInternalFormat = 0;
    int width = 0;
    int height = 0;
    int channels = 0;
    bool bAllocated = false;
    bool hasMipmap = false;
    ofTexFilter minFilter = OF_TEX_FILTER_LINEAR;
    ofTexFilter magFilter = OF_TEX_FILTER_LINEAR;
    ofTexWrap wrapHorizontal = OF_TEX_WRAP_CLAMP_TO_EDGE;
    ofTexWrap wrapVertical = OF_TEX_WRAP_CLAMP_TO_EDGE;
};

class ofTexture {
public:
    ofTexture() = default;

    // False with one error for a size <= 0, one above the GL texture limit
    // (the message gives the limit), an unknown format or no GL context.
    bool allocate(int width, int height, int glInternalFormat);
    template <typename T> bool allocate(const ofPixels_<T>& pixels);
    // Uploads pixels, allocating (again) when size or format differ.
    template <typename T> bool loadData(const ofPixels_<T>& pixels);
    // Raw rows from the top, `glFormat` (GL_RGBA, GL_RED, ...) of `glType`
    // (GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT, GL_FLOAT); the texture must be
    // allocated at this size.
    bool loadData(const void* data, int width, int height, int glFormat, int glType);
    // The texture's values at its own channel count and the pixels' type.
    template <typename T> bool readToPixels(ofPixels_<T>& pixels) const;
    void clear();

    bool isAllocated() const { return data.bAllocated; }
    float getWidth() const { return static_cast<float>(data.width); }
    float getHeight() const { return static_cast<float>(data.height); }
    const ofTextureData& getTextureData() const { return data; }
    unsigned int getTextureId() const { return data.textureID; }

    // A texture made elsewhere (an off-screen canvas's colour buffer): drawn
    // and bound like this one's own, never deleted by it.
    void setUseExternalTextureID(unsigned int id, int width, int height, int glInternalFormat);

    // Mipmap minification filters make the mipmaps (again after each load).
    void setTextureMinMagFilter(ofTexFilter minFilter, ofTexFilter magFilter);
    void setTextureWrap(ofTexWrap horizontal, ofTexWrap vertical);
    // Makes the mipmaps of what is loaded now.
    void generateMipmap();

    // Shifts what draw() puts at (x, y): a fraction of the drawn size, or pixels.
    void setAnchorPercent(float xPct, float yPct);
    void setAnchorPoint(float x, float y);
    void resetAnchor();

    void draw(float x, float y) const;
    void draw(float x, float y, float w, float h) const;
    void draw(float x, float y, float z, float w, float h) const;
    // The texture's part (sx, sy, sw, sh), in texels from its top left, into
    // the rectangle (x, y, w, h); sw and sh default to w and h.
    void drawSubsection(float x, float y, float w, float h, float sx, float sy) const;
    void drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw, float sh) const;
    void drawSubsection(float x, float y, float z, float w, float h, float sx, float sy, float sw,
                        float sh) const;

    // For meshes and shaders: texture unit `unit` samples this texture until unbind.
    void bind(int unit = 0) const;
    void unbind(int unit = 0) const;

    // The GL texture size limit of the current context.
    static int getMaxTextureSize();

private:
    void applyParameters() const;

    ofTextureData data;
    std::shared_ptr<unsigned int> owned;
    bool anchorIsPercent = false;
    ofVec2f anchor;
};

namespace of {
namespace priv {
// The draw of a texture's part as one vertex run to `renderer` (tinted by its
// style's colour); what ofTexture::draw and the renderers' texture and image
// entries use. False with one error when the texture is not allocated.
bool drawTexture(const ofBaseRenderer& renderer, const ofTexture& texture, float x, float y, float z, float w,
                 float h, float sx, float sy, float sw, float sh);
// The sized internal format for pixels of `channels` and channel type
// (1: unsigned char, 2: unsigned short, 4: float), as asked for.
int glInternalFormatFor(int channels, int bytesPerChannel);
} // namespace priv
} // namespace of
