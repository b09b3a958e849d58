/*
 * Keeps the view, model-view, projection and texture matrices, with the viewport, for a window or
 * an off-screen surface. Matrix calls act on whatever currentMatrix points at, then
 * updatedRelatedMatrices() rebuilds the products that depend on it: projection times orientation,
 * then model-view times that result. The surface and the vertical flip decide the orientation
 * matrix, so changing either goes through setOrientation(), which rebuilds it only when its inputs
 * differ. pushView() and popView() save and restore viewport, orientation and matrices through the
 * same stacks that pushMatrix() uses, so calls must nest. Changes advance matrixChanges, which
 * lets callers detect stale copies.
 */
#include "ofMatrixStack.h"

#include "ofAppBaseWindow.h"
#include "ofFbo.h"
#include "ofLog.h"
#include "ofMath.h"

#include <cstring>
#include <limits>
#include <utility>

namespace {

const char* const moduleName = "ofMatrixStack";

// The window interface's geometry getters are not const; reading them changes nothing.
ofAppBaseWindow* readable(const ofAppBaseWindow* window) {
    return const_cast<ofAppBaseWindow*>(window);
}

} // namespace

// The window may be null, in which case the surface size reads as 0 by 0. The orientation matrix
// is not built here: orientationInputs starts unmade, so the first setOrientation() builds it
// whatever its arguments are.
ofMatrixStack::ofMatrixStack(const ofAppBaseWindow* window)
    : vFlipped(true), orientation(OF_ORIENTATION_DEFAULT), currentViewport(0.f, 0.f, 0.f, 0.f),
      handedness(OF_LEFT_HANDED), offscreen(false), currentWindow(window),
      currentMatrixMode(OF_MATRIX_MODELVIEW), currentMatrix(&modelViewMatrix) {}

// Delegating first makes currentMatrix point at this object's own matrix before the assignment
// runs.
ofMatrixStack::ofMatrixStack(const ofMatrixStack& other) : ofMatrixStack(other.currentWindow) {
    *this = other;
}

ofMatrixStack& ofMatrixStack::operator=(const ofMatrixStack& other) {
    if (this == &other) return *this;
    vFlipped = other.vFlipped;
    orientation = other.orientation;
    currentViewport = other.currentViewport;
    handedness = other.handedness;
    offscreen = other.offscreen;
    offscreenWidth = other.offscreenWidth;
    offscreenHeight = other.offscreenHeight;
    currentWindow = other.currentWindow;
    currentMatrixMode = other.currentMatrixMode;
    viewMatrix = other.viewMatrix;
    modelViewMatrix = other.modelViewMatrix;
    projectionMatrix = other.projectionMatrix;
    textureMatrix = other.textureMatrix;
    modelViewProjectionMatrix = other.modelViewProjectionMatrix;
    orientedProjectionMatrix = other.orientedProjectionMatrix;
    orientationMatrix = other.orientationMatrix;
    orientationMatrixInverse = other.orientationMatrixInverse;
    // The pointer is translated to the matching member here. Copying it as it is would make this
    // stack edit the source's matrix, and leave it dangling once the source is gone.
    if (other.currentMatrix == &other.projectionMatrix) {
        currentMatrix = &projectionMatrix;
    } else if (other.currentMatrix == &other.textureMatrix) {
        currentMatrix = &textureMatrix;
    } else {
        currentMatrix = &modelViewMatrix;
    }
    viewportHistory = other.viewportHistory;
    viewMatrixStack = other.viewMatrixStack;
    modelViewMatrixStack = other.modelViewMatrixStack;
    projectionMatrixStack = other.projectionMatrixStack;
    textureMatrixStack = other.textureMatrixStack;
    orientationStack = other.orientationStack;
    // These describe the matrices copied above and must travel with them, or a later
    // setOrientation() or loadMatrix() would skip work that is still needed.
    orientationInputs = other.orientationInputs;
    orientedProjectionCurrent = other.orientedProjectionCurrent;
    modelViewProjectionCurrent = other.modelViewProjectionCurrent;
    // The source's count is not taken over: it could equal a count already read from this stack
    // while the matrices differ. Advancing our own count makes such a reader see the change.
    ++matrixChanges;
    return *this;
}

