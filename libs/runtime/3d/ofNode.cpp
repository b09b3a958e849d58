/*
 * Keeps a position, orientation and scale relative to an optional parent, and works out global
 * values by walking up the parents on every request, with nothing cached. Parent and child hold
 * plain pointers to each other, so linking, unlinking and destruction must change both sides
 * together. Moving, turning and aiming end in the checked setters, which refuse unusable values
 * and call the change hooks. Drawing pushes the global matrix, calls customDraw() and pops it
 * again.
 */
#include "ofNode.h"

#include <algorithm>
#include <cmath>

#include "of3dGraphicsFunctions.h"
#include "ofCurrentRenderer.h"
#include "ofLog.h"

namespace {

const char* const moduleName = "ofNode";

// A given renderer wins over the current one. A null result has already been logged, so callers
// just skip their work.
ofBaseRenderer* rendererOr(ofBaseRenderer* given, const char* caller) {
    ofBaseRenderer* r = given ? given : of::priv::currentRenderer();
    if (!r) ofLogError(moduleName) << caller << ": no current renderer, nothing done";
    return r;
}

bool finite(const ofVec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// The copy joins the same parent as `other`, but the children stay with `other`, as a child has a
// single parent.
ofNode::ofNode(const ofNode& other)
    : position(other.position), orientation(other.orientation), scaling(other.scaling),
      axisLength(other.axisLength) {
    if (other.parent) setParent(*other.parent);
}

ofNode& ofNode::operator=(const ofNode& other) {
    if (this == &other) return *this;
    position = other.position;
    orientation = other.orientation;
    scaling = other.scaling;
    axisLength = other.axisLength;
    // When `other` is a child of this node, taking over its parent would make the node its own
    // parent, so it is detached instead. The node's own children are kept.
    if (other.parent && other.parent != this) {
        setParent(*other.parent);
    } else {
        clearParent();
    }
    changed();
    return *this;
}

// Both directions are cut, or the parent and the children would be left with pointers to a
// destroyed node.
ofNode::~ofNode() {
    clearParent();
    unlinkChildren();
}

// The children keep their local values, which count as global ones from now on.
void ofNode::unlinkChildren() {
    for (ofNode* child : children)
        child->parent = nullptr;
    children.clear();
}

void ofNode::setParent(ofNode& newParent, bool keepGlobalTransform) {
    // A node among its own ancestors would make the transform loop forever.
    for (const ofNode* p = &newParent; p; p = p->parent) {
        if (p == this) {
            ofLogError(moduleName)
                << "setParent(): the new parent is this node or below it, parent unchanged";
            return;
        }
    }
    const ofMatrix4x4 global = getGlobalTransformMatrix();
    // Read before the links change, because the global getters follow `parent`.
    const ofQuaternion globalOrientation = getGlobalOrientation();
    const ofVec3f globalPosition = getGlobalPosition();
    // Takes this node out of the old parent's child list; otherwise it would stand in two lists at
    // once.
    if (parent) clearParent();
    parent = &newParent;
    newParent.children.push_back(this);
    if (keepGlobalTransform) {
        setGlobalOrientation(globalOrientation);
        setGlobalPosition(globalPosition);
        const ofVec3f parentScale = newParent.getGlobalScale();
        const ofVec3f s = scaling;
        (void)global;
        setScale(ofVec3f(parentScale.x != 0 ? s.x / parentScale.x : s.x,
                         parentScale.y != 0 ? s.y / parentScale.y : s.y,
                         parentScale.z != 0 ? s.z / parentScale.z : s.z));
    }
}

void ofNode::clearParent(bool keepGlobalTransform) {
    if (!parent) return;
    // The global values must be read while the parent is still linked; afterwards the getters
    // return the local ones.
    const ofVec3f globalPosition = getGlobalPosition();
    const ofQuaternion globalOrientation = getGlobalOrientation();
    const ofVec3f globalScale = getGlobalScale();
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent = nullptr;
    if (keepGlobalTransform) {
        position = globalPosition;
        orientation = globalOrientation;
        scaling = globalScale;
        changed();
    }
}

// For code that writes the fields directly, as assignment and clearParent() do; the setters call
// just their own hook.
void ofNode::changed() {
    onPositionChanged();
    onOrientationChanged();
    onScaleChanged();
}

void ofNode::setPosition(const ofVec3f& p) {
    if (!finite(p)) {
        ofLogError(moduleName) << "setPosition(): (" << p.x << ", " << p.y << ", " << p.z
                               << ") is not finite, position unchanged";
        return;
    }
    position = p;
    onPositionChanged();
}

void ofNode::setOrientation(const ofQuaternion& q) {
    const float len = q.length();
    // A quaternion of nearly zero length has no direction to normalise. Any other finite length is
    // accepted and scaled to 1.
    if (!std::isfinite(len) || len < 1e-6f) {
        ofLogError(moduleName) << "setOrientation(): quaternion " << q
                               << " is not a rotation, orientation unchanged";
        return;
    }
    orientation = q.normalized();
    onOrientationChanged();
}

// The angles are degrees about x, y and z, and pass through the check of the quaternion version.
void ofNode::setOrientation(const ofVec3f& e) {
    setOrientation(ofQuaternion(e.x, ofVec3f(1, 0, 0), e.y, ofVec3f(0, 1, 0), e.z, ofVec3f(0, 0, 1)));
}

void ofNode::setScale(const ofVec3f& s) {
    if (!finite(s)) {
        ofLogError(moduleName) << "setScale(): (" << s.x << ", " << s.y << ", " << s.z
                               << ") is not finite, scale unchanged";
        return;
    }
    scaling = s;
    onScaleChanged();
}

// Points are row vectors, so the factors apply from left to right: scale, turn, move. With scale
// 2, 90 degrees about z and position (5, 0, 0), the point (1, 0, 0) goes to (2, 0, 0), (0, 2, 0)
// and then (5, 2, 0).
ofMatrix4x4 ofNode::getLocalTransformMatrix() const {
    ofMatrix4x4 m = ofMatrix4x4::newScaleMatrix(scaling.x, scaling.y, scaling.z);
    m.postMult(ofMatrix4x4(orientation));
    m.postMult(ofMatrix4x4::newTranslationMatrix(position.x, position.y, position.z));
    return m;
}

ofMatrix4x4 ofNode::getGlobalTransformMatrix() const {
    ofMatrix4x4 m = getLocalTransformMatrix();
    // The parent's matrix comes after the local one, and the recursion ends at the node without a
    // parent.
    if (parent) m.postMult(parent->getGlobalTransformMatrix());
    return m;
}

ofVec3f ofNode::getGlobalPosition() const {
    // The position is a point in the parent's space, so this node's own turn and scale play no
    // part.
    return parent ? position * parent->getGlobalTransformMatrix() : position;
}

ofQuaternion ofNode::getGlobalOrientation() const {
    return parent ? orientation * parent->getGlobalOrientation() : orientation;
}

ofVec3f ofNode::getGlobalScale() const {
    // A product for each axis that takes no account of turns between the nodes.
    return parent ? scaling * parent->getGlobalScale() : scaling;
}

void ofNode::setGlobalPosition(const ofVec3f& p) {
    if (!parent) {
        setPosition(p);
        return;
    }
    // The inverse brings the point into the parent's space: with an unturned, unscaled parent at
    // (10, 0, 0), the target (12, 0, 0) is stored as (2, 0, 0).
    setPosition(p * parent->getGlobalTransformMatrix().getInverse());
}

void ofNode::setGlobalOrientation(const ofQuaternion& q) {
    // Global is own times parent, so own is `q` times the parent's inverse.
    setOrientation(parent ? q * parent->getGlobalOrientation().inverse() : q);
}

// The axes are unit directions in global space; scale does not lengthen them.
ofVec3f ofNode::getXAxis() const {
    return getGlobalOrientation() * ofVec3f(1, 0, 0);
}
ofVec3f ofNode::getYAxis() const {
    return getGlobalOrientation() * ofVec3f(0, 1, 0);
}
ofVec3f ofNode::getZAxis() const {
    return getGlobalOrientation() * ofVec3f(0, 0, 1);
}

void ofNode::move(const ofVec3f& offset) {
    // The own axes relative to the parent.
    setPosition(position + orientation * offset);
}
void ofNode::truck(float amount) {
    move(amount, 0, 0);
}
void ofNode::boom(float amount) {
    move(0, amount, 0);
}
void ofNode::dolly(float amount) {
    move(0, 0, amount);
}

void ofNode::pan(float degrees) {
    // The new turn stands on the left and so applies before the existing one, about the node's own
    // axis. tilt() and roll() do the same, whereas rotate() puts it on the right and turns about
    // the parent's axes.
    setOrientation(ofQuaternion(degrees, ofVec3f(0, 1, 0)) * orientation);
}
void ofNode::tilt(float degrees) {
    setOrientation(ofQuaternion(degrees, ofVec3f(1, 0, 0)) * orientation);
}
void ofNode::roll(float degrees) {
    setOrientation(ofQuaternion(degrees, ofVec3f(0, 0, 1)) * orientation);
}

void ofNode::rotate(float degrees, const ofVec3f& axis) {
    rotate(ofQuaternion(degrees, axis));
}
void ofNode::rotate(const ofQuaternion& q) {
    setOrientation(orientation * q);
}

// Axis and point are global. A node at (3, 0, 0) turned 90 degrees about z around (1, 0, 0) has
// the offset (2, 0, 0), which becomes (0, 2, 0), and ends at (1, 2, 0).
void ofNode::rotateAround(float degrees, const ofVec3f& axis, const ofVec3f& point) {
    const ofQuaternion q(degrees, axis);
    setGlobalPosition(q * (getGlobalPosition() - point) + point);
    setGlobalOrientation(getGlobalOrientation() * q);
}

void ofNode::lookAt(const ofVec3f& target, const ofVec3f& up) {
    const ofVec3f eye = getGlobalPosition();
    // The z axis points away from the target, so the node looks along its negative z.
    ofVec3f z = eye - target;
    // A target at the node's own place gives no direction, and the orientation stays as it is.
    if (!finite(z) || z.lengthSquared() < 1e-12f) return;
    z.normalize();
    ofVec3f x = up.getCrossed(z);
    if (x.lengthSquared() < 1e-12f) {
        // Looking along `up`: keep the current side direction as far as it goes.
        x = getXAxis() - z * getXAxis().dot(z);
        if (x.lengthSquared() < 1e-12f) x = ofVec3f(1, 0, 0).getCrossed(z).getCrossed(z);
    }
    x.normalize();
    // Needs no normalising, as z and x are at right angles and of length 1.
    const ofVec3f y = z.getCrossed(x);
    // Rows are the images of the local axes.
    const ofMatrix4x4 m(x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, 0, 0, 0, 1);
    // Quaternion of the rotation matrix (trace method), row-vector convention.
    const float trace = m(0, 0) + m(1, 1) + m(2, 2);
    float qx, qy, qz, qw;
    // The branches pick a quaternion component that is not near zero to divide by. Without any
    // turn the trace is 3, s is 0.25, qw is 1 and the rest are 0.
    if (trace > 0.f) {
        const float s = 0.5f / std::sqrt(trace + 1.f);
        qw = 0.25f / s;
        qx = (m(1, 2) - m(2, 1)) * s;
        qy = (m(2, 0) - m(0, 2)) * s;
        qz = (m(0, 1) - m(1, 0)) * s;
    } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
        const float s = 2.f * std::sqrt(1.f + m(0, 0) - m(1, 1) - m(2, 2));
        qw = (m(1, 2) - m(2, 1)) / s;
        qx = 0.25f * s;
        qy = (m(1, 0) + m(0, 1)) / s;
        qz = (m(2, 0) + m(0, 2)) / s;
    } else if (m(1, 1) > m(2, 2)) {
        // A half turn about y has the diagonal -1, 1, -1 and trace -1, and lands here: s is 4, qy
        // is 1 and qw is 0.
        const float s = 2.f * std::sqrt(1.f + m(1, 1) - m(0, 0) - m(2, 2));
        qw = (m(2, 0) - m(0, 2)) / s;
        qx = (m(1, 0) + m(0, 1)) / s;
        qy = 0.25f * s;
        qz = (m(2, 1) + m(1, 2)) / s;
    } else {
        const float s = 2.f * std::sqrt(1.f + m(2, 2) - m(0, 0) - m(1, 1));
        qw = (m(0, 1) - m(1, 0)) / s;
        qx = (m(2, 0) + m(0, 2)) / s;
        qy = (m(2, 1) + m(1, 2)) / s;
        qz = 0.25f * s;
    }
    setGlobalOrientation(ofQuaternion(qx, qy, qz, qw));
}

void ofNode::lookAt(const ofNode& target, const ofVec3f& up) {
    lookAt(target.getGlobalPosition(), up);
}

// Latitude tilts first, then longitude swings about y. The minus sign makes positive latitudes
// rise: latitude 90 with radius 10 puts the node at (0, 10, 0) from the centre.
void ofNode::orbit(float longitude, float latitude, float radius, const ofVec3f& centre) {
    const ofQuaternion q =
        ofQuaternion(-latitude, ofVec3f(1, 0, 0)) * ofQuaternion(longitude, ofVec3f(0, 1, 0));
    setGlobalPosition(q * ofVec3f(0, 0, radius) + centre);
    // The same turn points z away from the centre, so for a positive radius the node faces it.
    setGlobalOrientation(q);
}

// Pushes the full global matrix, so the parents' transforms must not be applied already. Each call
// needs a restoreTransformGL() on the same renderer.
void ofNode::transformGL(ofBaseRenderer* renderer) const {
    if (ofBaseRenderer* r = rendererOr(renderer, "transformGL()")) {
        r->pushMatrix();
        r->multMatrix(getGlobalTransformMatrix());
    }
}

void ofNode::restoreTransformGL(ofBaseRenderer* renderer) const {
    if (ofBaseRenderer* r = rendererOr(renderer, "restoreTransformGL()")) r->popMatrix();
}

void ofNode::draw(ofBaseRenderer* renderer) const {
    // The renderer is looked up once and passed on, so all three steps use the same one. Children
    // are not drawn.
    if (ofBaseRenderer* r = rendererOr(renderer, "draw()")) {
        transformGL(r);
        customDraw(*r);
        restoreTransformGL(r);
    }
}

// What a plain node shows; derived classes override it and draw in local coordinates.
void ofNode::customDraw(const ofBaseRenderer& renderer) const {
    of::priv::drawAxis(renderer, axisLength);
}
