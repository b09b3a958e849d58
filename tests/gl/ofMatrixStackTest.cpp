/*
 * Exercises a matrix stack without any GL context, comparing its matrices and viewports with
 * values worked out by hand or built from plain matrix products. A test typically selects a
 * surface, then an orientation, then a matrix mode, applies changes and reads the derived matrices
 * back. The relations checked throughout are that the projection equals the unoriented projection
 * times the orientation matrix, and that the model-view-projection equals model-view times
 * projection. Warnings are compared through a captured log, so their wording and order count as
 * behaviour. The fixture gives each test its own window and stack, and flags on the test window
 * stand in for hardware rotation and swapped sizes.
 */
#include "ofMatrixStack.h"

#include "ofTestWindow.h"
#include "ofEvents.h"
#include "ofTestLogChannel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// GoogleTest finds PrintTo() by argument-dependent lookup, so both overloads stand outside the
// anonymous namespace, next to the types they print. With them a failed EXPECT_EQ shows the matrix
// or rectangle in readable form.
void PrintTo(const ofMatrix4x4& m, std::ostream* os) {
    *os << "\n" << m;
}
void PrintTo(const ofRectangle& r, std::ostream* os) {
    *os << "(" << r << ")";
}

namespace {

// Popping warns with this same text in each mode, since the message does not name the mode;
// several tests rely on the exact wording.
const std::string kPopWarning =
    "[warning] ofMatrixStack: popMatrix(): empty matrix stack, cannot pop any further";

::testing::AssertionResult matrixNear(const ofMatrix4x4& actual, const ofMatrix4x4& expected,
                                      float tolerance) {
    for (int i = 0; i < 16; ++i) {
        // Written as a negated <= so that a NaN counts as a failure. With a plain > comparison a
        // NaN would compare false and pass as near.
        if (!(std::fabs(actual.getPtr()[i] - expected.getPtr()[i]) <= tolerance)) {
            return ::testing::AssertionFailure() << "element " << i << "\nactual:\n"
                                                 << actual << "\nexpected:\n"
                                                 << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

// Laid out for row vectors, as the class multiplies them: at 90 degrees the x axis (1, 0) goes to
// (0, 1). In floating point the cosine of 90 degrees is tiny but not zero, so results built from
// this are compared with matrixNear().
ofMatrix4x4 rotationZ(float degrees) {
    const double rad = degrees * M_PI / 180.0;
    const float c = float(std::cos(rad));
    const float s = float(std::sin(rad));
    return ofMatrix4x4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// Negates y and leaves the rest alone. Applied twice it gives the identity, so it also serves as
// its own inverse in the expectations.
const ofMatrix4x4 kMirrorY(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

class ofMatrixStackTest : public ::testing::Test {
protected:
    // Declared before the stack because members are built in declaration order and the stack is
    // given this window's address.
    ofTestWindow window{1024, 768};
    ofMatrixStack stack{&window};
};

} // namespace

TEST_F(ofMatrixStackTest, NewStackStartsWithIdentitiesAndTheDefaults) {
    EXPECT_TRUE(stack.isVFlipped());
    EXPECT_EQ(stack.getOrientation(), OF_ORIENTATION_DEFAULT);
    EXPECT_EQ(stack.getHandedness(), OF_LEFT_HANDED);
    EXPECT_EQ(stack.getCurrentMatrixMode(), OF_MATRIX_MODELVIEW);
    EXPECT_TRUE(stack.getNativeViewport().isZero());
    // Taking addresses works because the getters return references into the stack. Tests that need
    // an earlier value have to copy it, since a reference would follow later changes.
    for (const ofMatrix4x4* m :
         {&stack.getViewMatrix(), &stack.getProjectionMatrix(), &stack.getProjectionMatrixNoOrientation(),
          &stack.getModelViewMatrix(), &stack.getModelViewProjectionMatrix(), &stack.getTextureMatrix(),
          &stack.getOrientationMatrix(), &stack.getOrientationMatrixInverse()}) {
        EXPECT_TRUE(m->isIdentity());
    }
}

TEST_F(ofMatrixStackTest, DefaultWindowGetsAFullViewportAndAYMirror) {
    stack.setRenderSurface(window);
    // A negative size asks for the whole surface, here 1024 x 768.
    stack.viewport(0, 0, -1, -1, true);
    EXPECT_EQ(stack.getNativeViewport(), ofRectangle(0, 0, 1024, 768));
    EXPECT_EQ(stack.getCurrentViewport(), ofRectangle(0, 0, 1024, 768));
    EXPECT_EQ(stack.getOrientationMatrix(), kMirrorY);
    EXPECT_EQ(stack.getOrientationMatrixInverse(), kMirrorY);
    EXPECT_EQ(stack.getHandedness(), OF_LEFT_HANDED);
    EXPECT_EQ(stack.getRenderSurfaceWidth(), 1024);
    EXPECT_EQ(stack.getRenderSurfaceHeight(), 768);
}

TEST_F(ofMatrixStackTest, ViewportFlipsBetweenTopLeftAndBottomLeft) {
    stack.setRenderSurface(window);
    stack.viewport(10, 20, 100, 50, true);
    // The caller's y counts from the top and the native one from the bottom: 768 - 20 - 50 = 698.
    // Reading the current viewport back turns it round again to 20.
    EXPECT_EQ(stack.getNativeViewport(), ofRectangle(10, 698, 100, 50));
    EXPECT_EQ(stack.getCurrentViewport(), ofRectangle(10, 20, 100, 50));

    stack.viewport(10, 20, 100, 50, false);
    EXPECT_EQ(stack.getNativeViewport(), ofRectangle(10, 20, 100, 50));

    // A negative size means the whole surface with the stack's own flip, applied to the given y.
    stack.viewport(10, 20, -1, 50, false);
    // The 50 and the false are both dropped: the height becomes 768, and the stack's own flip
    // gives 768 - 20 - 768 = -20.
    EXPECT_EQ(stack.getNativeViewport(), ofRectangle(10, -20, 1024, 768));

    const ofRectangle gl(1, 2, 3, 4);
    stack.nativeViewport(gl.x, gl.y, gl.width, gl.height);
    EXPECT_EQ(stack.getNativeViewport(), gl);
    // The native rectangle is stored as given and flipped only when read back: 768 - 2 - 4 = 762.
    EXPECT_EQ(stack.getCurrentViewport(), ofRectangle(1, 762, 3, 4));
}

TEST_F(ofMatrixStackTest, QuarterTurnsSwapAxesOnlyWhenRotatingInSoftware) {
    stack.setOrientation(OF_ORIENTATION_90_RIGHT, true);
    stack.viewport(10, 20, 100, 50, true);
    // A quarter turn swaps x with y and width with height, giving (20, 10, 50, 100). The flip then
    // uses the swapped values: 768 - 10 - 100 = 658.
    EXPECT_EQ(stack.getNativeViewport(), ofRectangle(20, 658, 50, 100));
    EXPECT_EQ(stack.getCurrentViewport(), ofRectangle(10, 20, 100, 50));

    // A half turn keeps the axes, so the result is the same as without rotation.
    stack.setOrientation(OF_ORIENTATION_180, true);
    stack.viewport(10, 20, 100, 50, true);
    EXPECT_EQ(stack.getNativeViewport(), ofRectangle(10, 698, 100, 50));

    // When the window rotates in hardware, the stack must not swap the axes as well, or the turn
    // would be applied twice.
    window.hardwareOrientation = true;
    stack.setOrientation(OF_ORIENTATION_90_LEFT, true);
    stack.viewport(10, 20, 100, 50, true);
    EXPECT_EQ(stack.getNativeViewport(), ofRectangle(10, 698, 100, 50));
    EXPECT_EQ(stack.getCurrentViewport(), ofRectangle(10, 20, 100, 50));
}

TEST_F(ofMatrixStackTest, OrientationMatrixForEachOrientationAndSurface) {
    struct Row {
        const char* name;
        ofOrientation orientation;
        bool vFlip;
        bool fbo;
        bool hardware;
        ofMatrix4x4 expected;
    };
    const ofMatrix4x4 identity;
    // A flipped window needs the y mirror and an off-screen target needs it only when unflipped,
    // because the two count rows from opposite ends. Software rotation is added only for a window
    // without hardware rotation, which is why the rotated off-screen rows expect no rotation term.
    const Row rows[] = {
        {"window default", OF_ORIENTATION_DEFAULT, true, false, false, kMirrorY},
        {"window 180", OF_ORIENTATION_180, true, false, false, kMirrorY * rotationZ(180)},
        {"window left", OF_ORIENTATION_90_LEFT, true, false, false, kMirrorY * rotationZ(-90)},
        {"window right", OF_ORIENTATION_90_RIGHT, true, false, false, kMirrorY * rotationZ(90)},
        {"window right unflipped", OF_ORIENTATION_90_RIGHT, false, false, false, rotationZ(90)},
        {"window default unflipped", OF_ORIENTATION_DEFAULT, false, false, false, identity},
        {"hardware right", OF_ORIENTATION_90_RIGHT, true, false, true, kMirrorY},
        {"fbo default", OF_ORIENTATION_DEFAULT, true, true, false, identity},
        {"fbo right", OF_ORIENTATION_90_RIGHT, true, true, false, identity},
        {"fbo 180 unflipped", OF_ORIENTATION_180, false, true, false, kMirrorY},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        window.hardwareOrientation = row.hardware;
        ofMatrixStack s(&window);
        if (row.fbo) {
            s.setOffscreenSurface(320, 240);
        } else {
            s.setRenderSurface(window);
        }
        s.setOrientation(row.orientation, row.vFlip);
        EXPECT_TRUE(matrixNear(s.getOrientationMatrix(), row.expected, 1e-6f));
        // Multiplying by the stored inverse has to give the identity, which catches an inverse
        // that was not updated along with the matrix.
        EXPECT_TRUE(matrixNear(s.getOrientationMatrix() * s.getOrientationMatrixInverse(), identity, 1e-6f));
        EXPECT_EQ(s.getHandedness(), row.vFlip ? OF_LEFT_HANDED : OF_RIGHT_HANDED);
        // The same rule that decides the mirror, as a comparison: flipped window and unflipped
        // target give true, the other two pairs give false.
        EXPECT_EQ(s.customMatrixNeedsFlip(), row.vFlip != row.fbo);
        // No projection has been loaded, so what remains in the oriented projection is the
        // orientation matrix alone.
        EXPECT_EQ(s.getProjectionMatrix(), s.getOrientationMatrix());
    }
}

TEST_F(ofMatrixStackTest, OneStackFollowsEverySurfaceAndOrientationChange) {
    // The same stack taken through each set-up in turn, each twice, must hold what a new stack
    // set up that way holds.
    struct Row {
        const char* name;
        ofOrientation orientation;
        bool vFlip;
        bool fbo;
        bool hardware;
    };
    // The order matters: neighbouring rows change the surface, the rotation, the flip or the
    // hardware flag, and some set-ups come back later, so a value kept from an earlier row would
    // show up as a difference.
    const Row rows[] = {
        {"window default", OF_ORIENTATION_DEFAULT, true, false, false},
        {"window right", OF_ORIENTATION_90_RIGHT, true, false, false},
        {"hardware right", OF_ORIENTATION_90_RIGHT, true, false, true},
        {"fbo right", OF_ORIENTATION_90_RIGHT, true, true, false},
        {"window right again", OF_ORIENTATION_90_RIGHT, true, false, false},
        {"window right unflipped", OF_ORIENTATION_90_RIGHT, false, false, false},
        {"window default again", OF_ORIENTATION_DEFAULT, true, false, false},
        {"fbo default", OF_ORIENTATION_DEFAULT, true, true, false},
    };
    ofMatrix4x4 projection;
    projection.makePerspectiveMatrix(60, 4.f / 3.f, 10, 1000);
    const ofMatrix4x4 modelView = ofMatrix4x4::newTranslationMatrix(5, 6, 7);
    const auto setUp = [&](ofMatrixStack& s, const Row& row) {
        if (row.fbo) {
            s.setOffscreenSurface(320, 240);
        } else {
            s.setRenderSurface(window);
        }
        s.setOrientation(row.orientation, row.vFlip);
        s.matrixMode(OF_MATRIX_PROJECTION);
        s.loadMatrix(projection.getPtr());
        s.matrixMode(OF_MATRIX_MODELVIEW);
        s.loadMatrix(modelView.getPtr());
    };
    ofMatrixStack walked(&window);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set before either stack is configured, so that both see the same window when they
        // compute their orientation.
        window.hardwareOrientation = row.hardware;
        ofMatrixStack fresh(&window);
        setUp(fresh, row);
        // The second pass sets values the stack already holds. If unchanged input is skipped as a
        // shortcut, the derived matrices still have to be right afterwards. Both stacks do the
        // same arithmetic, so exact equality is expected.
        for (int pass = 0; pass < 2; ++pass) {
            setUp(walked, row);
            EXPECT_EQ(walked.getOrientationMatrix(), fresh.getOrientationMatrix());
            EXPECT_EQ(walked.getOrientationMatrixInverse(), fresh.getOrientationMatrixInverse());
            EXPECT_EQ(walked.getProjectionMatrix(), fresh.getProjectionMatrix());
            EXPECT_EQ(walked.getModelViewProjectionMatrix(), fresh.getModelViewProjectionMatrix());
        }
    }
}

TEST_F(ofMatrixStackTest, ReloadingTheHeldMatrixStillCatchesUpOnChangesMadeInAnUnknownMode) {
    stack.setRenderSurface(window);
    ofMatrix4x4 projection;
    projection.makeOrthoMatrix(0, 1024, 0, 768, -1, 1);
    const ofMatrix4x4 unknownScale = ofMatrix4x4::newScaleMatrix(2, 3, 4);
    struct Row {
        const char* name;
        ofMatrixMode changed; // the matrix the unknown mode acts on
        std::function<void(ofMatrixStack&)> catchUp;
    };
    // Loads the matrix that the mode holds already.
    const auto reloadHeld = [](ofMatrixMode mode) {
        return [mode](ofMatrixStack& s) {
            s.matrixMode(mode);
            // A copy, because the getters return references into the stack and loadMatrix() would
            // otherwise read from the matrix it is about to write.
            const ofMatrix4x4 held =
                mode == OF_MATRIX_PROJECTION ? s.getProjectionMatrixNoOrientation() : s.getModelViewMatrix();
            s.loadMatrix(held.getPtr());
        };
    };
    const Row rows[] = {
        {"projection, then the same projection loaded", OF_MATRIX_PROJECTION,
         reloadHeld(OF_MATRIX_PROJECTION)},
        {"projection, then the same orientation set", OF_MATRIX_PROJECTION,
         [](ofMatrixStack& s) { s.setOrientation(OF_ORIENTATION_DEFAULT, true); }},
        {"model-view, then the same model-view loaded", OF_MATRIX_MODELVIEW, reloadHeld(OF_MATRIX_MODELVIEW)},
        {"model-view, then the same view matrix loaded", OF_MATRIX_MODELVIEW,
         [](ofMatrixStack& s) {
             const ofMatrix4x4 held = s.getModelViewMatrix();
             s.loadViewMatrix(held);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ofMatrixStack s(&window);
        s.setRenderSurface(window);
        s.matrixMode(OF_MATRIX_PROJECTION);
        s.loadMatrix(projection.getPtr());
        s.matrixMode(row.changed);
        // An unknown mode leaves the previously selected matrix as the target, so the scale below
        // lands in row.changed while the mode no longer says which matrix that is. The derived
        // matrices may then lag, and the catch-up step has to bring them level although it loads a
        // value that is already held.
        s.matrixMode(static_cast<ofMatrixMode>(7));
        s.multMatrix(unknownScale.getPtr());
        row.catchUp(s);
        EXPECT_EQ(s.getProjectionMatrix(), s.getProjectionMatrixNoOrientation() * kMirrorY);
        EXPECT_EQ(s.getModelViewProjectionMatrix(), s.getModelViewMatrix() * s.getProjectionMatrix());
        // Guards the two checks above: without the scale the result would be exactly projection *
        // kMirrorY, so this fails if the change made in the unknown mode was lost.
        EXPECT_NE(s.getModelViewProjectionMatrix(), projection * kMirrorY);
    }
}

TEST_F(ofMatrixStackTest, EveryMatrixChangeMovesTheChangeCount) {
    const ofMatrix4x4 other = ofMatrix4x4::newTranslationMatrix(1, 2, 3);
    struct Row {
        const char* name;
        std::function<void(ofMatrixStack&)> change;
    };
    // Only a difference in the count is checked, not by how much it moves. Several rows end with
    // the matrices they started with, such as the identity loaded over an identity or a push
    // followed by a pop, and still have to move it. A user of the count may therefore refresh once
    // too often, but must not miss a change.
    const Row rows[] = {
        {"translate", [](ofMatrixStack& s) { s.translate(1, 0, 0); }},
        {"scale", [](ofMatrixStack& s) { s.scale(2, 2, 2); }},
        {"rotate", [](ofMatrixStack& s) { s.rotate(30, 0, 0, 1); }},
        {"identity", [](ofMatrixStack& s) { s.loadIdentityMatrix(); }},
        {"another matrix", [&](ofMatrixStack& s) { s.loadMatrix(other.getPtr()); }},
        {"product", [&](ofMatrixStack& s) { s.multMatrix(other.getPtr()); }},
        {"projection",
         [&](ofMatrixStack& s) {
             s.matrixMode(OF_MATRIX_PROJECTION);
             s.loadMatrix(other.getPtr());
         }},
        {"unknown mode",
         [&](ofMatrixStack& s) {
             s.matrixMode(static_cast<ofMatrixMode>(7));
             s.scale(2, 2, 2);
         }},
        {"view matrix", [&](ofMatrixStack& s) { s.loadViewMatrix(other); }},
        {"view product", [&](ofMatrixStack& s) { s.multViewMatrix(other); }},
        {"pop",
         [](ofMatrixStack& s) {
             s.pushMatrix();
             s.scale(2, 2, 2);
             s.popMatrix();
         }},
        {"pop view",
         [](ofMatrixStack& s) {
             s.pushView();
             s.popView();
         }},
        {"orientation", [](ofMatrixStack& s) { s.setOrientation(OF_ORIENTATION_180, true); }},
        {"off-screen target", [&](ofMatrixStack& s) { s.setOffscreenSurface(320, 240); }},
        {"copy", [&](ofMatrixStack& s) { s = ofMatrixStack(&window); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ofMatrixStack s(&window);
        s.setRenderSurface(window);
        // Leaves the model-view matrix at the identity before the count is taken, so each row
        // starts from the same known state.
        s.loadViewMatrix(ofMatrix4x4());
        const std::uint64_t before = s.getMatrixChanges();
        row.change(s);
        EXPECT_NE(s.getMatrixChanges(), before);
    }
    // What changes no matrix leaves the count.
    stack.setRenderSurface(window);
    const ofMatrix4x4 held = stack.getModelViewMatrix();
    const std::uint64_t before = stack.getMatrixChanges();
    // Loading an equal matrix through loadMatrix() does not count, in contrast to
    // loadIdentityMatrix() above. Selecting the same surface, switching modes and setting a
    // viewport alter no matrix either.
    stack.loadMatrix(held.getPtr());
    stack.setRenderSurface(window);
    stack.matrixMode(OF_MATRIX_PROJECTION);
    stack.matrixMode(OF_MATRIX_MODELVIEW);
    stack.viewport(0, 0, -1, -1, true);
    EXPECT_EQ(stack.getMatrixChanges(), before);
}

TEST_F(ofMatrixStackTest, RenderSurfaceSizeFollowsTheTargetThenTheWindow) {
    // A stack without a window has no size to report until a target is set, so the getters give 0
    // instead of reading through the null pointer.
    ofMatrixStack none(nullptr);
    EXPECT_EQ(none.getRenderSurfaceWidth(), 0);
    EXPECT_EQ(none.getRenderSurfaceHeight(), 0);
    EXPECT_TRUE(none.getFullSurfaceViewport().isZero());

    // The full-surface viewport uses the oriented size, the surface size the raw window size.
    window.swapped = true;
    stack.setRenderSurface(window);
    EXPECT_EQ(stack.getRenderSurfaceWidth(), 1024);
    // With the sides swapped the viewport is 768 x 1024, while the width just above is still the
    // raw 1024.
    EXPECT_EQ(stack.getFullSurfaceViewport(), ofRectangle(0, 0, 768, 1024));

    // The integer getters cut the fraction off, giving 100 and 50, while the viewport keeps 100.7
    // x 50.2. A caller mixing the two can be off by part of a pixel.
    stack.setOffscreenSurface(100.7f, 50.2f);
    EXPECT_EQ(stack.getRenderSurfaceWidth(), 100);
    EXPECT_EQ(stack.getRenderSurfaceHeight(), 50);
    EXPECT_EQ(stack.getFullSurfaceViewport(), ofRectangle(0, 0, 100.7f, 50.2f));
    // No mirror on a target while flipped; back on the window, the mirror returns.
    EXPECT_TRUE(stack.getOrientationMatrix().isIdentity());
    stack.setRenderSurface(window);
    EXPECT_EQ(stack.getOrientationMatrix(), kMirrorY);
}

TEST_F(ofMatrixStackTest, DerivedMatricesFollowTheCurrentMatrix) {
    stack.setRenderSurface(window);
    ofMatrixStack& s = stack;
    ofMatrix4x4 projection;
    projection.makeOrthoMatrix(0, 1024, 0, 768, -1, 1);
    s.matrixMode(OF_MATRIX_PROJECTION);
    s.loadMatrix(projection.getPtr());
    EXPECT_EQ(s.getProjectionMatrixNoOrientation(), projection);
    // The orientation is multiplied on the right. With row vectors it therefore acts last, after
    // the projection, and the unoriented projection stays available separately.
    EXPECT_EQ(s.getProjectionMatrix(), projection * kMirrorY);
    EXPECT_EQ(s.getModelViewProjectionMatrix(), projection * kMirrorY);

    s.matrixMode(OF_MATRIX_MODELVIEW);
    s.translate(5, 6, 0);
    EXPECT_EQ(s.getModelViewMatrix(), ofMatrix4x4::newTranslationMatrix(5, 6, 0));
    // Model-view comes first in the product and the projection used is the oriented one, so the
    // mirror is already included.
    EXPECT_EQ(s.getModelViewProjectionMatrix(), s.getModelViewMatrix() * s.getProjectionMatrix());

    // Texture changes recompute nothing.
    const ofMatrix4x4 mvp = s.getModelViewProjectionMatrix();
    s.matrixMode(OF_MATRIX_TEXTURE);
    s.scale(2, 2, 2);
    EXPECT_EQ(s.getTextureMatrix(), ofMatrix4x4::newScaleMatrix(2, 2, 2));
    EXPECT_EQ(s.getModelViewProjectionMatrix(), mvp);
    EXPECT_EQ(s.getModelViewMatrix(), ofMatrix4x4::newTranslationMatrix(5, 6, 0));
}

TEST_F(ofMatrixStackTest, TranslateScaleRotateAndMultPreMultiply) {
    const ofMatrix4x4 start(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);

    stack.loadMatrix(start.getPtr());
    stack.translate(5, 0, 0);
    ofMatrix4x4 expected = start;
    // Pre-multiplying by a translation adds 5 times the first row to the last one: (13, 14, 15,
    // 16) + 5 * (1, 2, 3, 4) = (18, 24, 30, 36). The fourth column is included, which a shortcut
    // for affine matrices would miss, as start does not end its rows in 0, 0, 0, 1.
    expected._mat[3] += start._mat[0] * 5.f;
    EXPECT_EQ(stack.getModelViewMatrix(), expected);
    EXPECT_TRUE(
        matrixNear(stack.getModelViewMatrix(), ofMatrix4x4::newTranslationMatrix(5, 0, 0) * start, 0));

    stack.loadMatrix(start.getPtr());
    stack.scale(2, 3, 4);
    // On the left a scale multiplies whole rows: the first row (1, 2, 3, 4) becomes (2, 4, 6, 8)
    // and the second is tripled.
    EXPECT_EQ(stack.getModelViewMatrix(), ofMatrix4x4::newScaleMatrix(2, 3, 4) * start);

    stack.loadMatrix(start.getPtr());
    stack.rotate(90, 0, 0, 1);
    EXPECT_TRUE(
        matrixNear(stack.getModelViewMatrix(), ofMatrix4x4::newRotationMatrix(90, 0, 0, 1) * start, 1e-5f));

    // A translation followed by a scale, so its last row holds (2, 4, 6) and not (1, 2, 3).
    // Swapping the factors, here or in multMatrix(), would change the result.
    const ofMatrix4x4 m = ofMatrix4x4::newTranslationMatrix(1, 2, 3) * ofMatrix4x4::newScaleMatrix(2, 2, 2);
    stack.loadMatrix(start.getPtr());
    stack.multMatrix(m.getPtr());
    EXPECT_EQ(stack.getModelViewMatrix(), m * start);

    stack.loadIdentityMatrix();
    EXPECT_TRUE(stack.getModelViewMatrix().isIdentity());
}

TEST_F(ofMatrixStackTest, NoOpTransformsLeaveTheMatrixUntouched) {
    const float inf = std::numeric_limits<float>::infinity();
    // Zero times infinity is NaN, and NaN never equals itself. A zero translation that still went
    // through the arithmetic would spoil this matrix and fail the comparison.
    const ofMatrix4x4 withInfinities(inf, 0, 0, 0, 0, -inf, 0, 0, 0, 0, inf, 0, 1, 2, 3, 1);
    stack.loadMatrix(withInfinities.getPtr());
    stack.translate(0, 0, 0);
    EXPECT_EQ(stack.getModelViewMatrix(), withInfinities);

    const ofMatrix4x4 start(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    stack.loadMatrix(start.getPtr());
    stack.rotate(0, 0, 0, 1);
    EXPECT_EQ(stack.getModelViewMatrix(), start);
    // An axis of length zero has no direction and cannot be normalised, so the rotation has to be
    // skipped despite its 90 degrees.
    stack.rotate(90, 0, 0, 0);
    EXPECT_EQ(stack.getModelViewMatrix(), start);
}

TEST_F(ofMatrixStackTest, PushAndPopRestoreTheModesMatrix) {
    stack.translate(1, 2, 3);
    stack.pushMatrix();
    stack.scale(5, 5, 5);
    stack.popMatrix();
    EXPECT_EQ(stack.getModelViewMatrix(), ofMatrix4x4::newTranslationMatrix(1, 2, 3));
    // The pop has to refresh the derived product too, otherwise it would still hold the scale by
    // 5.
    EXPECT_EQ(stack.getModelViewProjectionMatrix(), ofMatrix4x4::newTranslationMatrix(1, 2, 3));

    // Each mode has its own stack.
    stack.matrixMode(OF_MATRIX_PROJECTION);
    stack.pushMatrix();
    stack.scale(2, 2, 2);
    stack.matrixMode(OF_MATRIX_MODELVIEW);
    ofTestLogCapture log;
    // The push above went to the projection's stack, so the model-view stack is empty and this pop
    // warns. Back in projection mode the saved matrix is still there and comes off without a
    // second warning.
    stack.popMatrix();
    EXPECT_EQ(log.lines(), std::vector<std::string>{kPopWarning});
    stack.matrixMode(OF_MATRIX_PROJECTION);
    stack.popMatrix();
    EXPECT_TRUE(stack.getProjectionMatrixNoOrientation().isIdentity());
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(ofMatrixStackTest, PopOnEmptyStackWarnsAndKeepsMatrix) {
    stack.setRenderSurface(window);
    stack.translate(4, 0, 0);
    stack.matrixMode(OF_MATRIX_TEXTURE);
    stack.scale(3, 3, 3);
    const ofMatrix4x4 mvp = stack.getModelViewProjectionMatrix();

    ofTestLogCapture log;
    // The pop fails in texture mode. It has to keep the scale by 3 rather than reset the matrix,
    // and leave the model-view-projection alone.
    stack.popMatrix();
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, OF_LOG_WARNING);
    EXPECT_EQ(log.lines()[0], kPopWarning);
    EXPECT_EQ(stack.getTextureMatrix(), ofMatrix4x4::newScaleMatrix(3, 3, 3));
    EXPECT_EQ(stack.getModelViewProjectionMatrix(), mvp);
}

TEST_F(ofMatrixStackTest, UnknownModeKeepsTheSelectedMatrix) {
    stack.matrixMode(OF_MATRIX_PROJECTION);
    stack.matrixMode(static_cast<ofMatrixMode>(7));
    EXPECT_EQ(stack.getCurrentMatrixMode(), 7);
    stack.scale(2, 2, 2);
    EXPECT_EQ(stack.getProjectionMatrixNoOrientation(), ofMatrix4x4::newScaleMatrix(2, 2, 2));

    ofTestLogCapture log;
    // No stack belongs to mode 7, so nothing is saved and the pop that follows finds nothing. The
    // silent clearStacks() afterwards confirms that the push did not end up on another stack.
    stack.pushMatrix(); // ignored
    stack.popMatrix();
    EXPECT_EQ(log.lines(), std::vector<std::string>{kPopWarning});
    stack.clearStacks();
    EXPECT_EQ(log.size(), 1u);

    // After pushView's mode juggling an unknown mode acts on the model-view matrix.
    stack.pushView();
    EXPECT_EQ(stack.getCurrentMatrixMode(), 7);
    // pushView() switches modes to save the projection and model-view matrices and then restores
    // the number 7, which selects nothing by itself. The target is left at model-view, so the
    // scale goes there and the projection keeps its factor 2.
    stack.scale(3, 3, 3);
    EXPECT_EQ(stack.getModelViewMatrix(), ofMatrix4x4::newScaleMatrix(3, 3, 3));
    EXPECT_EQ(stack.getProjectionMatrixNoOrientation(), ofMatrix4x4::newScaleMatrix(2, 2, 2));
}

TEST_F(ofMatrixStackTest, ViewMatrixLoadsIntoTheModelViewAndRestoresTheMode) {
    stack.setRenderSurface(window);
    // Another mode is selected on purpose: loading a view must reach the model-view matrix, leave
    // the projection alone and put this mode back.
    stack.matrixMode(OF_MATRIX_PROJECTION);
    ofMatrix4x4 view;
    view.makeLookAtViewMatrix(ofVec3f(0, 0, 10), ofVec3f(0, 0, 0), ofVec3f(0, 1, 0));
    stack.loadViewMatrix(view);
    EXPECT_EQ(stack.getCurrentMatrixMode(), OF_MATRIX_PROJECTION);
    EXPECT_EQ(stack.getViewMatrix(), view);
    EXPECT_EQ(stack.getModelViewMatrix(), view);
    EXPECT_EQ(stack.getModelViewProjectionMatrix(), view * stack.getProjectionMatrix());
    EXPECT_TRUE(stack.getProjectionMatrixNoOrientation().isIdentity());

    const ofMatrix4x4 extra = ofMatrix4x4::newRotationMatrix(30, 0, 1, 0);
    stack.multViewMatrix(extra);
    // The new factor goes on the left of both the view and the model-view matrix, so the two stay
    // equal as long as no model transform comes between.
    EXPECT_EQ(stack.getViewMatrix(), extra * view);
    EXPECT_EQ(stack.getModelViewMatrix(), extra * view);
    EXPECT_EQ(stack.getCurrentMatrixMode(), OF_MATRIX_PROJECTION);

    // The stack's own view matrix as the factor: both products use its value from before the call.
    const ofMatrix4x4 before = stack.getViewMatrix();
    // The argument refers to the member being changed. If the view were updated first and the
    // argument read again for the second product, the model-view matrix would come out as before *
    // before * before.
    stack.multViewMatrix(stack.getViewMatrix());
    EXPECT_EQ(stack.getViewMatrix(), before * before);
    EXPECT_EQ(stack.getModelViewMatrix(), before * before);
}

TEST_F(ofMatrixStackTest, PushViewAndPopViewRestoreTheWholeView) {
    stack.setRenderSurface(window);
    stack.viewport(0, 0, -1, -1, true);
    stack.matrixMode(OF_MATRIX_PROJECTION);
    stack.translate(1, 0, 0);
    // Texture mode is selected before the view is saved, so the test can tell whether pushView()
    // and popView() give back a mode that is neither of the two they work on.
    stack.matrixMode(OF_MATRIX_TEXTURE);
    const ofMatrix4x4 view = ofMatrix4x4::newTranslationMatrix(0, 0, -3);
    stack.loadViewMatrix(view);

    const ofMatrix4x4 projection = stack.getProjectionMatrix();
    const ofMatrix4x4 mvp = stack.getModelViewProjectionMatrix();
    stack.pushView();
    EXPECT_EQ(stack.getCurrentMatrixMode(), OF_MATRIX_TEXTURE);

    // Everything that popView() should restore is now changed: orientation, flip, viewport, view,
    // model-view and projection. A part left out of the save would keep its new value and fail
    // below.
    stack.setOrientation(OF_ORIENTATION_90_LEFT, false);
    stack.viewport(5, 5, 10, 10, false);
    stack.loadViewMatrix(ofMatrix4x4());
    stack.matrixMode(OF_MATRIX_PROJECTION);
    stack.scale(9, 9, 9);
    stack.matrixMode(OF_MATRIX_TEXTURE);

    ofTestLogCapture log;
    stack.popView();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(stack.getCurrentMatrixMode(), OF_MATRIX_TEXTURE);
    EXPECT_EQ(stack.getOrientation(), OF_ORIENTATION_DEFAULT);
    EXPECT_TRUE(stack.isVFlipped());
    EXPECT_EQ(stack.getNativeViewport(), ofRectangle(0, 0, 1024, 768));
    EXPECT_EQ(stack.getViewMatrix(), view);
    EXPECT_EQ(stack.getModelViewMatrix(), view);
    EXPECT_EQ(stack.getProjectionMatrix(), projection);
    EXPECT_EQ(stack.getModelViewProjectionMatrix(), mvp);

    // Nothing left: the two matrix pops warn, the rest is skipped silently.
    stack.popView();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{kPopWarning, kPopWarning}));
    EXPECT_EQ(stack.getNativeViewport(), ofRectangle(0, 0, 1024, 768));
}

TEST_F(ofMatrixStackTest, ClearStacksWarnsOncePerNonEmptyStackInOrder) {
    stack.setRenderSurface(window);
    // Two pushes without a pop, so the report should give the number 2 in a single line rather
    // than one warning for each saved matrix.
    stack.pushMatrix();
    stack.pushMatrix();
    stack.translate(3, 0, 0);
    const ofMatrix4x4 modelView = stack.getModelViewMatrix();

    ofTestLogCapture log;
    stack.clearStacks();
    // The count is its own item; nothing separates the items by default.
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"[warning] ofMatrixStack: clearStacks(): found 2extra modelview "
                                       "matrices on the stack, did you forget to pop somewhere?"});
    // Clearing throws the saved matrices away without restoring them; the translation by 3 made
    // after the pushes stays current.
    EXPECT_EQ(stack.getModelViewMatrix(), modelView);
    log.clear();
    stack.popMatrix();
    EXPECT_EQ(log.lines(), std::vector<std::string>{kPopWarning});

    stack.setOrientation(OF_ORIENTATION_180, true);
    stack.viewport(1, 2, 3, 4, false);
    // One pushView() saves five things: a model-view matrix, a projection, a viewport, an
    // orientation and a view matrix. Together with the three texture pushes below this gives the
    // six warnings, the matrix stacks first and the view's own stacks after them.
    stack.pushView();
    stack.matrixMode(OF_MATRIX_TEXTURE);
    stack.pushMatrix();
    stack.pushMatrix();
    stack.pushMatrix();
    log.clear();
    stack.clearStacks();
    const std::string prefix = "[warning] ofMatrixStack: clearStacks(): found ";
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  prefix + "1extra modelview matrices on the stack, did you forget to pop somewhere?",
                  prefix + "1extra projection matrices on the stack, did you forget to pop somewhere?",
                  prefix + "3extra texture matrices on the stack, did you forget to pop somewhere?",
                  prefix + "1extra viewports on the stack, did you forget to popView() somewhere?",
                  prefix + "1extra orientations on the stack, did you forget to popView() somewhere?",
                  prefix + "1extra view matrices on the stack, did you forget to popView() somewhere?",
              }));
    // The current orientation and viewport survive the clearing, as the matrices do. A second call
    // then finds nothing left and stays silent.
    EXPECT_EQ(stack.getOrientation(), OF_ORIENTATION_180);
    EXPECT_EQ(stack.getNativeViewport(), ofRectangle(1, 2, 3, 4));

    log.clear();
    stack.clearStacks();
    EXPECT_TRUE(log.empty());
}

TEST_F(ofMatrixStackTest, NullMatrixPointerIsRejectedWithAWarning) {
    stack.translate(1, 1, 1);
    ofTestLogCapture log;
    // Each null pointer costs one warning and leaves the matrix as it was, so the translation by
    // (1, 1, 1) must still be there afterwards.
    stack.loadMatrix(nullptr);
    stack.multMatrix(nullptr);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(stack.getModelViewMatrix(), ofMatrix4x4::newTranslationMatrix(1, 1, 1));
}

TEST_F(ofMatrixStackTest, CopyActsOnItsOwnMatrices) {
    // Projection is selected before copying so that the copies start with a current matrix other
    // than the default. If a copy's current matrix still referred to the original, its scale or
    // translation would change stack instead of the copy.
    stack.matrixMode(OF_MATRIX_PROJECTION);
    stack.translate(1, 0, 0);
    ofMatrixStack copy(stack);
    ofMatrixStack assigned(nullptr);
    // Assignment replaces a stack that was built without a window and was in another mode, so the
    // selected mode has to come across together with the matrices.
    assigned = stack;
    copy.scale(2, 2, 2);
    assigned.translate(0, 5, 0);
    EXPECT_EQ(stack.getProjectionMatrixNoOrientation(), ofMatrix4x4::newTranslationMatrix(1, 0, 0));
    EXPECT_EQ(copy.getProjectionMatrixNoOrientation(),
              ofMatrix4x4::newScaleMatrix(2, 2, 2) * ofMatrix4x4::newTranslationMatrix(1, 0, 0));
    // Both translations add up in the assigned stack, (1, 0, 0) and (0, 5, 0) giving (1, 5, 0),
    // while the original keeps only the first.
    EXPECT_EQ(assigned.getProjectionMatrixNoOrientation(), ofMatrix4x4::newTranslationMatrix(1, 5, 0));
    EXPECT_EQ(assigned.getCurrentMatrixMode(), OF_MATRIX_PROJECTION);
}
