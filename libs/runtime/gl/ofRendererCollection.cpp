/*
 * Lets a list of renderers be driven as if it were one. Calls that draw or change state are
 * repeated on each non-null entry in list order, while queries are answered by the first non-null
 * entry, or by a fixed default when there is none. Nothing compares the entries, so a query speaks
 * for the whole list only while the entries have received the same calls. Matrix, view and style
 * stacks live in the entries, so a push and its pop need the same list in between. The exception
 * among the queries is the search for an OpenGL renderer, which may settle on a later entry.
 */
#include "ofRendererCollection.h"

#include "ofGLProgrammableRenderer.h"
#include "ofGLRenderer.h"

const std::string ofRendererCollection::TYPE = "collection";

namespace {

// Walks the list in place, without copying it, and waits for each call to return before making the
// next. An exception thrown by one entry ends the walk, so the entries before it have changed and
// those after it have not.
template <typename List, typename Call> void forEach(const List& renderers, Call call) {
    for (const auto& renderer : renderers) {
        // Empty slots are allowed in the list; without this test the dereference below would be
        // undefined for them.
        if (renderer) {
            call(*renderer);
        }
    }
}

// For a list holding null, A, B this gives A. The pointer is borrowed: the list keeps ownership,
// so use it at once and do not store it. Callers must test for null, which means no usable entry.
template <typename List> ofBaseRenderer* first(const List& renderers) {
    for (const auto& renderer : renderers) {
        if (renderer) {
            return renderer.get();
        }
    }
    return nullptr;
}

} // namespace

// Compares type names exactly, so a renderer reporting a name of its own is not counted here even
// if its class derives from one of these two.
bool of::priv::isGLRendererType(const std::string& type) {
    return type == ofGLRenderer::TYPE || type == ofGLProgrammableRenderer::TYPE;
}

// graphics3d is given this object's address while construction is still under way; members
// declared after it do not exist yet at that point.
ofRendererCollection::ofRendererCollection() : graphics3d(this) {}

// The result shares ownership with the list, so it outlives removal of the entry. It need not be
// the renderer that answers the other queries: with a non-GL entry first and a GL one second, this
// returns the second while getStyle() still asks the first.
std::shared_ptr<ofBaseGLRenderer> ofRendererCollection::getGLRenderer() {
    for (const auto& renderer : renderers) {
        if (renderer && of::priv::isGLRendererType(renderer->getType())) {
            // The name alone does not prove the interface. An entry that passes the name test but
            // fails the cast is passed over and the search goes on, so a null pointer is never
            // returned from inside the loop.
            if (auto gl = std::dynamic_pointer_cast<ofBaseGLRenderer>(renderer)) {
                return gl;
            }
        }
    }
    return nullptr;
}

void ofRendererCollection::startRender() {
    forEach(renderers, [](ofBaseRenderer& r) { r.startRender(); });
}

// Runs in the same order as startRender(), not in reverse: with entries A and B the sequence is A
// starts, B starts, A finishes, B finishes. The frames overlap rather than nest, and an entry
// added between the two calls would be finished without having been started.
void ofRendererCollection::finishRender() {
    forEach(renderers, [](ofBaseRenderer& r) { r.finishRender(); });
}

void ofRendererCollection::pushView() {
    forEach(renderers, [](ofBaseRenderer& r) { r.pushView(); });
}

// Pops once in each entry. One added since pushView() gets a pop it has no push for.
void ofRendererCollection::popView() {
    forEach(renderers, [](ofBaseRenderer& r) { r.popView(); });
}

void ofRendererCollection::viewport(ofRectangle viewport) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.viewport(viewport); });
}

void ofRendererCollection::viewport(float x, float y, float width, float height, bool vflip) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.viewport(x, y, width, height, vflip); });
}

void ofRendererCollection::setupScreenPerspective(float width, float height, float fov, float nearDist,
                                                  float farDist) {
    forEach(renderers,
            [&](ofBaseRenderer& r) { r.setupScreenPerspective(width, height, fov, nearDist, farDist); });
}

void ofRendererCollection::setupScreenOrtho(float width, float height, float nearDist, float farDist) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setupScreenOrtho(width, height, nearDist, farDist); });
}

void ofRendererCollection::setOrientation(ofOrientation orientation, bool vFlip) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setOrientation(orientation, vFlip); });
}

ofRectangle ofRendererCollection::getCurrentViewport() const {
    const ofBaseRenderer* r = first(renderers);
    return r ? r->getCurrentViewport() : ofRectangle();
}

