/*
 * Builds an off-screen canvas from GL framebuffer objects and lets it be drawn into, drawn like an
 * image and read back. allocate() checks the request against the driver, then makes a framebuffer
 * around a colour texture and, when samples are asked for, a second multisampled one that takes
 * the drawing instead. drawn() marks a multisampled canvas as changed, and resolve() copies it
 * into the texture before the texture id is handed out or pixels are read. A non-zero framebuffer
 * name is what counts as allocated. Work that binds framebuffers here puts the caller's bindings
 * back when its scope ends.
 */
#include "ofFbo.h"

#include <GL/glew.h>

#include "ofGLLoader.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ofBaseTypes.h"
#include "ofCurrentRenderer.h"
#include "ofLog.h"
#include "ofVertexRun.h"

namespace {

const char* const moduleName = "ofFbo";

// allocate() refuses values outside the enum, so the default case only ever stands for
// OF_FBO_RGBA8. getTexture() uses the same mapping, which keeps the format it reports equal to the
// one the texture was made with.
GLenum internalFormat(ofFboFormat format) {
    switch (format) {
    case OF_FBO_RGBA16F:
        return GL_RGBA16F;
    case OF_FBO_RGBA32F:
        return GL_RGBA32F;
    default:
        return GL_RGBA8;
    }
}

const char* formatName(ofFboFormat format) {
    switch (format) {
    case OF_FBO_RGBA16F:
        return "RGBA16F";
    case OF_FBO_RGBA32F:
        return "RGBA32F";
    default:
        return "RGBA8";
    }
}

GLint queryInt(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The framebuffer bound for drawing and for reading, given back when a scope ends.
class FramebufferBinding {
public:
    // Reads the bindings at construction, so it must be created before the first bind it is meant
    // to undo. The two are kept apart because binding GL_FRAMEBUFFER replaces both, while a caller
    // may have had different ones for drawing and reading.
    FramebufferBinding()
        : draw(static_cast<GLuint>(queryInt(GL_DRAW_FRAMEBUFFER_BINDING))),
          read(static_cast<GLuint>(queryInt(GL_READ_FRAMEBUFFER_BINDING))) {}
    ~FramebufferBinding() {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    }
    // A copy would put the same bindings back a second time, at the end of some other scope.
    FramebufferBinding(const FramebufferBinding&) = delete;
    FramebufferBinding& operator=(const FramebufferBinding&) = delete;

private:
    GLuint draw;
    GLuint read;
};

} // namespace

ofFbo::~ofFbo() {
    release();
}

// The member initialisers have already set each name to 0, so the release() inside the assignment
// finds nothing to delete.
ofFbo::ofFbo(ofFbo&& other) noexcept {
    *this = std::move(other);
}

// Takes over the GL names and leaves 0 in their place, so the destructor of the moved-from canvas
// deletes nothing. The self-assignment test matters because release() would otherwise destroy the
// very objects being moved.
ofFbo& ofFbo::operator=(ofFbo&& other) noexcept {
    if (this != &other) {
        release();
        settings = other.settings;
        framebuffer = std::exchange(other.framebuffer, 0);
        texture = std::exchange(other.texture, 0);
        depthStencil = std::exchange(other.depthStencil, 0);
        multisampleFramebuffer = std::exchange(other.multisampleFramebuffer, 0);
        multisampleColor = std::exchange(other.multisampleColor, 0);
        multisampleDepthStencil = std::exchange(other.multisampleDepthStencil, 0);
        // Drawing not yet resolved moves along with the canvas and is still copied to the texture
        // at its next use.
        needsResolve = other.needsResolve;
        other.settings = Settings();
    }
    return *this;
}

// Returns the canvas to its empty state and may be called repeatedly: with no framebuffer it makes
// no GL call. allocate() also uses it to undo a half-built canvas, which is why the optional
// objects are tested one by one.
void ofFbo::release() {
    // GL is gone when the context never existed; nothing was made then.
    if (framebuffer == 0 || !of::priv::hasGLEntry(glDeleteFramebuffers)) {
        framebuffer = texture = depthStencil = 0;
        multisampleFramebuffer = multisampleColor = multisampleDepthStencil = 0;
        settings = Settings();
        return;
    }
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    if (depthStencil) {
        glDeleteRenderbuffers(1, &depthStencil);
    }
    // The multisampled colour buffer is made together with its framebuffer, so one test covers
    // both. Depth is optional and has its own.
    if (multisampleFramebuffer) {
        glDeleteFramebuffers(1, &multisampleFramebuffer);
        glDeleteRenderbuffers(1, &multisampleColor);
    }
    if (multisampleDepthStencil) {
        glDeleteRenderbuffers(1, &multisampleDepthStencil);
    }
    framebuffer = texture = depthStencil = 0;
    multisampleFramebuffer = multisampleColor = multisampleDepthStencil = 0;
    settings = Settings();
    needsResolve = false;
}

void ofFbo::clear() {
    release();
}

bool ofFbo::allocate(float width, float height, ofFboFormat format, int numSamples) {
    // Infinity and NaN have no int value, so they are turned away before the casts below. The old
    // canvas is released here because the other overload, which would do it, is not reached.
    if (!std::isfinite(width) || !std::isfinite(height)) {
        release();
        ofLogError(moduleName) << "allocate(): size " << width << " x " << height
                               << " is not a finite size, nothing allocated";
        return false;
    }
    Settings s;
    // Beyond any driver's limit either way; kept within int.
    s.width = static_cast<int>(std::max(-1e9f, std::min(width, 1e9f)));
    s.height = static_cast<int>(std::max(-1e9f, std::min(height, 1e9f)));
    s.format = format;
    s.numSamples = numSamples;
    return allocate(s);
}

// Releases the old canvas before any check, so every refusal below leaves an empty one. Cheap
// checks come first, then the texture, then the framebuffers, and settings is filled in only once
// the texture exists.
bool ofFbo::allocate(const Settings& requested) {
    release();
    const char* const refused = ", nothing allocated";
    if (!of::priv::hasGLEntry(glGenFramebuffers)) {
        ofLogError(moduleName) << "allocate(): GL has no framebuffer objects (no window yet, or a driver "
                                  "without them)"
                               << refused;
        return false;
    }
    if (requested.width <= 0 || requested.height <= 0) {
        ofLogError(moduleName) << "allocate(): size " << requested.width << " x " << requested.height
                               << " is not positive" << refused;
        return false;
    }
    if (requested.format != OF_FBO_RGBA8 && requested.format != OF_FBO_RGBA16F &&
        requested.format != OF_FBO_RGBA32F) {
        ofLogError(moduleName) << "allocate(): unknown format " << static_cast<int>(requested.format)
                               << refused;
        return false;
    }
    const GLint maxTexture = queryInt(GL_MAX_TEXTURE_SIZE);
    const GLint maxRenderbuffer = queryInt(GL_MAX_RENDERBUFFER_SIZE);
    // The size has to suit both the texture and the renderbuffers. With limits of 16384 and 8192
    // the result is 8192; a renderbuffer limit reported as 0 is ignored.
    const GLint limit = std::min(maxTexture, maxRenderbuffer > 0 ? maxRenderbuffer : maxTexture);
    if (requested.width > limit || requested.height > limit) {
        ofLogError(moduleName) << "allocate(): size " << requested.width << " x " << requested.height
                               << " is beyond the driver's limit of " << limit << " x " << limit << refused;
        return false;
    }
    // Sample counts are adjusted in this copy, so settings later holds the number in use: 16 asked
    // for where the driver has 8 is stored as 8.
    Settings s = requested;
    if (s.numSamples < 0) {
        ofLogWarning(moduleName) << "allocate(): " << s.numSamples << " samples asked for, using none";
        s.numSamples = 0;
    }
    const GLint maxSamples = queryInt(GL_MAX_SAMPLES);
    if (s.numSamples > maxSamples) {
        ofLogWarning(moduleName) << "allocate(): " << s.numSamples
                                 << " samples asked for, the driver has at most " << maxSamples << ", using "
                                 << maxSamples;
        s.numSamples = maxSamples;
    }
    // Drain older errors so the checks below see only this allocation's.
    while (glGetError() != GL_NO_ERROR) {
    }

    // Taken after release(), so it cannot remember a framebuffer of the old canvas that has just
    // been deleted.
    FramebufferBinding keep;
    GLint boundTexture = queryInt(GL_TEXTURE_BINDING_2D);
    const GLenum colorFormat = internalFormat(s.format);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The texture has a single level, and GL's default minifying filter expects mipmaps, without
    // which the texture would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering at the border from blending in pixels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null pointer reserves storage without filling it; the clear at the end gives it defined
    // contents. Format and type describe no data here but must still be a valid pair.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(colorFormat), s.width, s.height, 0, GL_RGBA,
                 s.format == OF_FBO_RGBA8 ? GL_UNSIGNED_BYTE : GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    if (glGetError() != GL_NO_ERROR) {
        ofLogError(moduleName) << "allocate(): the driver refused a " << formatName(s.format)
                               << " texture of " << s.width << " x " << s.height << refused;
        glDeleteTextures(1, &texture);
        texture = 0;
        return false;
    }
    // From here on framebuffer is about to be set, so a failure can be undone by release(), which
    // also resets these settings.
    settings = s;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);

