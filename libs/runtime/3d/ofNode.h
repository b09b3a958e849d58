#pragma once

// A place in 3D: position, orientation (a unit quaternion) and scale
// relative to an optional parent node, whose transform it follows. Matrices
// use row vectors on the left, so a node's global transform is
// scale * rotation * translation * parent's global transform.
//
// The own axes (getXAxis, ...) are global directions; a node looks along its
// -z axis, its up is +y. Angles in degrees. A parent must outlive nothing:
// destroying either side unlinks them.

#include <vector>

#include "ofBaseTypes.h"
#include "ofMatrix4x4.h"
#include "ofQuaternion.h"
#include "ofVec3f.h"

class ofNode {
public:
    ofNode() = default;
    // Copies the transform and the parent, not the children.
    ofNode(const ofNode& other);
    ofNode& operator=(const ofNode& other);
    virtual ~ofNode();

    // `keepGlobalTransform` keeps the node where it is in the world.
    void setParent(ofNode& parent, bool keepGlobalTransform = false);
    void clearParent(bool keepGlobalTransform = false);
    ofNode* getParent() const { return parent; }
    const std::vector<ofNode*>& getChildren() const { return children; }

    // Relative to the parent.
    void setPosition(float x, float y, float z) { setPosition(ofVec3f(x, y, z)); }
    void setPosition(const ofVec3f& p);
    void setOrientation(const ofQuaternion& q);
    // Euler angles in degrees, applied x, then y, then z.
    void setOrientation(const ofVec3f& eulerAngles);
    void setScale(float s) { setScale(ofVec3f(s, s, s)); }
    void setScale(float x, float y, float z) { setScale(ofVec3f(x, y, z)); }
    void setScale(const ofVec3f& s);
    const ofVec3f& getPosition() const { return position; }
    const ofQuaternion& getOrientationQuat() const { return orientation; }
    const ofVec3f& getScale() const { return scaling; }

    void setGlobalPosition(float x, float y, float z) { setGlobalPosition(ofVec3f(x, y, z)); }
    void setGlobalPosition(const ofVec3f& p);
    void setGlobalOrientation(const ofQuaternion& q);
    ofVec3f getGlobalPosition() const;
    ofQuaternion getGlobalOrientation() const;
    ofVec3f getGlobalScale() const;

    ofMatrix4x4 getLocalTransformMatrix() const;
    ofMatrix4x4 getGlobalTransformMatrix() const;

    ofVec3f getXAxis() const;
    ofVec3f getYAxis() const;
    ofVec3f getZAxis() const;
    ofVec3f getSideDir() const { return getXAxis(); }
    ofVec3f getUpDir() const { return getYAxis(); }
    ofVec3f getLookAtDir() const { return -getZAxis(); }

    // Along the own axes: x (truck), y (boom) and z (dolly; positive moves back).
    void move(const ofVec3f& offset);
    void move(float x, float y, float z) { move(ofVec3f(x, y, z)); }
    void truck(float amount);
    void boom(float amount);
    void dolly(float amount);

    // About the own y (pan), x (tilt) and z (roll) axes.
    void pan(float degrees);
    void tilt(float degrees);
    void roll(float degrees);
    // About an axis of the parent's space, through the node's position.
    void rotate(float degrees, const ofVec3f& axis);
    void rotate(const ofQuaternion& q);
    // About an axis through a global point; the orientation turns with it.
    void rotateAround(float degrees, const ofVec3f& axis, const ofVec3f& point);

    // Turns -z toward the global point, with +y as near `up` as it can be.
    // A target at the node's own position, or straight along `up`, keeps
    // what can be kept: nothing, or the orientation about the view axis.
    void lookAt(const ofVec3f& target, const ofVec3f& up = ofVec3f(0, 1, 0));
    void lookAt(const ofNode& target, const ofVec3f& up = ofVec3f(0, 1, 0));
    // On the sphere of `radius` about `centre`, `longitude` degrees about y
    // and `latitude` up from the xz plane, looking at the centre.
    void orbit(float longitude, float latitude, float radius, const ofVec3f& centre = ofVec3f(0, 0, 0));

    // Multiplies the renderer's model-view by the global transform, after a
    // push; restoreTransformGL pops it. Default: the current renderer.
    void transformGL(ofBaseRenderer* renderer = nullptr) const;
    void restoreTransformGL(ofBaseRenderer* renderer = nullptr) const;

    // The node's axes (customDraw) in its own space.
    void draw(ofBaseRenderer* renderer = nullptr) const;
    virtual void customDraw(const ofBaseRenderer& renderer) const;
    // Length of the axes draw() shows.
    void setAxisLength(float length) { axisLength = length; }

protected:
    virtual void onPositionChanged() {}
    virtual void onOrientationChanged() {}
    virtual void onScaleChanged() {}

private:
    void changed();
    void unlinkChildren();

    ofVec3f position{0.f, 0.f, 0.f};
    ofQuaternion orientation;
    ofVec3f scaling{1.f, 1.f, 1.f};
    ofNode* parent = nullptr;
    std::vector<ofNode*> children;
    float axisLength = 20.f;
};