ofRectangle ofRendererCollection::getNativeViewport() const {
    const ofBaseRenderer* r = first(renderers);
    return r ? r->getNativeViewport() : ofRectangle();
}

// Zero when there is no renderer, so a caller that divides by the width or height, for an aspect
// ratio say, has to check first.
int ofRendererCollection::getViewportWidth() const {
    const ofBaseRenderer* r = first(renderers);
    return r ? r->getViewportWidth() : 0;
}

int ofRendererCollection::getViewportHeight() const {
    const ofBaseRenderer* r = first(renderers);
    return r ? r->getViewportHeight() : 0;
}

// An empty collection reports flipped, not false, so the result cannot be used to tell whether a
// renderer is present.
bool ofRendererCollection::isVFlipped() const {
    const ofBaseRenderer* r = first(renderers);
    return r ? r->isVFlipped() : true;
}

void ofRendererCollection::setCoordHandedness(ofHandednessType handedness) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setCoordHandedness(handedness); });
}

ofHandednessType ofRendererCollection::getCoordHandedness() const {
    const ofBaseRenderer* r = first(renderers);
    return r ? r->getCoordHandedness() : OF_LEFT_HANDED;
}

void ofRendererCollection::pushMatrix() {
    forEach(renderers, [](ofBaseRenderer& r) { r.pushMatrix(); });
}

void ofRendererCollection::popMatrix() {
    forEach(renderers, [](ofBaseRenderer& r) { r.popMatrix(); });
}

// Reads the first entry's matrix only. If another entry was transformed directly, outside this
// class, the difference does not show here.
ofMatrix4x4 ofRendererCollection::getCurrentMatrix(ofMatrixMode matrixMode) const {
    const ofBaseRenderer* r = first(renderers);
    return r ? r->getCurrentMatrix(matrixMode) : ofMatrix4x4();
}

ofMatrix4x4 ofRendererCollection::getCurrentOrientationMatrix() const {
    const ofBaseRenderer* r = first(renderers);
    return r ? r->getCurrentOrientationMatrix() : ofMatrix4x4();
}

// Relative transforms build on whatever matrix each entry holds. Entries that differed before the
// call still differ after it; loading a matrix is what brings them to a common value.
void ofRendererCollection::translate(float x, float y, float z) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.translate(x, y, z); });
}

void ofRendererCollection::translate(const ofVec3f& p) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.translate(p); });
}

void ofRendererCollection::scale(float xAmnt, float yAmnt, float zAmnt) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.scale(xAmnt, yAmnt, zAmnt); });
}

void ofRendererCollection::rotate(float degrees, float vecX, float vecY, float vecZ) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.rotate(degrees, vecX, vecY, vecZ); });
}

void ofRendererCollection::rotateX(float degrees) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.rotateX(degrees); });
}

void ofRendererCollection::rotateY(float degrees) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.rotateY(degrees); });
}

void ofRendererCollection::rotateZ(float degrees) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.rotateZ(degrees); });
}

// Forwards to the one-argument form of each entry instead of calling the four-argument rotate
// above, which leaves the choice of axis to the renderer.
void ofRendererCollection::rotate(float degrees) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.rotate(degrees); });
}

// Selects the target of the load and multiply calls that follow, so it has to come before them,
// and it reaches entries present now; one added later keeps its own mode.
void ofRendererCollection::matrixMode(ofMatrixMode mode) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.matrixMode(mode); });
}

void ofRendererCollection::loadIdentityMatrix() {
    forEach(renderers, [](ofBaseRenderer& r) { r.loadIdentityMatrix(); });
}

void ofRendererCollection::loadMatrix(const ofMatrix4x4& m) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.loadMatrix(m); });
}

// Every entry reads through the same pointer in turn, so the array must stay valid and unchanged
// until this returns.
void ofRendererCollection::loadMatrix(const float* m) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.loadMatrix(m); });
}

void ofRendererCollection::multMatrix(const ofMatrix4x4& m) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.multMatrix(m); });
}

void ofRendererCollection::multMatrix(const float* m) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.multMatrix(m); });
}

void ofRendererCollection::loadViewMatrix(const ofMatrix4x4& m) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.loadViewMatrix(m); });
}

void ofRendererCollection::multViewMatrix(const ofMatrix4x4& m) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.multViewMatrix(m); });
}

ofMatrix4x4 ofRendererCollection::getCurrentViewMatrix() const {
    const ofBaseRenderer* r = first(renderers);
    return r ? r->getCurrentViewMatrix() : ofMatrix4x4();
}

ofMatrix4x4 ofRendererCollection::getCurrentNormalMatrix() const {
    const ofBaseRenderer* r = first(renderers);
    return r ? r->getCurrentNormalMatrix() : ofMatrix4x4();
}

