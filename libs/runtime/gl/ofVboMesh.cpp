/*
 * Draws a mesh from GL buffer objects, sending an attribute again only when its revision has moved
 * since the last upload. A draw first decides whether buffers apply at all; wireframes and
 * renderers that are not GL go to the plain mesh draw. Otherwise meshRun() checks the mesh and
 * picks its attributes, updateBuffers() brings the buffers up to date, and either the programmable
 * renderer or fixed-pipeline client arrays read from them. The buffers belong to one object and
 * are not shared by copies.
 */
#include "ofVboMesh.h"

#include "ofGLProgrammableRenderer.h"

#include <GL/glew.h>

#include "ofBaseTypes.h"
#include "ofCurrentRenderer.h"
#include "ofGLLoader.h"
#include "ofGLPrimitive.h"
#include "ofGraphicsBaseTypes.h"
#include "ofLog.h"

namespace {
const char* const moduleName = "ofVboMesh";

template <class T> std::size_t bytesOf(const std::vector<T>& v) {
    return v.size() * sizeof(T);
}
} // namespace

ofVboMesh::ofVboMesh(const ofMesh& mesh) : ofMesh(mesh) {}

// The buffer names are left out on purpose: release() in both destructors would otherwise delete
// the same buffers twice.
ofVboMesh::ofVboMesh(const ofVboMesh& other) : ofMesh(other), usage(other.usage) {}

// Keeps this object's own buffer names; only the mesh and the usage hint are taken over.
ofVboMesh& ofVboMesh::operator=(const ofVboMesh& other) {
    if (this != &other) {
        ofMesh::operator=(other);
        usage = other.usage;
    }
    return *this;
}

// A plain mesh carries no usage hint, so the present one stays.
ofVboMesh& ofVboMesh::operator=(const ofMesh& mesh) {
    ofMesh::operator=(mesh);
    return *this;
}

ofVboMesh::~ofVboMesh() {
    release();
}

void ofVboMesh::release() {
    for (unsigned int& b : buffers) {
        // The entry point is missing when GL was never loaded, and calling it would crash. The
        // names are zeroed either way, so a second call does nothing.
        if (b != 0 && of::priv::hasGLEntry(glDeleteBuffers)) {
            glDeleteBuffers(1, &b);
        }
        b = 0;
    }
}

// Takes effect when updateBuffers() next calls glBufferData; storage that already exists keeps its
// old hint.
void ofVboMesh::setUsage(unsigned int glUsage) {
    if (glUsage != GL_STATIC_DRAW && glUsage != GL_DYNAMIC_DRAW && glUsage != GL_STREAM_DRAW) {
        ofLogError(moduleName) << "setUsage(): " << glUsage << " is not a buffer usage, keeping " << usage;
        return;
    }
    usage = glUsage;
}

// Works on a const mesh because drawing is const. It needs a current context and handles each
// attribute separately, so a change to the colours alone sends the colours alone.
bool ofVboMesh::updateBuffers() const {
    if (!of::priv::hasGLEntry(glGenBuffers) || !of::priv::hasGLEntry(glBufferData)) {
        ofLogError(moduleName) << "updateBuffers(): GL has no buffer objects here (no context?)";
        return false;
    }
    // The order must match the Attribute enum, since one index serves data, bytes, buffers and
    // revisions.
    const void* data[ATTRIBUTES] = {vertices.data(), normals.data(), colors.data(), texCoords.data(),
                                    indices.data()};
    const std::size_t bytes[ATTRIBUTES] = {bytesOf(vertices), bytesOf(normals), bytesOf(colors),
                                           bytesOf(texCoords), bytesOf(indices)};
    for (int a = 0; a < ATTRIBUTES; ++a) {
        // The test for a zero name forces a first upload even when the revision numbers already
        // agree.
        if (uploaded[a] == revision[a] && buffers[a] != 0) {
            continue;
        }
        if (buffers[a] == 0) {
            glGenBuffers(1, &buffers[a]);
        }
        const GLenum target = a == INDICES ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
        glBindBuffer(target, buffers[a]);
        // Storage is made anew when the data outgrows it or falls below a quarter of it. For a
        // 1200-byte buffer, 1300 or 299 bytes reallocate, while 300 to 1200 bytes overwrite the
        // start in place. Stale bytes may then remain after the new data, and the draw counts keep
        // GL from reading them.
        if (bytes[a] > bufferBytes[a] || bytes[a] < bufferBytes[a] / 4) {
            glBufferData(target, static_cast<GLsizeiptr>(bytes[a]), data[a], usage);
            bufferBytes[a] = bytes[a];
        } else if (bytes[a] > 0) {
            glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes[a]), data[a]);
        }
        glBindBuffer(target, 0);
        uploaded[a] = revision[a];
        ++uploads[a];
    }
    return true;
}