void ofMatrixStack::setRenderSurface(const ofAppBaseWindow& window) {
    // Only the address is kept, so the window must outlive its use here.
    currentWindow = &window;
    offscreen = false;
    // Orientation and flip stay as they were, but whether they need a mirror or a software
    // rotation depends on the surface, so the matrix is checked again.
    setOrientation(orientation, vFlipped);
}

// Only the size is read and the fbo is not remembered; a different size later needs another call.
void ofMatrixStack::setRenderSurface(const ofFbo& fbo) {
    setOffscreenSurface(fbo.getWidth(), fbo.getHeight());
}

void ofMatrixStack::setOffscreenSurface(float width, float height) {
    offscreen = true;
    offscreenWidth = width;
    offscreenHeight = height;
    setOrientation(orientation, vFlipped);
}

bool ofMatrixStack::doesHardwareOrientation() const {
    // An off-screen surface counts as already oriented, so no rotation is added and its axes are
    // not swapped.
    if (offscreen) return true;
    return currentWindow && readable(currentWindow)->doesHWOrientation();
}

// Only quarter turns exchange width and height; a 180 degree turn keeps them.
bool ofMatrixStack::swapsAxes() const {
    // The orientation first: asking the window is a virtual call.
    return (orientation == OF_ORIENTATION_90_LEFT || orientation == OF_ORIENTATION_90_RIGHT) &&
           rotatesInSoftware();
}

namespace {

// Degrees about z that a software-rotated surface turns by.
float softwareRotation(ofOrientation orientation) {
    switch (orientation) {
    case OF_ORIENTATION_90_RIGHT:
        return 90.f;
    case OF_ORIENTATION_90_LEFT:
        return -90.f;
    case OF_ORIENTATION_180:
        return 180.f;
    default:
        return 0.f;
    }
}

} // namespace

void ofMatrixStack::setOrientation(ofOrientation newOrientation, bool vFlip) {
    vFlipped = vFlip;
    orientation = newOrientation;
    handedness = vFlip ? OF_LEFT_HANDED : OF_RIGHT_HANDED;

    // Reads vFlipped, so it must come after the assignment above.
    const bool flip = customMatrixNeedsFlip();
    float angle = softwareRotation(orientation);
    // The angle is tested first so that an unrotated surface does not cost a query of the window.
    if (angle != 0.f && !rotatesInSoftware()) angle = 0.f;

    const OrientationInputs& made = orientationInputs;
    if (!made.made || made.flip != flip || made.angle != angle) {
        orientationMatrix.makeIdentityMatrix();
        if (flip) {
            // Mirror y after the projection: negate the second column.
            for (int row = 0; row < 4; ++row)
                orientationMatrix(row, 1) = -orientationMatrix(row, 1);
        }
        if (angle != 0.f) {
            ofMatrix4x4 rotation;
            rotation.makeRotationMatrix(angle, 0.f, 0.f, 1.f);
            // Multiplying on the right applies the turn after the mirror; the other order would
            // turn a quarter-turned picture the opposite way.
            orientationMatrix.postMult(rotation);
        }
        orientationMatrixInverse = orientationMatrix.getInverse();
        orientationInputs = OrientationInputs{true, flip, angle};
        // Marks the product stale so that the check below rebuilds it with the new orientation.
        orientedProjectionCurrent = false;
        ++matrixChanges;
    }
    // Also catches products left behind by edits in an unknown matrix mode, even when the
    // orientation is unchanged.
    if (!orientedProjectionCurrent || !modelViewProjectionCurrent) {
        updateOrientedProjection();
    }
}

bool ofMatrixStack::customMatrixNeedsFlip() const {
    // Drawing that is flipped needs the mirror on a window but not off screen, and unflipped
    // drawing the reverse: true/window gives true, true/off-screen false, false/off-screen true,
    // false/window false.
    return vFlipped != offscreen;
}

ofMatrixStack::SurfaceSize ofMatrixStack::getRenderSurfaceSize() const {
    if (offscreen) {
        return {of::priv::truncateToInt(offscreenWidth), of::priv::truncateToInt(offscreenHeight)};
    }
    if (currentWindow) {
        const ofVec3f size = readable(currentWindow)->getWindowSize();
        return {of::priv::truncateToInt(size.x), of::priv::truncateToInt(size.y)};
    }
    return {0, 0};
}

