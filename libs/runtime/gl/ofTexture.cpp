/*
 * Creates, fills, reads back and draws 2D GL textures, translating a requested internal format
 * into one the running kind of GL accepts. A request is first reduced to channels and bytes per
 * channel, and the stored format, pixel format and component type are then chosen from those two
 * numbers. Calls that touch the GL object bind it, do their work and leave 0 bound, so nothing may
 * rely on an earlier binding surviving them. Drawing goes the other way: the overloads narrow down
 * to one that applies the anchor and hands a four-vertex run to the current renderer.
 */
#include "ofTexture.h"

#include <GL/glew.h>

#include <type_traits>

#include "ofBaseTypes.h"
#include "ofCurrentRenderer.h"
#include "ofLog.h"
#include "ofVertexRun.h"

namespace {

const char* const moduleName = "ofTexture";

// Zero channels marks a format that describe() does not know; allocate() refuses it before
// anything indexes a table with channels - 1.
struct Format {
    int channels = 0;
    int bytesPerChannel = 0; // 1, 2 or 4 (float)
};

// Luminance and red/green formats of the same depth give the same result, so GL_R8 and
// GL_LUMINANCE8 both become {1, 1} and can be asked for on either back end.
Format describe(int internalFormat) {
    switch (internalFormat) {
    case GL_R8:
    case GL_LUMINANCE8:
    case GL_LUMINANCE:
        return {1, 1};
    case GL_RG8:
    case GL_LUMINANCE8_ALPHA8:
    case GL_LUMINANCE_ALPHA:
        return {2, 1};
    case GL_RGB8:
    case GL_RGB:
        return {3, 1};
    case GL_RGBA8:
    case GL_RGBA:
        return {4, 1};
    case GL_R16:
    case GL_LUMINANCE16:
        return {1, 2};
    case GL_RG16:
    case GL_LUMINANCE16_ALPHA16:
        return {2, 2};
    case GL_RGB16:
        return {3, 2};
    case GL_RGBA16:
        return {4, 2};
    case GL_R32F:
    case GL_LUMINANCE32F_ARB:
        return {1, 4};
    case GL_RG32F:
    case GL_LUMINANCE_ALPHA32F_ARB:
        return {2, 4};
    case GL_RGB32F:
        return {3, 4};
    case GL_RGBA32F:
        return {4, 4};
    default:
        return {};
    }
}

// Any size other than 1 or 2 counts as float.
GLenum glType(int bytesPerChannel) {
    return bytesPerChannel == 1 ? GL_UNSIGNED_BYTE : (bytesPerChannel == 2 ? GL_UNSIGNED_SHORT : GL_FLOAT);
}

// Core GL has no luminance formats: grey lives in red (and alpha in green) and
// a swizzle hands it out as (g, g, g, a). The programmable back end runs core GL;
// a context without a runtime renderer is asked directly.
bool coreFormats() {
    // The renderer's version decides when there is one, which avoids querying GL.
    ofBaseRenderer* current = of::priv::currentRenderer();
    if (ofBaseGLRenderer* renderer = current ? current->glRenderer() : nullptr) {
        return renderer->getGLVersionMajor() >= 3;
    }
    // GL before 3.0 does not know GL_MAJOR_VERSION: the query raises an error and leaves major at
    // 0, and either is taken as no core profile.
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (glGetError() != GL_NO_ERROR || major < 3) {
        return false;
    }
    // The profile mask came with GL 3.2, so a 3.0 or 3.1 context raises an error here and counts
    // as not core.
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    return glGetError() == GL_NO_ERROR && (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
}

// Expects 1 to 4 channels. A request for GL_R8 is {1, 1}, so it picks row 0, column 0: GL_R8 on
// core GL, GL_LUMINANCE8 on the fixed pipeline. Three and four channels are stored alike on both.
GLenum storedFormat(const Format& f, bool core) {
    static const GLenum coreFormats[3][4] = {{GL_R8, GL_RG8, GL_RGB8, GL_RGBA8},
                                             {GL_R16, GL_RG16, GL_RGB16, GL_RGBA16},
                                             {GL_R32F, GL_RG32F, GL_RGB32F, GL_RGBA32F}};
    static const GLenum fixedFormats[3][4] = {
        {GL_LUMINANCE8, GL_LUMINANCE8_ALPHA8, GL_RGB8, GL_RGBA8},
        {GL_LUMINANCE16, GL_LUMINANCE16_ALPHA16, GL_RGB16, GL_RGBA16},
        {GL_LUMINANCE32F_ARB, GL_LUMINANCE_ALPHA32F_ARB, GL_RGB32F, GL_RGBA32F}};
    const int row = f.bytesPerChannel == 1 ? 0 : (f.bytesPerChannel == 2 ? 1 : 2);
    return (core ? coreFormats : fixedFormats)[row][f.channels - 1];
}

// Has to agree with storedFormat() on `core`, since core GL rejects the luminance names as pixel
// formats.
GLenum pixelFormat(int channels, bool core) {
    switch (channels) {
    case 1:
        return core ? GL_RED : GL_LUMINANCE;
    case 2:
        return core ? GL_RG : GL_LUMINANCE_ALPHA;
    case 3:
        return GL_RGB;
    default:
        return GL_RGBA;
    }
}

// Both mipmap filters are valid for minification only; setTextureMinMagFilter() keeps them out of
// the magnification filter.
GLint glFilter(ofTexFilter filter) {
    switch (filter) {
    case OF_TEX_FILTER_NEAREST:
        return GL_NEAREST;
    case OF_TEX_FILTER_NEAREST_MIPMAP:
        return GL_NEAREST_MIPMAP_NEAREST;
    case OF_TEX_FILTER_LINEAR_MIPMAP:
        return GL_LINEAR_MIPMAP_LINEAR;
    default:
        return GL_LINEAR;
    }
}

GLint glWrap(ofTexWrap wrap) {
    switch (wrap) {
    case OF_TEX_WRAP_REPEAT:
        return GL_REPEAT;
    case OF_TEX_WRAP_MIRRORED_REPEAT:
        return GL_MIRRORED_REPEAT;
    default:
        return GL_CLAMP_TO_EDGE;
    }
}

// Draws collected by a batching back end read the texture when they are drawn:
// they go out before the texture's contents or parameters change.
void flushPendingDraws() {
    // With no current renderer there is no batch to send.
    if (ofBaseRenderer* renderer = of::priv::currentRenderer()) {
        renderer->flush();
    }
}

// glGetString() gives null when no context is current, which makes it a cheap probe before other
// GL calls.
bool hasContext() {
    return glGetString(GL_VERSION) != nullptr;
}

// Rows are tightly packed whatever their width.
struct UnpackAlignment {
    GLint previous = 4;
    // GL's default alignment of 4 would expect the 9 bytes of a row of three 8-bit RGB pixels to
    // be padded to 12, and would read each following row from the wrong place.
    UnpackAlignment() {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &previous);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    // Unpack alignment is context-wide state, so the caller's value is put back when the scope
    // ends.
    ~UnpackAlignment() { glPixelStorei(GL_UNPACK_ALIGNMENT, previous); }
};

} // namespace

// The luminance names are returned even for core GL, because allocate() maps them through
// describe() and storedFormat(). A channel count outside 1 to 4 gives 0, which allocate() then
// reports as an unknown format.
int of::priv::glInternalFormatFor(int channels, int bytesPerChannel) {
    static const int formats[3][4] = {
        {GL_LUMINANCE8, GL_LUMINANCE8_ALPHA8, GL_RGB8, GL_RGBA8},
        {GL_LUMINANCE16, GL_LUMINANCE16_ALPHA16, GL_RGB16, GL_RGBA16},
        {GL_LUMINANCE32F_ARB, GL_LUMINANCE_ALPHA32F_ARB, GL_RGB32F, GL_RGBA32F}};
    if (channels < 1 || channels > 4) {
        return 0;
    }
    return formats[bytesPerChannel == 1 ? 0 : (bytesPerChannel == 2 ? 1 : 2)][channels - 1];
}

int ofTexture::getMaxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

// The checks run before clear(), so a request refused by them leaves the present texture as it
// was. If GL itself refuses the storage, the old texture is already gone and the object stays
// unallocated, with its filter and wrap settings kept.
bool ofTexture::allocate(int width, int height, int glInternalFormat) {
    const Format format = describe(glInternalFormat);
    if (format.channels == 0) {
        ofLogError(moduleName) << "allocate(): unknown internal format 0x" << std::hex << glInternalFormat;
        return false;
    }
    if (width <= 0 || height <= 0) {
        ofLogError(moduleName) << "allocate(): zero or negative size " << width << " x " << height;
        return false;
    }
    // Must come before the size limit is read, since that query needs a current context.
    if (!hasContext()) {
        ofLogError(moduleName) << "allocate(): no GL context is current";
        return false;
    }
    const int limit = getMaxTextureSize();
    if (width > limit || height > limit) {
        ofLogError(moduleName) << "allocate(): " << width << " x " << height
                               << " is larger than this GL's texture size limit of " << limit << " x "
                               << limit;
        return false;
    }
    const bool core = coreFormats();
    // Has to precede clear(), which may delete a texture that collected draws still refer to.
    flushPendingDraws();
    // Filters and wrap modes set before allocating stay.
    const ofTextureData settings = data;
    clear();
    data.minFilter = settings.minFilter;
    data.magFilter = settings.magFilter;
    data.wrapHorizontal = settings.wrapHorizontal;
    data.wrapVertical = settings.wrapVertical;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Drains errors left by earlier calls, so that the check after glTexImage2D reports that call
    // alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The null pointer reserves storage without filling it; the contents are undefined until
    // something is loaded or rendered.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(storedFormat(format, core)), width, height, 0,
                 pixelFormat(format.channels, core), glType(format.bytesPerChannel), nullptr);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &id);
        ofLogError(moduleName) << "allocate(): GL refused " << width << " x " << height << " of format 0x"
                               << std::hex << glInternalFormat << " (GL error 0x" << error << ")";
        return false;
    }
    // With two channels on core GL, a texel stored as (0.5, 0.25) is sampled as (0.5, 0.5, 0.5,
    // 0.25). With one channel there is no alpha to fetch, so it is fixed at 1.
    if (core && format.channels <= 2) {
        const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, format.channels == 1 ? GL_ONE : GL_GREEN};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    // Copies of the ofTexture share this pointer, and its deleter runs when the last of them lets
    // go. data.textureID is a plain copy of the name and keeps nothing alive.
    owned = std::shared_ptr<unsigned int>(new unsigned int(id), [](unsigned int* name) {
        // Without a context (after the window closed) the name went with it.
        if (hasContext()) {
            // Draws still collected may sample this texture, so they go out before its name is
            // deleted.
            flushPendingDraws();
            glDeleteTextures(1, name);
        }
        delete name;
    });
    data.textureID = id;
    // Keeps the requested format, not the stored one; loadData() describes it again to tell
    // whether new pixels fit.
    data.glInternalFormat = glInternalFormat;
    data.width = width;
    data.height = height;
    data.channels = format.channels;
    data.bAllocated = true;
    data.hasMipmap = false;
    // Needs the texture still bound. GL's own default minification filter wants mipmaps, so
    // without this call a texture with a single level would be incomplete.
    applyParameters();
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// The channel type T sets the depth: three-channel unsigned short pixels ask for GL_RGB16.
template <typename T> bool ofTexture::allocate(const ofPixels_<T>& pixels) {
    if (!pixels.isAllocated()) {
        ofLogError(moduleName) << "allocate(): the pixels are empty";
        return false;
    }
    return allocate(pixels.getWidth(), pixels.getHeight(),
                    of::priv::glInternalFormatFor(pixels.getNumChannels(), sizeof(T)));
}

