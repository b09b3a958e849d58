/*
 * Draws a fading trail by keeping the canvas from frame to frame. draw first lays translucent
 * black over what earlier frames left, then adds a white disc, and only then puts the canvas on
 * screen through the colouring shader. The shader's result is not written back, so the canvas
 * stays grey and its red channel alone can stand for the brightness.
 */
#include "ofApp.h"

#include "ofGLUtils.h"

#include <cmath>

namespace {

// The same mapping in both GLSL dialects: 1.20 for the fixed back end, 3.30 for the programmable one.
const char* const fixedVertex = R"(#version 120
void main() {
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
)";
const char* const fixedFragment = R"(#version 120
uniform sampler2D tex0;
void main() {
    float v = texture2D(tex0, gl_TexCoord[0].xy).r;
    gl_FragColor = vec4(v, v * v, v * v * v, 1.0);
}
)";
const char* const programmableVertex = R"(#version 330 core
uniform mat4 modelViewProjectionMatrix;
in vec4 position;
in vec2 texcoord;
out vec2 uv;
void main() {
    uv = texcoord;
    gl_Position = modelViewProjectionMatrix * position;
}
)";
const char* const programmableFragment = R"(#version 330 core
uniform sampler2D tex0;
in vec2 uv;
out vec4 fragColor;
void main() {
    float v = texture(tex0, uv).r;
    fragColor = vec4(v, v * v, v * v * v, 1.0);
}
)";

} // namespace

ofColor ofApp::heat(float v) {
    // Rounded to whole bytes: v = 0.5 gives 128, 64, 32.
    return ofColor(std::round(255 * v), std::round(255 * v * v), std::round(255 * v * v * v));
}

void ofApp::setup() {
    ofBackground(0);
    canvas.allocate(width, height);
    const bool programmable = ofGetGLRenderer()->getGLVersionMajor() >= 3;
    heatShader.loadFromStrings(programmable ? programmableVertex : fixedVertex,
                               programmable ? programmableFragment : fixedFragment, "", "heat");
}

void ofApp::draw() {
    canvas.begin();
    // With alpha blending each pass keeps 1 - 12 / 255, about 95 % of the brightness, so some 14
    // frames halve it.
    ofSetColor(0, 0, 0, fade);
    ofDrawRectangle(0, 0, width, height);
    ofSetColor(255);
    ofDrawCircle(static_cast<float>(ofGetMouseX()), static_cast<float>(ofGetMouseY()), discRadius);
    canvas.end();

    ofSetColor(255);
    heatShader.begin();
    canvas.draw(0, 0);
    heatShader.end();
}
