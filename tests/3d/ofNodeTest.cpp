/*
 * Checks a node's position, rotation and scale, on its own and below a parent, against results
 * worked out by hand. Tests set local values and read back global ones, or the reverse, so parent
 * and child transforms have to combine in the right order. Moves and turns on one node build on
 * each other, which makes the order of calls part of the expected numbers. The last two tests
 * cover lifetime, loops in the parent chain and refused values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ofNode.h"
#include "ofTestLogChannel.h"

namespace {

void expectNear(const ofVec3f& a, const ofVec3f& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

} // namespace

TEST(ofNodeTest, GlobalTransformFollowsParentScaleRotationAndTranslation) {
    ofNode parent;
    parent.setPosition(10, 0, 0);
    parent.setOrientation(ofQuaternion(90, ofVec3f(0, 0, 1)));
    parent.setScale(2);
    ofNode child;
    child.setParent(parent);
    child.setPosition(1, 0, 0);

    // Scaled to 2, turned onto +y, moved by (10, 0, 0).
    expectNear(child.getGlobalPosition(), {10, 2, 0});
    expectNear(ofVec3f(0, 0, 0) * child.getGlobalTransformMatrix(), {10, 2, 0});
    // Vectors stand left of the matrix. Local x = 1 becomes 2 in the parent's space, is scaled to
    // 4, turned onto +y and moved to (10, 4, 0).
    expectNear(ofVec3f(1, 0, 0) * child.getGlobalTransformMatrix(), {10, 4, 0});
    // Axes come back with length 1 even though the parent scales by 2.
    expectNear(child.getXAxis(), {0, 1, 0});
    expectNear(child.getGlobalScale(), {2, 2, 2});

    // The target is the parent's own origin, so the local position has to become zero.
    child.setGlobalPosition(ofVec3f(10, 0, 0));
    expectNear(child.getPosition(), {0, 0, 0});
}

TEST(ofNodeTest, LookAtTurnsMinusZTowardTheTargetWithUpKept) {
    struct Row {
        const char* name;
        ofVec3f eye, target;
    };
    const Row rows[] = {{"ahead", {0, 0, 0}, {0, 0, -5}},      {"behind", {0, 0, 0}, {0, 0, 5}},
                        {"side", {1, 2, 3}, {-4, 2, 3}},       {"oblique", {3, -2, 7}, {-1, 5, 0}},
                        {"straight up", {0, 0, 0}, {0, 9, 0}}, {"straight down", {0, 0, 0}, {0, -9, 0}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ofNode node;
        node.setPosition(row.eye);
        node.lookAt(row.target);
        expectNear(node.getLookAtDir(), (row.target - row.eye).getNormalized());
        // Straight up and straight down run parallel to the up vector, where a cross product with
        // it vanishes; the rotation must still have length 1.
        EXPECT_NEAR(node.getGlobalOrientation().length(), 1.f, 1e-5f);
        // Side axis level whenever the up vector can be kept.
        const ofVec3f dir = (row.target - row.eye).getNormalized();
        if (std::fabs(dir.y) < 0.99f) {
            EXPECT_NEAR(node.getXAxis().y, 0.f, 1e-4f);
            EXPECT_GT(node.getYAxis().y, 0.f);
        }
    }
}

TEST(ofNodeTest, LookAtUnderARotatedParentUsesGlobalSpace) {
    ofNode parent;
    parent.setOrientation(ofQuaternion(70, ofVec3f(1, 1, 0).getNormalized()));
    parent.setPosition(5, 5, 5);
    ofNode child;
    child.setParent(parent);
    child.setPosition(1, 0, 0);
    child.lookAt(ofVec3f(0, 0, 0));
    // The target is the world origin, so the direction is the child's negated global position. A
    // target or rotation taken in the parent's space would miss it.
    expectNear(child.getLookAtDir(), -child.getGlobalPosition().getNormalized());
}

TEST(ofNodeTest, OwnAxisMovesAndTurns) {
    ofNode node;
    node.setOrientation(ofQuaternion(90, ofVec3f(0, 1, 0)));
    // Turned 90 degrees about y: own x is world -z, own z world +x.
    node.truck(2);
    expectNear(node.getPosition(), {0, 0, -2});
    node.dolly(3);
    expectNear(node.getPosition(), {3, 0, -2});
    node.boom(1);
    expectNear(node.getPosition(), {3, 1, -2});

    ofNode turned;
    // The turns add up: pan swings the view from -z to -x, tilt lifts it to +y, and roll spins
    // about the view line and leaves it alone.
    turned.pan(90);
    expectNear(turned.getLookAtDir(), {-1, 0, 0});
    turned.tilt(90);
    expectNear(turned.getLookAtDir(), {0, 1, 0});
    turned.roll(180);
    expectNear(turned.getLookAtDir(), {0, 1, 0});

    ofNode orbiting;
    orbiting.orbit(90, 0, 10);
    expectNear(orbiting.getGlobalPosition(), {10, 0, 0});
    expectNear(orbiting.getLookAtDir(), {-1, 0, 0});
    // Orbiting sets the place afresh instead of adding to the last one: longitude 0 drops the
    // earlier 90 degrees, and latitude 45 gives 10 * sin(45) = 7.07 in both y and z from the
    // centre.
    orbiting.orbit(0, 45, 10, {1, 1, 1});
    expectNear(orbiting.getGlobalPosition(), ofVec3f(1, 1, 1) + ofVec3f(0, 7.0710678f, 7.0710678f));
    expectNear(orbiting.getLookAtDir(), ofVec3f(0, -1, -1).getNormalized());

    ofNode around;
    around.setPosition(2, 0, 0);
    // The node is one unit right of the pivot (1, 0, 0); a quarter turn puts it one unit above, at
    // (1, 1, 0), and turns its own axes too.
    around.rotateAround(90, {0, 0, 1}, {1, 0, 0});
    expectNear(around.getPosition(), {1, 1, 0});
    expectNear(around.getXAxis(), {0, 1, 0});
}

TEST(ofNodeTest, ParentsUnlinkOnDestructionAndCyclesAreRefused) {
    // Declared outside the block so that it outlives its parent, whose destructor must clear the
    // link or the child would keep a dangling pointer.
    ofNode child;
    {
        ofNode parent;
        parent.setPosition(0, 3, 0);
        child.setParent(parent);
        EXPECT_EQ(parent.getChildren().size(), 1u);
        ofNode moved;
        moved.setParent(parent);
        moved.setPosition(1, 0, 0);
        // With true the global place is kept, so the parent's offset of 3 in y moves into the
        // local position.
        moved.clearParent(true);
        expectNear(moved.getPosition(), {1, 3, 0});
    }
    EXPECT_EQ(child.getParent(), nullptr);

    ofNode a, b;
    b.setParent(a);
    ofTestLogCapture log;
    // b is already below a, so accepting this would close a loop and a walk up the parents would
    // never end.
    a.setParent(b);
    EXPECT_EQ(a.getParent(), nullptr);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message,
              "setParent(): the new parent is this node or below it, parent unchanged");

    ofNode keep;
    keep.setPosition(4, 0, 0);
    ofNode scaled;
    scaled.setScale(2);
    scaled.setPosition(1, 0, 0);
    // Keeping the global transform means a new local one: position (4 - 1) / 2 = 1.5 and scale 0.5
    // under a parent scaled by 2.
    keep.setParent(scaled, true);
    expectNear(keep.getGlobalPosition(), {4, 0, 0});
    expectNear(keep.getGlobalScale(), {1, 1, 1});
}

TEST(ofNodeTest, BadValuesLogAndKeepTheTransform) {
    ofNode node;
    node.setPosition(1, 2, 3);
    ofTestLogCapture log;
    node.setPosition(std::nanf(""), 0, 0);
    // A quaternion of length zero cannot be normalized to a rotation, so the untouched starting
    // orientation has to remain.
    node.setOrientation(ofQuaternion(0, 0, 0, 0));
    node.setScale(INFINITY);
    expectNear(node.getPosition(), {1, 2, 3});
    EXPECT_TRUE(node.getOrientationQuat().zeroRotation());
    expectNear(node.getScale(), {1, 1, 1});
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[0].message, "setPosition(): (nan, 0, 0) is not finite, position unchanged");
    EXPECT_EQ(log.entries()[2].message, "setScale(): (inf, inf, inf) is not finite, scale unchanged");
}