template <typename T> bool ofTexture::loadData(const ofPixels_<T>& pixels) {
    if (!pixels.isAllocated()) {
        ofLogError(moduleName) << "loadData(): the pixels are empty";
        return false;
    }
    // Storage is reused only when size, channel count and depth all match. Unsigned short RGB
    // pixels given to a GL_RGB8 texture of the same size differ in depth (2 against 1), so a new
    // texture with a new GL name is allocated.
    const Format current = describe(data.glInternalFormat);
    if (!data.bAllocated || data.width != pixels.getWidth() || data.height != pixels.getHeight() ||
        current.channels != pixels.getNumChannels() ||
        current.bytesPerChannel != static_cast<int>(sizeof(T))) {
        if (!allocate(pixels)) {
            return false;
        }
    }
    // The pixel format is asked for again here because grey pixels are GL_RED on core GL and
    // GL_LUMINANCE otherwise.
    return loadData(pixels.getData(), pixels.getWidth(), pixels.getHeight(),
                    static_cast<int>(pixelFormat(pixels.getNumChannels(), coreFormats())),
                    static_cast<int>(glType(sizeof(T))));
}

// The size must equal the texture's exactly; partial updates are refused.
bool ofTexture::loadData(const void* pixels, int width, int height, int glFormat, int type) {
    if (!data.bAllocated) {
        ofLogError(moduleName) << "loadData(): the texture is not allocated";
        return false;
    }
    if (pixels == nullptr || width != data.width || height != data.height) {
        ofLogError(moduleName) << "loadData(): " << (pixels ? "" : "null data, ") << width << " x " << height
                               << " given for a " << data.width << " x " << data.height << " texture";
        return false;
    }
    flushPendingDraws();
    // Lives to the end of the function, so the alignment covers the upload and is restored on
    // return.
    const UnpackAlignment alignment;
    glBindTexture(GL_TEXTURE_2D, data.textureID);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, static_cast<GLenum>(glFormat),
                    static_cast<GLenum>(type), pixels);
    // The upload replaces level 0 only, so a minifying draw would still show the old image from
    // the smaller levels.
    if (data.minFilter == OF_TEX_FILTER_NEAREST_MIPMAP || data.minFilter == OF_TEX_FILTER_LINEAR_MIPMAP) {
        glGenerateMipmap(GL_TEXTURE_2D);
        data.hasMipmap = true;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// T need not match the stored depth, as GL converts: a full 8-bit channel of 255 arrives as 1.0 in
// float pixels.
template <typename T> bool ofTexture::readToPixels(ofPixels_<T>& pixels) const {
    if (!data.bAllocated) {
        ofLogError(moduleName) << "readToPixels(): the texture is not allocated";
        return false;
    }
    if (!pixels.allocate(data.width, data.height, data.channels)) {
        return false;
    }
    // Reading has its own alignment setting. The pixels are tightly packed, and with padded rows
    // GL would write beyond their end.
    GLint previous = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previous);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, data.textureID);
    // glGetTexImage ignores the swizzle, so grey on core GL is read as its single red channel.
    glGetTexImage(GL_TEXTURE_2D, 0, pixelFormat(data.channels, coreFormats()), glType(sizeof(T)),
                  pixels.getData());
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, previous);
    return true;
}