void ofRendererCollection::setupGraphicDefaults() {
    forEach(renderers, [](ofBaseRenderer& r) { r.setupGraphicDefaults(); });
}

void ofRendererCollection::setupScreen() {
    forEach(renderers, [](ofBaseRenderer& r) { r.setupScreen(); });
}

void ofRendererCollection::setRectMode(ofRectMode mode) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setRectMode(mode); });
}

// The fallback is a constant, not a remembered setting: on an empty collection,
// setRectMode(OF_RECTMODE_CENTER) followed by this call still gives OF_RECTMODE_CORNER. The same
// holds for the other setters and getters here.
ofRectMode ofRendererCollection::getRectMode() {
    ofBaseRenderer* r = first(renderers);
    return r ? r->getRectMode() : OF_RECTMODE_CORNER;
}

void ofRendererCollection::setFillMode(ofFillFlag fill) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setFillMode(fill); });
}

ofFillFlag ofRendererCollection::getFillMode() {
    ofBaseRenderer* r = first(renderers);
    return r ? r->getFillMode() : OF_FILLED;
}

void ofRendererCollection::setLineWidth(float lineWidth) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setLineWidth(lineWidth); });
}

void ofRendererCollection::setDepthTest(bool depthTest) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setDepthTest(depthTest); });
}

void ofRendererCollection::setBlendMode(ofBlendMode blendMode) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setBlendMode(blendMode); });
}

void ofRendererCollection::setLineSmoothing(bool smooth) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setLineSmoothing(smooth); });
}

void ofRendererCollection::setCircleResolution(int res) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setCircleResolution(res); });
}

void ofRendererCollection::enableAntiAliasing() {
    forEach(renderers, [](ofBaseRenderer& r) { r.enableAntiAliasing(); });
}

void ofRendererCollection::disableAntiAliasing() {
    forEach(renderers, [](ofBaseRenderer& r) { r.disableAntiAliasing(); });
}

void ofRendererCollection::setColor(int r, int g, int b) {
    // The renderer is called rr because r is already the red component; a lambda parameter named r
    // would hide it.
    forEach(renderers, [&](ofBaseRenderer& rr) { rr.setColor(r, g, b); });
}

void ofRendererCollection::setColor(int r, int g, int b, int a) {
    forEach(renderers, [&](ofBaseRenderer& rr) { rr.setColor(r, g, b, a); });
}

void ofRendererCollection::setColor(const ofColor& color) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setColor(color); });
}

void ofRendererCollection::setColor(const ofColor& color, int _a) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setColor(color, _a); });
}

void ofRendererCollection::setColor(int gray) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setColor(gray); });
}

void ofRendererCollection::setHexColor(int hexColor) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setHexColor(hexColor); });
}

void ofRendererCollection::setBitmapTextMode(ofDrawBitmapMode mode) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setBitmapTextMode(mode); });
}

ofColor ofRendererCollection::getBackgroundColor() {
    ofBaseRenderer* r = first(renderers);
    // Takes the fallback from a default style, so the default colour is not repeated here. The
    // colour is returned by value, which matters because the temporary style is gone once the
    // statement ends.
    return r ? r->getBackgroundColor() : ofStyle().backgroundColor;
}

void ofRendererCollection::setBackgroundColor(const ofColor& c) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setBackgroundColor(c); });
}

void ofRendererCollection::background(const ofColor& c) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.background(c); });
}

void ofRendererCollection::background(float brightness) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.background(brightness); });
}

void ofRendererCollection::background(int hexColor, float _a) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.background(hexColor, _a); });
}

void ofRendererCollection::background(int r, int g, int b, int a) {
    forEach(renderers, [&](ofBaseRenderer& rr) { rr.background(r, g, b, a); });
}

void ofRendererCollection::setBackgroundAuto(bool bAuto) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setBackgroundAuto(bAuto); });
}

bool ofRendererCollection::getBackgroundAuto() {
    ofBaseRenderer* r = first(renderers);
    return r ? r->getBackgroundAuto() : true;
}

void ofRendererCollection::clear() {
    forEach(renderers, [](ofBaseRenderer& r) { r.clear(); });
}

void ofRendererCollection::clear(float r, float g, float b, float a) {
    forEach(renderers, [&](ofBaseRenderer& rr) { rr.clear(r, g, b, a); });
}

void ofRendererCollection::clear(float brightness, float a) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.clear(brightness, a); });
}

void ofRendererCollection::clearAlpha() {
    forEach(renderers, [](ofBaseRenderer& r) { r.clearAlpha(); });
}

