/*
 * Stands in for a real renderer by turning each overridden call into one line of text in a shared
 * list, in call order. Actions only add their line; queries add theirs and then return a preset
 * answer. The two sides are not connected, so a setter never changes what the matching getter
 * returns. All text goes through one formatting helper, with a second one in front of it that
 * shortens matrices.
 */
#pragma once

// A renderer without GL that records, as text, every call the drawing front
// end can make: "drawCircle(1, 2, 3, 4)". Queries record their call too and
// answer the values in `answers`, which a test may change. Calls it does not
// override go to ofRendererCollection (an empty list) unrecorded.

#include <sstream>
#include <string>
#include <vector>

#include "ofColor.h"
#include "ofGraphicsBaseTypes.h"
#include "ofMatrix4x4.h"
#include "ofRectangle.h"
#include "ofRendererCollection.h"

class ofRecordingRenderer : public ofRendererCollection {
public:
    // The preset results of the queries. They are independent of each other and of the recorded
    // setters: after setFillMode, getFillMode still returns fill until the test assigns another
    // value.
    struct Answers {
        // Shared by all four matrix getters. Passed back into loadMatrix it is recorded as
        // "loadMatrix(1, 2, 3)", so a test can see that a matrix made the round trip.
        ofMatrix4x4 matrix = ofMatrix4x4::newTranslationMatrix(1, 2, 3);
        ofRectangle viewport{1, 2, 3, 4};
        // Held apart from viewport, although the defaults agree with its width and height. A test
        // that changes the rectangle must change these too if it wants matching answers.
        int viewportWidth = 3;
        int viewportHeight = 4;
        bool vFlipped = false;
        ofHandednessType handedness = OF_RIGHT_HANDED;
        ofStyle style;
        ofFillFlag fill = OF_OUTLINE;
        ofRectMode rectMode = OF_RECTMODE_CENTER;
        ofColor background{1, 2, 3, 4};
        bool backgroundAuto = false;
    };

    // Mutable because the drawing functions and many of the queries are const, yet still have to
    // add their line.
    mutable std::vector<std::string> calls;
    Answers answers;

    // Matrices
    void pushMatrix() override { record("pushMatrix"); }
    void popMatrix() override { record("popMatrix"); }
    void translate(float x, float y, float z) override { record("translate", x, y, z); }
    // Where overloads would otherwise give the same text, the parameter type is part of the name.
    // This one gives "translate(ofVec3f)(1, 2, 3)", the float version "translate(1, 2, 3)", so a
    // test can tell which was called.
    void translate(const ofVec3f& p) override { record("translate(ofVec3f)", p.x, p.y, p.z); }
    void scale(float x, float y, float z) override { record("scale", x, y, z); }
    // Shares its name with the single-angle overload; the number of values separates them, as in
    // "rotate(90, 0, 0, 1)" and "rotate(90)".
    void rotate(float d, float x, float y, float z) override { record("rotate", d, x, y, z); }
    void rotateX(float d) override { record("rotateX", d); }
    void rotateY(float d) override { record("rotateY", d); }
    void rotateZ(float d) override { record("rotateZ", d); }
    void rotate(float d) override { record("rotate", d); }
    // Enum arguments are cast to int here and below, so the expected text holds the enumerator's
    // number, not its name.
    void matrixMode(ofMatrixMode mode) override { record("matrixMode", int(mode)); }
    void loadIdentityMatrix() override { record("loadIdentityMatrix"); }
    void loadMatrix(const ofMatrix4x4& m) override { recordMatrix("loadMatrix", m.getPtr()); }
    // A null pointer is accepted and gives "loadMatrix(float*)(null)".
    void loadMatrix(const float* m) override { recordMatrix("loadMatrix(float*)", m); }
    void multMatrix(const ofMatrix4x4& m) override { recordMatrix("multMatrix", m.getPtr()); }
    void multMatrix(const float* m) override { recordMatrix("multMatrix(float*)", m); }
    void loadViewMatrix(const ofMatrix4x4& m) override { recordMatrix("loadViewMatrix", m.getPtr()); }
    void multViewMatrix(const ofMatrix4x4& m) override { recordMatrix("multViewMatrix", m.getPtr()); }
    ofMatrix4x4 getCurrentMatrix(ofMatrixMode mode) const override {
        record("getCurrentMatrix", int(mode));
        return answers.matrix;
    }
    ofMatrix4x4 getCurrentOrientationMatrix() const override {
        record("getCurrentOrientationMatrix");
        return answers.matrix;
    }
    ofMatrix4x4 getCurrentViewMatrix() const override {
        record("getCurrentViewMatrix");
        return answers.matrix;
    }
    ofMatrix4x4 getCurrentNormalMatrix() const override {
        record("getCurrentNormalMatrix");
        return answers.matrix;
    }

    // Views
    void pushView() override { record("pushView"); }
    void popView() override { record("popView"); }
    void viewport(ofRectangle r) override { record("viewport(ofRectangle)", r.x, r.y, r.width, r.height); }
    // Flags appear as words, for example "viewport(0, 0, 640, 480, true)".
    void viewport(float x, float y, float w, float h, bool vflip) override {
        record("viewport", x, y, w, h, vflip);
    }
    void setupScreen() override { record("setupScreen"); }
    void setupScreenPerspective(float w, float h, float fov, float nearDist, float farDist) override {
        record("setupScreenPerspective", w, h, fov, nearDist, farDist);
    }
    void setupScreenOrtho(float w, float h, float nearDist, float farDist) override {
        record("setupScreenOrtho", w, h, nearDist, farDist);
    }
    ofRectangle getCurrentViewport() const override {
        record("getCurrentViewport");
        return answers.viewport;
    }
    ofRectangle getNativeViewport() const override {
        record("getNativeViewport");
        return answers.viewport;
    }
    int getViewportWidth() const override {
        record("getViewportWidth");
        return answers.viewportWidth;
    }
    int getViewportHeight() const override {
        record("getViewportHeight");
        return answers.viewportHeight;
    }
    bool isVFlipped() const override {
        record("isVFlipped");
        return answers.vFlipped;
    }
    void setCoordHandedness(ofHandednessType h) override { record("setCoordHandedness", int(h)); }
    ofHandednessType getCoordHandedness() const override {
        record("getCoordHandedness");
        return answers.handedness;
    }