// Filter and wrap settings return to their defaults along with the rest of the data, while the
// anchor stays. The GL texture itself goes only if no other copy holds it.
void ofTexture::clear() {
    owned.reset();
    data = ofTextureData();
}

// After clear() `owned` is empty and stays so, which is what keeps the foreign texture from being
// deleted here. Filters set earlier on this object are forgotten.
void ofTexture::setUseExternalTextureID(unsigned int id, int width, int height, int glInternalFormat) {
    clear();
    data.textureID = id;
    data.width = width;
    data.height = height;
    data.glInternalFormat = glInternalFormat;
    data.channels = describe(glInternalFormat).channels;
    data.bAllocated = id != 0 && width > 0 && height > 0;
}

// Acts on whatever is bound to GL_TEXTURE_2D on the active unit, so callers bind this texture
// first.
void ofTexture::applyParameters() const {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter(data.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter(data.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(data.wrapHorizontal));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(data.wrapVertical));
}

void ofTexture::setTextureMinMagFilter(ofTexFilter minFilter, ofTexFilter magFilter) {
    if (magFilter != OF_TEX_FILTER_NEAREST && magFilter != OF_TEX_FILTER_LINEAR) {
        ofLogError(moduleName) << "setTextureMinMagFilter(): magnification filter "
                               << static_cast<int>(magFilter) << " is a mipmap filter; linear is used";
        magFilter = OF_TEX_FILTER_LINEAR;
    }
    data.minFilter = minFilter;
    data.magFilter = magFilter;
    // Before allocation the choice is just recorded; allocate() carries it over and applies it.
    if (!data.bAllocated) {
        return;
    }
    flushPendingDraws();
    glBindTexture(GL_TEXTURE_2D, data.textureID);
    // A mipmap filter on a texture without its smaller levels makes it incomplete, so they are
    // built before the filter is set.
    if ((minFilter == OF_TEX_FILTER_NEAREST_MIPMAP || minFilter == OF_TEX_FILTER_LINEAR_MIPMAP) &&
        !data.hasMipmap) {
        glGenerateMipmap(GL_TEXTURE_2D);
        data.hasMipmap = true;
    }
    applyParameters();
    glBindTexture(GL_TEXTURE_2D, 0);
}