void ofVboMesh::draw(ofPolyRenderMode renderMode) const {
    const ofBaseRenderer* r = of::priv::currentRenderer();
    if (!r) {
        ofLogError(moduleName) << "draw(): no current window to draw into";
        return;
    }
    of::priv::drawVboMesh(*r, *this, renderMode);
}

void of::priv::drawVboMesh(const ofBaseRenderer& renderer, const ofVboMesh& mesh,
                           ofPolyRenderMode renderMode) {
    // Only fill mode and flushing need the non-const renderer; the fill mode is put back after the
    // draw.
    auto& r = const_cast<ofBaseRenderer&>(renderer);
    const auto* programmable = dynamic_cast<const ofGLProgrammableRenderer*>(&renderer);
    // The programmable renderer is recognised by its class, whatever its type string says.
    if ((r.getType() != "GL" && !programmable) || renderMode == OF_MESH_WIREFRAME) {
        drawMesh(renderer, mesh, renderMode);
        return;
    }
    if (programmable) {
        static std::vector<ofIndexType> order;
        ofVertexRun run;
        // meshRun() comes first, so a mesh it rejects uploads nothing.
        if (!meshRun(mesh, renderMode, run, order) || !mesh.updateBuffers()) {
            return;
        }
        const ofStyle style = renderer.getStyle();
        // A mesh drawn with OF_MESH_FILL is filled even while the style asks for outlines, so the
        // fill mode is switched for this one draw.
        const bool outline = renderMode == OF_MESH_FILL && !style.filled;
        if (outline) {
            r.setFillMode(OF_FILLED);
        }
        programmable->drawBuffers(run, mesh.getBuffer(ofMesh::VERTICES), mesh.getBuffer(ofMesh::COLORS),
                                  mesh.getBuffer(ofMesh::NORMALS), mesh.getBuffer(ofMesh::TEXCOORDS),
                                  mesh.getBuffer(ofMesh::INDICES));
        if (outline) {
            r.setFillMode(OF_OUTLINE);
        }
        return;
    }
    // The checks and the run's choice of attributes are the mesh's.
    static std::vector<ofIndexType> scratch;
    ofVertexRun run;
    if (!meshRun(mesh, renderMode, run, scratch) || !mesh.updateBuffers()) {
        return;
    }
    // Draws collected earlier must reach GL before this direct one, or they would end up on top of
    // it.
    r.flush();
    const ofStyle style = renderer.getStyle();
    const bool outline = renderMode == OF_MESH_FILL && !style.filled;
    if (outline) {
        r.setFillMode(OF_FILLED);
    }
    auto bind = [&](ofMesh::Attribute a) { glBindBuffer(GL_ARRAY_BUFFER, mesh.getBuffer(a)); };
    bind(ofMesh::VERTICES);
    glEnableClientState(GL_VERTEX_ARRAY);
    // With a buffer bound, the null pointer means offset 0 within it. GL records the buffer at
    // this call, so binding another one afterwards does no harm.
    glVertexPointer(3, GL_FLOAT, sizeof(ofVec3f), nullptr);
    // The run's pointers serve only to tell which attributes are in use; the values come from the
    // buffers.
    if (run.colors) {
        bind(ofMesh::COLORS);
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, sizeof(ofFloatColor), nullptr);
    }
    if (run.normals) {
        bind(ofMesh::NORMALS);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, sizeof(ofVec3f), nullptr);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    GLenum primitive = GL_TRIANGLES;
    // Starts from GL_TRIANGLES and lets glPrimitive() set the GL mode for the run.
    of::priv::glPrimitive(run.mode, primitive);
    if (run.indices) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.getBuffer(ofMesh::INDICES));
        // Null is again an offset, this time into the bound index buffer, whose entries are read
        // as 32-bit unsigned integers.
        glDrawElements(primitive, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    } else {
        glDrawArrays(primitive, 0, static_cast<GLsizei>(run.vertexCount));
    }
    if (run.normals) {
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    if (run.colors) {
        glDisableClientState(GL_COLOR_ARRAY);
        // A colour array leaves GL's current colour undefined; the style's is the current one.
        glColor4ub(style.color.r, style.color.g, style.color.b, style.color.a);
    }
    if (outline) {
        r.setFillMode(OF_OUTLINE);
    }
}