int ofMatrixStack::getRenderSurfaceWidth() const {
    return getRenderSurfaceSize().width;
}

int ofMatrixStack::getRenderSurfaceHeight() const {
    return getRenderSurfaceSize().height;
}

ofRectangle ofMatrixStack::getFullSurfaceViewport() const {
    // The off-screen size stays in floats here, while getRenderSurfaceSize() converts it to int.
    if (offscreen) return ofRectangle(0.f, 0.f, offscreenWidth, offscreenHeight);
    if (currentWindow) {
        ofAppBaseWindow* window = readable(currentWindow);
        return ofRectangle(0.f, 0.f, float(window->getWidth()), float(window->getHeight()));
    }
    return ofRectangle();
}

void ofMatrixStack::viewport(float x, float y, float width, float height, bool vFlip) {
    // Swapped before the flip, because the surface size used below is in the unrotated window's
    // axes.
    if (swapsAxes()) {
        std::swap(x, y);
        std::swap(width, height);
    }
    // One negative side is enough to replace both, and the caller's vFlip then gives way to the
    // stack's own. x and y are kept.
    const bool fullSurface = width < 0 || height < 0;
    if (fullSurface) vFlip = vFlipped;
    if (fullSurface || vFlip) {
        const SurfaceSize surface = getRenderSurfaceSize();
        if (fullSurface) {
            width = float(surface.width);
            height = float(surface.height);
        }
        if (vFlip) {
            // Top-left origin to OpenGL's bottom-left one.
            y = float(surface.height) - (y + height);
        }
    }
    currentViewport.set(x, y, width, height);
}

ofRectangle ofMatrixStack::getCurrentViewport() const {
    ofRectangle view = currentViewport;
    // Undoes viewport() in reverse order, flip before swap: 768 - (658 + 100) gives 10 again. It
    // goes by the stack's own flip, not the one passed to viewport().
    if (vFlipped) view.y = float(getRenderSurfaceHeight()) - (view.y + view.height);
    if (swapsAxes()) {
        std::swap(view.width, view.height);
        std::swap(view.x, view.y);
    }
    return view;
}

ofMatrixStack::ViewportSize ofMatrixStack::getCurrentViewportSize() const {
    // A flip moves only y, so the size needs just the axis swap.
    if (swapsAxes()) return {currentViewport.height, currentViewport.width};
    return {currentViewport.width, currentViewport.height};
}

void ofMatrixStack::pushView() {
    viewportHistory.push_back(currentViewport);

    // pushMatrix() saves the selected matrix only, so each mode is selected in turn and the
    // caller's mode put back.
    const ofMatrixMode remembered = currentMatrixMode;
    matrixMode(OF_MATRIX_PROJECTION);
    pushMatrix();
    matrixMode(OF_MATRIX_MODELVIEW);
    pushMatrix();
    matrixMode(remembered);

    // The view matrix has no matrix mode of its own, so it is saved directly.
    viewMatrixStack.push_back(viewMatrix);
    orientationStack.emplace_back(orientation, vFlipped);
}

// Matrix pushes made inside the view must be popped before this, since the top entries of the
// shared projection and model-view stacks are taken as the view's.
void ofMatrixStack::popView() {
    ++matrixChanges;
    if (!viewMatrixStack.empty()) {
        viewMatrix = viewMatrixStack.back();
        viewMatrixStack.pop_back();
    }
    if (!orientationStack.empty()) {
        const std::pair<ofOrientation, bool> saved = orientationStack.back();
        orientationStack.pop_back();
        // Goes by the surface set now, as pushView() does not save the surface. The projection pop
        // below then rebuilds the products with this orientation.
        setOrientation(saved.first, saved.second);
    }
    if (!viewportHistory.empty()) {
        currentViewport = viewportHistory.back();
        viewportHistory.pop_back();
    }

    const ofMatrixMode remembered = currentMatrixMode;
    matrixMode(OF_MATRIX_PROJECTION);
    popMatrix();
    matrixMode(OF_MATRIX_MODELVIEW);
    popMatrix();
    matrixMode(remembered);
}

