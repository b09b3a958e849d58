/*
 * Builds and draws a lit 3D scene. setup places the camera, gets the knot from a file or makes it
 * with makeKnot, and sets the material and lights; draw then renders floor, primitives and knot
 * between camera.begin and camera.end. position supplies the places for both, so the layout is
 * changed there.
 */
#include "ofApp.h"

#include <cmath>
#include <fstream>

const ofColor ofApp::background(20, 22, 30);

namespace {

const float pi = 3.14159265f;

ofVec3f knotPoint(float t) {
    // The (2, 3) torus knot.
    const float r = std::cos(3 * t) + 2;
    return {r * std::cos(2 * t) * 0.4f, std::sin(3 * t) * 0.4f, r * std::sin(2 * t) * 0.4f};
}

} // namespace

ofMesh ofApp::makeKnot() {
    ofMesh mesh(OF_PRIMITIVE_TRIANGLES);
    const int rings = 240, sides = 16;
    const float radius = 0.22f;
    // Both loops run one step past the count, so the seam has its own vertices with texture
    // coordinate 1 as well as those with 0: 241 * 17 = 4097 vertices.
    for (int i = 0; i <= rings; ++i) {
        const float t = 2 * pi * float(i) / rings;
        const ofVec3f p = knotPoint(t);
        // The direction of the curve comes from the difference of two points close on either side
        // of t.
        const ofVec3f tangent = (knotPoint(t + 0.001f) - knotPoint(t - 0.001f)).getNormalized();
        // The frame is worked out from t alone, not carried from ring to ring, so the last ring
        // lines up with the first without a twist. It needs a tangent that is not parallel to p,
        // or the cross product would vanish.
        ofVec3f side = tangent.getCrossed(p).getNormalized();
        const ofVec3f up = side.getCrossed(tangent).getNormalized();
        for (int j = 0; j <= sides; ++j) {
            const float a = 2 * pi * float(j) / sides;
            // side and up are perpendicular unit vectors, so n has length 1 and serves as both the
            // offset direction and the normal.
            const ofVec3f n = side * std::cos(a) + up * std::sin(a);
            mesh.addVertex(p + n * radius);
            mesh.addNormal(n);
            mesh.addTexCoord({float(i) / rings, float(j) / sides});
        }
    }
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < sides; ++j) {
            // A ring holds sides + 1 vertices, so b is the same corner one ring on: i = 1, j = 2
            // gives a = 19 and b = 36.
            const ofIndexType a = ofIndexType(i * (sides + 1) + j), b = a + sides + 1;
            mesh.addTriangle(a, b, a + 1);
            mesh.addTriangle(a + 1, b, b + 1);
        }
    }
    return mesh;
}

void ofApp::placeCamera(ofOrbitCamera& cam) {
    cam.setTarget({0, 40, 0});
    cam.setDistance(680);
    cam.orbitBy(-60, 90);
    cam.reset();
}

ofVec3f ofApp::position(int i) {
    // Index 5 is the knot in the middle; 0 to 4 stand 72 degrees apart on a circle of radius 220
    // around it.
    if (i == 5) return {0, 80, 0};
    const float a = 2 * pi * float(i) / 5;
    return {220 * std::cos(a), 50, 220 * std::sin(a)};
}

void ofApp::setup() {
    ofBackground(background);
    placeCamera(camera);
    // The file outlives the run, so a change to makeKnot shows only after the old knot.ply is
    // deleted.
    const std::string file = ofFilePath::join(ofFilePath::getCurrentExeDir(), "knot.ply");
    // Quiet when the file is not there yet: then it is made.
    if (!std::ifstream(file) || !knot.load(file)) {
        ofModel made;
        made.addMesh(makeKnot());
        made.save(file);
        knot.load(file);
    }
    knot.setScale(60);
    knot.setPosition(position(5));
    knotMaterial.setDiffuseColor(ofFloatColor(0.95f, 0.7f, 0.2f, 1));
    knotMaterial.setAmbientColor(ofFloatColor(0.3f, 0.2f, 0.05f, 1));
    knotMaterial.setSpecularColor(ofFloatColor(1, 1, 1, 1));
    knotMaterial.setShininess(48);
    warm.setPosition(300, 400, 300);
    warm.setDiffuseColor(ofFloatColor(1, 0.85f, 0.7f, 1));
    cool.setDirectional();
    cool.setOrientation(ofVec3f(-60, -140, 0));
    cool.setDiffuseColor(ofFloatColor(0.25f, 0.35f, 0.6f, 1));
    // Black specular leaves the highlights to the warm light.
    cool.setSpecularColor(ofFloatColor(0, 0, 0, 1));
}

void ofApp::draw() {
    ofEnableDepthTest();
    camera.begin();
    warm.enable();
    cool.enable();
    ofSetColor(90, 95, 110);
    ofPushMatrix();
    // The plane is turned to lie flat as the floor; the push and pop keep that turn from the
    // primitives.
    ofRotateX(-90);
    ofDrawPlane(0, 0, 0, 700, 700);
    ofPopMatrix();
    const ofColor colors[5] = {
        {220, 80, 70}, {80, 170, 230}, {120, 210, 120}, {200, 120, 220}, {240, 240, 240}};
    for (int i = 0; i < 5; ++i) {
        ofSetColor(colors[i]);
        const ofVec3f p = position(i);
        switch (i) {
        case 0:
            ofDrawBox(p, 90);
            break;
        case 1:
            ofDrawSphere(p, 50);
            break;
        case 2:
            ofDrawIcoSphere(p, 50);
            break;
        case 3:
            ofDrawCylinder(p, 40, 100);
            break;
        default:
            ofDrawCone(p, 50, 100);
            break;
        }
    }
    knotMaterial.begin();
    // The model's own materials are switched off so that knotMaterial applies.
    knot.setUseMaterials(false);
    knot.draw();
    knotMaterial.end();
    ofDisableLighting();
    camera.end();
    ofDisableDepthTest();
}