    const bool wantsDepth = s.useDepth || s.useStencil;
    // Stencil comes in a packed format together with depth, so asking for stencil alone gives the
    // canvas a depth buffer too.
    const GLenum depthFormat = s.useStencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24;
    const GLenum depthAttachment = s.useStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    // Attaches to whichever framebuffer is bound at the call. A sample count of 0 gives ordinary
    // single-sample storage, so both kinds of canvas share this code.
    auto attachDepth = [&](GLuint& renderbuffer, int samples) {
        glGenRenderbuffers(1, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat, s.width, s.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachment, GL_RENDERBUFFER, renderbuffer);
    };
    // With samples, depth testing happens in the multisampled framebuffer, and the resolve target
    // needs colour only.
    if (wantsDepth && s.numSamples == 0) {
        attachDepth(depthStencil, 0);
    }
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    if (complete && s.numSamples > 0) {
        glGenFramebuffers(1, &multisampleFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, multisampleFramebuffer);
        glGenRenderbuffers(1, &multisampleColor);
        glBindRenderbuffer(GL_RENDERBUFFER, multisampleColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s.numSamples, colorFormat, s.width, s.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, multisampleColor);
        if (wantsDepth) {
            attachDepth(multisampleDepthStencil, s.numSamples);
        }
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // The error check catches what completeness may not show, such as running out of memory for a
    // renderbuffer.
    if (!complete || glGetError() != GL_NO_ERROR) {
        ofLogError(moduleName) << "allocate(): the driver could not make a complete " << formatName(s.format)
                               << " framebuffer of " << s.width << " x " << s.height << " with "
                               << s.numSamples << " samples" << refused;
        release();
        return false;
    }
    // A new canvas starts transparent black, not with whatever memory held.
    const GLuint targets[2] = {framebuffer, multisampleFramebuffer};
    // Both are cleared, so the texture of a multisampled canvas is already transparent and needs
    // no resolve before the first drawing. The second name is 0 without samples and is skipped;
    // the caller's clear colour is read and put back around each clear.
    for (GLuint target : targets) {
        if (target) {
            glBindFramebuffer(GL_FRAMEBUFFER, target);
            GLfloat clearColor[4];
            glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | (wantsDepth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
            glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
        }
    }
    return true;
}

// Does nothing unless something was drawn since the last resolve, so repeated texture requests
// cost one copy. It is const because callers only ask for the texture; needsResolve is mutable for
// that reason.
void ofFbo::resolve() const {
    if (!needsResolve || multisampleFramebuffer == 0) {
        return;
    }
    FramebufferBinding keep;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampleFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Source and destination rectangles are equal, as GL requires when resolving samples, so
    // nothing is scaled. Only colour is copied.
    glBlitFramebuffer(0, 0, settings.width, settings.height, 0, 0, settings.width, settings.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    needsResolve = false;
}

unsigned int ofFbo::getTextureId() const {
    resolve();
    return texture;
}

// The local texture hides the member of the same name, so the id comes through getTextureId(),
// which also resolves. An unallocated canvas gives a default ofTexture.
ofTexture ofFbo::getTexture() const {
    ofTexture texture;
    if (isAllocated()) {
        texture.setUseExternalTextureID(getTextureId(), settings.width, settings.height,
                                        static_cast<int>(internalFormat(settings.format)));
    }
    return texture;
}

void ofFbo::begin(bool setupScreen) const {
    if (!isAllocated()) {
        ofLogError(moduleName) << "begin(): canvas not allocated, drawing goes on to the screen";
        return;
    }
    if (ofBaseGLRenderer* renderer = of::priv::currentGLRenderer(moduleName, "begin()")) {
        renderer->begin(*this, setupScreen);
    }
}

// Stays silent on an unallocated canvas, since begin() has already logged the error.
void ofFbo::end() const {
    if (!isAllocated()) {
        return;
    }
    if (ofBaseGLRenderer* renderer = of::priv::currentGLRenderer(moduleName, "end()")) {
        renderer->end(*this);
    }
}

void ofFbo::draw(float x, float y) const {
    draw(x, y, getWidth(), getHeight());
}

void ofFbo::draw(float x, float y, float w, float h) const {
    if (!isAllocated()) {
        ofLogError(moduleName) << "draw(): canvas not allocated, nothing drawn";
        return;
    }
    ofBaseRenderer* renderer = of::priv::currentRenderer();
    if (!renderer) {
        ofLogError(moduleName) << "draw(): no current renderer, nothing drawn";
        return;
    }
    // Row 0 of the texture is the top of what was drawn.
    const ofVec3f corners[4] = {{x, y, 0}, {x + w, y, 0}, {x + w, y + h, 0}, {x, y + h, 0}};
    const ofVec2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The run points into the local arrays above, which exist only until this function returns.
    ofVertexRun run;
    run.mode = OF_PRIMITIVE_TRIANGLE_FAN;
    run.positions = corners;
    run.vertexCount = 4;
    run.texCoords = uv;
    run.texture = getTextureId();
    renderer->draw(run);
}

// Callers must have checked that the canvas is allocated and sized data for width x height x 4
// values of the given type. The flush comes before resolve(), or shapes still batched would miss
// the copy.
bool ofFbo::read(unsigned int type, void* data) const {
    if (ofBaseRenderer* renderer = of::priv::currentRenderer()) {
        // What is still batched for this canvas must reach it first.
        renderer->flush();
    }
    resolve();
    FramebufferBinding keep;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    GLint pack = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    // Rows must be packed without padding to match the caller's buffer. Under an alignment of 8, a
    // 3-pixel row of bytes would take 16 instead of 12 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, settings.width, settings.height, GL_RGBA, type, data);
    glPixelStorei(GL_PACK_ALIGNMENT, pack);
    return true;
}

bool ofFbo::readToPixels(std::vector<unsigned char>& rgba) const {
    if (!isAllocated()) {
        ofLogError(moduleName) << "readToPixels(): canvas not allocated, nothing read";
        rgba.clear();
        return false;
    }
    // Multiplied as size_t because int can overflow: 32768 x 32768 x 4 is 4294967296.
    rgba.resize(static_cast<std::size_t>(settings.width) * static_cast<std::size_t>(settings.height) * 4);
    return read(GL_UNSIGNED_BYTE, rgba.data());
}

bool ofFbo::readToPixels(std::vector<float>& rgba) const {
    if (!isAllocated()) {
        ofLogError(moduleName) << "readToPixels(): canvas not allocated, nothing read";
        rgba.clear();
        return false;
    }
    rgba.resize(static_cast<std::size_t>(settings.width) * static_cast<std::size_t>(settings.height) * 4);
    return read(GL_FLOAT, rgba.data());
}