void ofMatrixStack::matrixMode(ofMatrixMode mode) {
    currentMatrixMode = mode;
    switch (mode) {
    case OF_MATRIX_MODELVIEW:
        currentMatrix = &modelViewMatrix;
        break;
    case OF_MATRIX_PROJECTION:
        currentMatrix = &projectionMatrix;
        break;
    case OF_MATRIX_TEXTURE:
        currentMatrix = &textureMatrix;
        break;
    default:
        // An unknown mode keeps acting on the matrix selected before.
        break;
    }
}

// Null for an unknown mode: pushMatrix() then saves nothing and popMatrix() warns.
std::deque<ofMatrix4x4>* ofMatrixStack::currentStack() {
    switch (currentMatrixMode) {
    case OF_MATRIX_MODELVIEW:
        return &modelViewMatrixStack;
    case OF_MATRIX_PROJECTION:
        return &projectionMatrixStack;
    case OF_MATRIX_TEXTURE:
        return &textureMatrixStack;
    default:
        return nullptr;
    }
}

void ofMatrixStack::pushMatrix() {
    // For the three known modes currentMatrix is that mode's matrix.
    std::deque<ofMatrix4x4>* stack = currentStack();
    if (stack) stack->push_back(*currentMatrix);
}

void ofMatrixStack::popMatrix() {
    std::deque<ofMatrix4x4>* stack = currentStack();
    if (stack && !stack->empty()) {
        *currentMatrix = stack->back();
        // The entry is copied out before it is removed; on an empty stack the current matrix stays
        // as it is.
        stack->pop_back();
    } else {
        ofLogWarning(moduleName) << "popMatrix(): empty matrix stack, cannot pop any further";
    }
    updatedRelatedMatrices();
}

void ofMatrixStack::translate(float x, float y, float z) {
    // Pre-multiplying by a translation, row by row; zero components leave the matrix untouched
    // (so infinities never turn into NaNs through 0 * inf).
    ofMatrix4x4& m = *currentMatrix;
    const float components[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        // The fourth row holds the translation, and the earlier rows carry the scale: after
        // scale(2, 1, 1) on an identity, translate(5, 0, 0) adds 5 * 2 = 10 to its x.
        if (components[i] != 0.f) m._mat[3] += m._mat[i] * components[i];
    }
    updatedRelatedMatrices();
}

void ofMatrixStack::scale(float x, float y, float z) {
    ofMatrix4x4& m = *currentMatrix;
    // Scaling the first three rows equals pre-multiplying by a scale matrix. The fourth row is
    // left alone, so a translation already made is not scaled.
    m._mat[0] *= x;
    m._mat[1] *= y;
    m._mat[2] *= z;
    updatedRelatedMatrices();
}

void ofMatrixStack::rotate(float degrees, float x, float y, float z) {
    ofQuaternion q;
    q.makeRotate(degrees, x, y, z);
    if (!q.zeroRotation()) {
        ofMatrix4x4 rotation;
        rotation.setRotate(q);
        // Pre-multiplied like the other transforms, so the latest call acts on vertices first.
        currentMatrix->preMult(rotation);
    }
    updatedRelatedMatrices();
}

void ofMatrixStack::loadIdentityMatrix() {
    currentMatrix->makeIdentityMatrix();
    updatedRelatedMatrices();
}

void ofMatrixStack::loadMatrix(const float* m) {
    if (!m) {
        ofLogWarning(moduleName) << "loadMatrix(): null matrix, ignored";
        return;
    }
    // The same matrix again (a frame setting up the same screen) changes
    // nothing once the products it feeds are up to date: bit for bit, so
    // that -0 or a NaN are loaded like any other change.
    if (std::memcmp(currentMatrix->getPtr(), m, sizeof(float) * 16) == 0) {
        // A projection feeds both products and a model-view only the last one. In other modes an
        // equal matrix would cause no rebuild, so nothing is outstanding.
        const bool upToDate = currentMatrixMode == OF_MATRIX_PROJECTION
                                  ? orientedProjectionCurrent && modelViewProjectionCurrent
                                  : currentMatrixMode != OF_MATRIX_MODELVIEW || modelViewProjectionCurrent;
        if (upToDate) return;
    }
    currentMatrix->set(m);
    updatedRelatedMatrices();
}