    // Style
    void pushStyle() override { record("pushStyle"); }
    void popStyle() override { record("popStyle"); }
    ofStyle getStyle() const override {
        record("getStyle");
        return answers.style;
    }
    // Only these four fields reach the text. Two styles that differ elsewhere, such as in the
    // rectangle mode, leave identical lines.
    void setStyle(const ofStyle& s) override {
        record("setStyle", s.color, s.lineWidth, s.circleResolution, int(s.blendMode));
    }
    void setFillMode(ofFillFlag fill) override { record("setFillMode", int(fill)); }
    ofFillFlag getFillMode() override {
        record("getFillMode");
        return answers.fill;
    }
    void setLineWidth(float w) override { record("setLineWidth", w); }
    void setCircleResolution(int res) override { record("setCircleResolution", res); }
    void setCurveResolution(int res) override { record("setCurveResolution", res); }
    void setPolyMode(ofPolyWindingMode mode) override { record("setPolyMode", int(mode)); }
    void setRectMode(ofRectMode mode) override { record("setRectMode", int(mode)); }
    ofRectMode getRectMode() override {
        record("getRectMode");
        return answers.rectMode;
    }
    void setBitmapTextMode(ofDrawBitmapMode mode) override { record("setBitmapTextMode", int(mode)); }
    void setBlendMode(ofBlendMode mode) override { record("setBlendMode", int(mode)); }
    void setLineSmoothing(bool smooth) override { record("setLineSmoothing", smooth); }
    void enableAntiAliasing() override { record("enableAntiAliasing"); }
    void disableAntiAliasing() override { record("disableAntiAliasing"); }
    void setDepthTest(bool on) override { record("setDepthTest", on); }

    // Colour and background
    void setColor(int r, int g, int b) override { record("setColor", r, g, b); }
    void setColor(int r, int g, int b, int a) override { record("setColor", r, g, b, a); }
    // The colour is written by its own stream operator, so the text between the brackets follows
    // that format and not the separator used by record.
    void setColor(const ofColor& c) override { record("setColor(ofColor)", c); }
    void setColor(const ofColor& c, int a) override { record("setColor(ofColor)", c, a); }
    void setColor(int gray) override { record("setColor", gray); }
    // Written in decimal, since record sets no number base: setHexColor(0xFF0000) gives
    // "setHexColor(16711680)".
    void setHexColor(int hex) override { record("setHexColor", hex); }
    void background(const ofColor& c) override { record("background(ofColor)", c); }
    void background(float brightness) override { record("background(float)", brightness); }
    // The label keeps this overload apart from the others. A call with 0x00FF00 and 255 is
    // recorded as "background(hex)(65280, 255)".
    void background(int hex, float a) override { record("background(hex)", hex, a); }
    void background(int r, int g, int b, int a) override { record("background", r, g, b, a); }
    void setBackgroundColor(const ofColor& c) override { record("setBackgroundColor", c); }
    ofColor getBackgroundColor() override {
        record("getBackgroundColor");
        return answers.background;
    }
    void setBackgroundAuto(bool on) override { record("setBackgroundAuto", on); }
    bool getBackgroundAuto() override {
        record("getBackgroundAuto");
        return answers.backgroundAuto;
    }
    void clear() override { record("clear"); }
    void clear(float r, float g, float b, float a) override { record("clear", r, g, b, a); }
    void clear(float brightness, float a) override { record("clear(brightness)", brightness, a); }
    void clearAlpha() override { record("clearAlpha"); }

    // Shapes
    void drawLine(float x1, float y1, float z1, float x2, float y2, float z2) const override {
        record("drawLine", x1, y1, z1, x2, y2, z2);
    }
    void drawRectangle(float x, float y, float z, float w, float h) const override {
        record("drawRectangle", x, y, z, w, h);
    }
    void drawTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                      float z3) const override {
        record("drawTriangle", x1, y1, z1, x2, y2, z2, x3, y3, z3);
    }
    void drawCircle(float x, float y, float z, float radius) const override {
        record("drawCircle", x, y, z, radius);
    }
    void drawEllipse(float x, float y, float z, float w, float h) const override {
        record("drawEllipse", x, y, z, w, h);
    }

private:
    // Builds "name(a, b)" with a fold over the arguments. Floats use the stream's default of six
    // significant digits: 0.5f prints as 0.5, 2.0f as 2, and 1234567.0f as 1.23457e+06, so values
    // that differ only beyond that look the same.
    template <typename... Args> void record(const char* name, const Args&... args) const {
        std::ostringstream text;
        text << std::boolalpha << name << "(";
        // Empty for the first argument and set to ", " after it, so nothing precedes the first
        // value and a call without arguments ends as "clear()".
        const char* separator = "";
        ((text << separator << args, separator = ", "), ...);
        (void)separator; // unread when there are no arguments
        text << ")";
        calls.push_back(text.str());
    }
    // A matrix is named by its translation row, which the tests make distinct.
    void recordMatrix(const char* name, const float* m) const {
        if (!m) {
            record(name, "null");
            return;
        }
        record(name, m[12], m[13], m[14]);
    }
};
