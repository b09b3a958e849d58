// The input example: the pointer, held buttons and held keys as the window reports them,
// driven through XTest.
#include <gtest/gtest.h>

#include "exampleFixture.h"
#include "ofApp.h"

namespace {

const ofColor background(25, 25, 35);
const ofColor white(255, 255, 255);
const ofColor grey(160, 160, 160);
const ofColor buttonLit(255, 90, 90);
const ofColor letterLit(90, 220, 120);
const ofColor anyLit(240, 200, 60);
const ofColor arrowLit(90, 160, 255);

// Middle of a cell: filled in its colour while on, the background while off.
struct Cell {
    // Used only to label failures; the point below is the pixel sampled in the window.
    const char* name;
    int x, y;
    ofColor lit;
};

Cell button(int b) {
    return {"button", int(ofApp::buttonsX + ofApp::buttonStep * b + ofApp::buttonSize / 2),
            int(ofApp::buttonsY + ofApp::buttonSize / 2), buttonLit};
}

// Columns count from 'a', so 'a' is 0 and 'z' is 25; only lowercase letters land on a cell.
Cell letter(char c) {
    return {"letter", int(ofApp::lettersX + ofApp::letterStep * (c - 'a') + ofApp::letterSize / 2),
            int(ofApp::lettersY + ofApp::letterSize / 2), letterLit};
}

const Cell anyKey = {"any key", int(ofApp::anyKeyX + ofApp::anyKeyWidth / 2),
                     int(ofApp::anyKeyY + ofApp::anyKeyHeight / 2), anyLit};
// The two arrows are sampled at mirrored points, one arrow size plus 4 pixels to either side of
// arrowsX.
const Cell leftArrow = {"left arrow", int(ofApp::arrowsX - ofApp::arrowSize - 4), int(ofApp::arrowsY),
                        arrowLit};
const Cell rightArrow = {"right arrow", int(ofApp::arrowsX + ofApp::arrowSize + 4), int(ofApp::arrowsY),
                         arrowLit};

// This and off() are not opposites: a pixel of some third colour is neither, so a cell drawn
// wrongly satisfies no expectation.
bool on(const e2e::Image& img, const Cell& c) {
    return example::sameColor(img, c.x, c.y, c.lit);
}
bool off(const e2e::Image& img, const Cell& c) {
    return example::sameColor(img, c.x, c.y, background);
}

class InputExampleTest : public example::ExampleTest {
protected:
    // Waits for a frame where exactly `lit` of `cells` are on and the rest off.
    void expectLit(const std::vector<Cell>& cells, const std::vector<bool>& lit) {
        // All cells are judged in one frame, pairing cells[i] with lit[i], so both lists need the
        // same length and order.
        const auto matches = [&](const e2e::Image& img) {
            for (size_t i = 0; i < cells.size(); ++i)
                if (lit[i] ? !on(img, cells[i]) : !off(img, cells[i])) return false;
            return true;
        };
        const e2e::Image img = grabWhen(matches);
        // Comparing the cells again on the returned image reports a mismatch with the cell's name
        // and index, which the wait cannot do.
        for (size_t i = 0; i < cells.size(); ++i) {
            const ofColor want = lit[i] ? cells[i].lit : background;
            EXPECT_TRUE(example::colorAt(img, cells[i].x, cells[i].y, want)) << cells[i].name << " " << i;
        }
    }
};

TEST_P(InputExampleTest, DrawsThePointerWhereItIsAndADotWhereItWas) {
    start(EXAMPLE_PATH, 100, 300);
    // One jump: the window sees one move, from (100, 300) to (320, 240).
    grabWhen([](const e2e::Image& img) { return example::sameColor(img, 100, 300, white); });
    // The wait above has to come first: the old position must have been drawn before the pointer
    // leaves it, or there would be no previous place to mark.
    x.movePointer(window, 320, 240);
    const e2e::Image img = grabWhen([](const e2e::Image& i) {
        return example::sameColor(i, 320, 240, white) && example::sameColor(i, 100, 300, grey);
    });
    EXPECT_TRUE(example::colorAt(img, 320, 240, white));
    // Three pixels inside and three outside the radius bracket the disc's size while keeping off
    // its edge.
    EXPECT_TRUE(example::colorAt(img, 320 + int(ofApp::pointerRadius) - 3, 240, white));
    EXPECT_TRUE(example::colorAt(img, 320 + int(ofApp::pointerRadius) + 3, 240, background));
    EXPECT_TRUE(example::colorAt(img, 100, 300, grey));
    // Ten pixels from the old centre lies beyond the grey dot left there.
    EXPECT_TRUE(example::colorAt(img, 110, 300, background)) << "the old disc is gone";
    endWithEscape();
}

TEST_P(InputExampleTest, ButtonsLightWhileHeld) {
    start(EXAMPLE_PATH, 320, 240);
    const std::vector<Cell> cells = {button(0), button(1), button(2)};
    // Starting from all dark shows that later light comes from the events sent here.
    expectLit(cells, {false, false, false});
    // X buttons 1, 2 and 3: left, middle and right, the runtime's 0, 1 and 2.
    x.button(1, true);
    expectLit(cells, {true, false, false});
    // Button 3 lights the third cell and leaves the middle one dark, which would catch a mix-up
    // between the X order and the cell order.
    x.button(3, true);
    expectLit(cells, {true, false, true});
    // Releasing one button must not clear the other, so the state is kept per button.
    x.button(1, false);
    expectLit(cells, {false, false, true});
    x.button(3, false);
    expectLit(cells, {false, false, false});
    endWithEscape();
}

TEST_P(InputExampleTest, KeysLightWhileHeldAndAnyKeyWhileOneIs) {
    start(EXAMPLE_PATH, 320, 240);
    // The expectations below follow this order, with the any-key cell fourth.
    const std::vector<Cell> cells = {letter('a'), letter('b'), letter('z'), anyKey, leftArrow, rightArrow};
    expectLit(cells, {false, false, false, false, false, false});
    x.key("a", true);
    expectLit(cells, {true, false, false, true, false, false});
    x.key("z", true);
    x.key("Left", true);
    // Both presses are sent before this check, so only the state after the two of them is tested.
    expectLit(cells, {true, false, true, true, true, false});
    x.key("a", false);
    x.key("z", false);
    // The any-key cell outlasts two releases because Left is still down; it goes dark only with
    // the last held key.
    expectLit(cells, {false, false, false, true, true, false});
    x.key("Left", false);
    expectLit(cells, {false, false, false, false, false, false});
    endWithEscape();
}

} // namespace

OF_EXAMPLE_BACK_ENDS(InputExampleTest);