void ofMatrixStack::multMatrix(const float* m) {
    if (!m) {
        ofLogWarning(moduleName) << "multMatrix(): null matrix, ignored";
        return;
    }
    currentMatrix->preMult(ofMatrix4x4(m));
    updatedRelatedMatrices();
}

void ofMatrixStack::loadViewMatrix(const ofMatrix4x4& m) {
    const ofMatrixMode remembered = currentMatrixMode;
    matrixMode(OF_MATRIX_MODELVIEW);
    // Counted here because loadMatrix() may return early when the model-view already equals m,
    // although the view matrix can still change.
    ++matrixChanges;
    viewMatrix = m;
    loadMatrix(m.getPtr());
    matrixMode(remembered);
}

void ofMatrixStack::multViewMatrix(const ofMatrix4x4& matrix) {
    // m may be our own view matrix, which is about to change.
    const ofMatrix4x4 m = matrix;
    const ofMatrixMode remembered = currentMatrixMode;
    matrixMode(OF_MATRIX_MODELVIEW);
    ++matrixChanges;
    viewMatrix.preMult(m);
    // The model-view gets the same factor on the same side, so it keeps following the view.
    multMatrix(m.getPtr());
    matrixMode(remembered);
}

void ofMatrixStack::updateOrientedProjection() {
    ++matrixChanges;
    orientedProjectionMatrix.makeFromMultiplicationOf(projectionMatrix, orientationMatrix);
    orientedProjectionCurrent = true;
    // The combined product contains this one, so it can't be left as it was.
    updateModelViewProjection();
}

void ofMatrixStack::updateModelViewProjection() {
    modelViewProjectionMatrix.makeFromMultiplicationOf(modelViewMatrix, orientedProjectionMatrix);
    modelViewProjectionCurrent = true;
}

void ofMatrixStack::updatedRelatedMatrices() {
    // Counts texture matrix changes and pops of an empty stack too, so a new count does not prove
    // that a matrix differs.
    ++matrixChanges;
    switch (currentMatrixMode) {
    case OF_MATRIX_PROJECTION:
        updateOrientedProjection();
        break;
    case OF_MATRIX_MODELVIEW:
        updateModelViewProjection();
        break;
    default:
        // An unknown mode acting on the projection or model-view leaves the
        // products behind until a later update.
        if (currentMatrix == &projectionMatrix) {
            orientedProjectionCurrent = false;
            modelViewProjectionCurrent = false;
        } else if (currentMatrix == &modelViewMatrix) {
            modelViewProjectionCurrent = false;
        }
        break;
    }
}

// Drops saved entries only; the current matrices and viewport keep their values.
void ofMatrixStack::clearStacks() {
    // Most frames find them all empty.
    if (modelViewMatrixStack.empty() && projectionMatrixStack.empty() && textureMatrixStack.empty() &&
        viewportHistory.empty() && orientationStack.empty() && viewMatrixStack.empty()) {
        return;
    }
    // Items go to the log one after the other; the logger decides what separates them.
    auto clear = [](auto& stack, const char* what) {
        // An empty deque's clear still walks it.
        if (stack.empty()) return;
        ofLogWarning(moduleName) << "clearStacks(): found " << static_cast<int>(stack.size()) << what;
        stack.clear();
    };
    // One unmatched pushView() leaves an entry in five of these stacks, all but the texture one,
    // and so gives five warnings.
    clear(modelViewMatrixStack, "extra modelview matrices on the stack, did you forget to pop somewhere?");
    clear(projectionMatrixStack, "extra projection matrices on the stack, did you forget to pop somewhere?");
    clear(textureMatrixStack, "extra texture matrices on the stack, did you forget to pop somewhere?");
    clear(viewportHistory, "extra viewports on the stack, did you forget to popView() somewhere?");
    clear(orientationStack, "extra orientations on the stack, did you forget to popView() somewhere?");
    clear(viewMatrixStack, "extra view matrices on the stack, did you forget to popView() somewhere?");
}