void ofTexture::setTextureWrap(ofTexWrap horizontal, ofTexWrap vertical) {
    data.wrapHorizontal = horizontal;
    data.wrapVertical = vertical;
    if (data.bAllocated) {
        flushPendingDraws();
        glBindTexture(GL_TEXTURE_2D, data.textureID);
        applyParameters();
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

void ofTexture::generateMipmap() {
    if (!data.bAllocated) {
        ofLogError(moduleName) << "generateMipmap(): the texture is not allocated";
        return;
    }
    flushPendingDraws();
    glBindTexture(GL_TEXTURE_2D, data.textureID);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    data.hasMipmap = true;
}

// Kept as a fraction and scaled at draw time: (0.5, 0.5) drawn 200 x 100 at (300, 200) puts the
// top left corner at (200, 150).
void ofTexture::setAnchorPercent(float xPct, float yPct) {
    anchor.set(xPct, yPct);
    anchorIsPercent = true;
}

void ofTexture::setAnchorPoint(float x, float y) {
    anchor.set(x, y);
    anchorIsPercent = false;
}

void ofTexture::resetAnchor() {
    anchor.set(0, 0);
    anchorIsPercent = false;
}

void ofTexture::draw(float x, float y) const {
    draw(x, y, 0.f, getWidth(), getHeight());
}

void ofTexture::draw(float x, float y, float w, float h) const {
    draw(x, y, 0.f, w, h);
}

void ofTexture::draw(float x, float y, float z, float w, float h) const {
    drawSubsection(x, y, z, w, h, 0.f, 0.f, getWidth(), getHeight());
}

// The source size is the drawn size, so texels map one to one to drawing units.
void ofTexture::drawSubsection(float x, float y, float w, float h, float sx, float sy) const {
    drawSubsection(x, y, 0.f, w, h, sx, sy, w, h);
}

void ofTexture::drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw,
                               float sh) const {
    drawSubsection(x, y, 0.f, w, h, sx, sy, sw, sh);
}

void ofTexture::drawSubsection(float x, float y, float z, float w, float h, float sx, float sy, float sw,
                               float sh) const {
    const ofBaseRenderer* renderer = of::priv::currentRenderer();
    if (renderer == nullptr) {
        ofLogError(moduleName) << "draw(): no window is current, nothing drawn";
        return;
    }
    // A percentage follows the drawn size w and h, not the texture's size; a point is subtracted
    // unscaled.
    const float ax = anchorIsPercent ? anchor.x * w : anchor.x;
    const float ay = anchorIsPercent ? anchor.y * h : anchor.y;
    of::priv::drawTexture(*renderer, *this, x - ax, y - ay, z, w, h, sx, sy, sw, sh);
}

bool of::priv::drawTexture(const ofBaseRenderer& renderer, const ofTexture& texture, float x, float y,
                           float z, float w, float h, float sx, float sy, float sw, float sh) {
    if (!texture.isAllocated()) {
        ofLogError(moduleName) << "draw(): the texture is not allocated, nothing drawn";
        return false;
    }
    // Never zero here, because both ways of becoming allocated require a positive width and
    // height.
    const float tw = texture.getWidth();
    const float th = texture.getHeight();
    // Texels become fractions of the texture: sx = 64 and sw = 128 in a 256-wide texture give u
    // from 0.25 to 0.75.
    const float u0 = sx / tw, u1 = (sx + sw) / tw;
    const float v0 = sy / th, v1 = (sy + sh) / th;
    // One quad, two triangles; texel rows run from the top like the pixels they came from.
    const ofVec3f positions[4] = {{x, y, z}, {x + w, y, z}, {x + w, y + h, z}, {x, y + h, z}};
    const ofVec2f texCoords[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    // Corners run top left, top right, bottom right, bottom left; the two triangles share the
    // diagonal from 0 to 2.
    static const std::uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    // The run refers to the local arrays above, so it is valid only until this function returns.
    ofVertexRun run;
    run.mode = OF_PRIMITIVE_TRIANGLES;
    run.positions = positions;
    run.vertexCount = 4;
    run.texCoords = texCoords;
    run.indices = quad;
    run.indexCount = 6;
    run.quads = true;
    run.texture = texture.getTextureId();
    renderer.draw(run);
    return true;
}

void ofTexture::bind(int unit) const {
    if (!data.bAllocated) {
        ofLogError(moduleName) << "bind(): the texture is not allocated";
        return;
    }
    flushPendingDraws();
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    // The fixed pipeline samples a unit only while GL_TEXTURE_2D is enabled on it, and the switch
    // belongs to the active unit, hence after glActiveTexture. Core GL has no such switch and
    // would raise an error.
    if (!coreFormats()) {
        glEnable(GL_TEXTURE_2D);
    }
    glBindTexture(GL_TEXTURE_2D, data.textureID);
    // Other methods here bind without choosing a unit, so unit 0 is made active again.
    glActiveTexture(GL_TEXTURE0);
}

void ofTexture::unbind(int unit) const {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!coreFormats()) {
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
}

// The template bodies live in this source file, so other sources can link only against the channel
// types instantiated here.
template bool ofTexture::allocate(const ofPixels_<unsigned char>&);
template bool ofTexture::allocate(const ofPixels_<unsigned short>&);
template bool ofTexture::allocate(const ofPixels_<float>&);
template bool ofTexture::loadData(const ofPixels_<unsigned char>&);
template bool ofTexture::loadData(const ofPixels_<unsigned short>&);
template bool ofTexture::loadData(const ofPixels_<float>&);
template bool ofTexture::readToPixels(ofPixels_<unsigned char>&) const;
template bool ofTexture::readToPixels(ofPixels_<unsigned short>&) const;
template bool ofTexture::readToPixels(ofPixels_<float>&) const;