void ofRendererCollection::setBatching(bool on) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setBatching(on); });
}

// Reports the first entry's state, although setBatching() addresses them all.
bool ofRendererCollection::isBatching() const {
    const ofBaseRenderer* r = first(renderers);
    return r ? r->isBatching() : false;
}

void ofRendererCollection::flush() {
    forEach(renderers, [](ofBaseRenderer& r) { r.flush(); });
}

// The same rectangle goes to each entry unchanged; nothing here adapts it to entries whose
// surfaces differ in size.
void ofRendererCollection::setScissor(int x, int y, int width, int height) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setScissor(x, y, width, height); });
}

void ofRendererCollection::disableScissor() {
    forEach(renderers, [](ofBaseRenderer& r) { r.disableScissor(); });
}

// The drawing methods are const because the list itself does not change. Constness does not pass
// through the stored pointers, so the lambdas still receive a mutable renderer.
void ofRendererCollection::drawLine(float x1, float y1, float z1, float x2, float y2, float z2) const {
    forEach(renderers, [&](ofBaseRenderer& r) { r.drawLine(x1, y1, z1, x2, y2, z2); });
}

void ofRendererCollection::drawRectangle(float x, float y, float z, float w, float h) const {
    forEach(renderers, [&](ofBaseRenderer& r) { r.drawRectangle(x, y, z, w, h); });
}

void ofRendererCollection::drawTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3,
                                        float y3, float z3) const {
    forEach(renderers, [&](ofBaseRenderer& r) { r.drawTriangle(x1, y1, z1, x2, y2, z2, x3, y3, z3); });
}

void ofRendererCollection::drawCircle(float x, float y, float z, float radius) const {
    forEach(renderers, [&](ofBaseRenderer& r) { r.drawCircle(x, y, z, radius); });
}

void ofRendererCollection::drawEllipse(float x, float y, float z, float width, float height) const {
    forEach(renderers, [&](ofBaseRenderer& r) { r.drawEllipse(x, y, z, width, height); });
}

void ofRendererCollection::draw(const ofVertexRun& run) const {
    forEach(renderers, [&](ofBaseRenderer& r) { r.draw(run); });
}

void ofRendererCollection::drawString(const std::string& text, float x, float y, float z) const {
    forEach(renderers, [&](ofBaseRenderer& r) { r.drawString(text, x, y, z); });
}

void ofRendererCollection::drawString(const ofTrueTypeFont& font, std::string text, float x, float y) const {
    // text is passed on as it is and must not be moved, even though it is this function's own
    // copy: a move for the first entry could leave the later ones with an empty string.
    forEach(renderers, [&](ofBaseRenderer& r) { r.drawString(font, text, x, y); });
}

// Returns a reference, so the fallback has to be a member and not a temporary like the defaults
// elsewhere. A path built while the collection is empty stays in that member; once a renderer is
// present this returns the renderer's path, and nothing carries the earlier one over.
ofPath& ofRendererCollection::getPath() {
    ofBaseRenderer* r = first(renderers);
    return r ? r->getPath() : path;
}

ofStyle ofRendererCollection::getStyle() const {
    const ofBaseRenderer* r = first(renderers);
    return r ? r->getStyle() : ofStyle();
}

// Gives every entry the same style. Passing back the result of getStyle() therefore overwrites the
// others with the first entry's style; pushStyle() and popStyle() let each entry restore its own.
void ofRendererCollection::setStyle(const ofStyle& style) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setStyle(style); });
}

void ofRendererCollection::pushStyle() {
    forEach(renderers, [](ofBaseRenderer& r) { r.pushStyle(); });
}

void ofRendererCollection::popStyle() {
    forEach(renderers, [](ofBaseRenderer& r) { r.popStyle(); });
}

void ofRendererCollection::setCurveResolution(int resolution) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setCurveResolution(resolution); });
}

void ofRendererCollection::setPolyMode(ofPolyWindingMode mode) {
    forEach(renderers, [&](ofBaseRenderer& r) { r.setPolyMode(mode); });
}

// r points to a const renderer, so this selects the const overload of get3dGraphics() in the
// entry.
const of3dGraphics& ofRendererCollection::get3dGraphics() const {
    const ofBaseRenderer* r = first(renderers);
    return r ? r->get3dGraphics() : graphics3d;
}

// Which object this refers to depends on the list at the time of the call, so fetch it again after
// the list changes instead of keeping the reference.
of3dGraphics& ofRendererCollection::get3dGraphics() {
    ofBaseRenderer* r = first(renderers);
    return r ? r->get3dGraphics() : graphics3d;
}
