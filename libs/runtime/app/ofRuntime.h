#pragma once

// Everything a sketch uses, in one include:
//
//     #include "ofRuntime.h"
//
//     class ofApp : public ofBaseApp {
//     public:
//         void draw() override {
//             ofSetColor(255, 127, 0);
//             ofDrawCircle(ofGetMouseX(), ofGetMouseY(), 40);
//         }
//     };
//
//     int main() {
//         ofSetupOpenGL(1024, 768, OF_WINDOW);
//         ofRunApp(new ofApp());
//         return ofGetMainExitCode();
//     }
//
// The GLFW window is left out: a sketch reaches it through the window
// interface, and its header would bring in the GL and GLFW headers, whose
// order matters. No header here includes GL: a sketch that calls GL itself
// includes <GL/glew.h> first.

// Runner, main loop, application and windows
#include "ofAppBaseWindow.h"
#include "ofAppRunner.h"
#include "ofBaseApp.h"
#include "ofLive.h"
#include "ofMainLoop.h"
#include "ofWindowSettings.h"

// Events and input
#include "ofEvent.h"
#include "ofEvents.h"

// Parameters
#include "ofParameter.h"
#include "ofParameterGroup.h"
#include "ofParameterJson.h"

// The panel
#include "ofGui.h"
// OSC, serial devices and HTTP
#include "ofOscMessage.h"
#include "ofOscReceiver.h"
#include "ofOscSender.h"
#include "ofSerial.h"
#include "ofURLFileLoader.h"

// Drawing
#include "ofBaseTypes.h"
#include "ofColor.h"
#include "ofGraphics.h"
#include "ofGraphicsBaseTypes.h"
#include "ofGraphicsConstants.h"
#include "ofGraphicsShapes.h"
#include "ofMesh.h"
#include "ofVboMesh.h"
#include "ofPath.h"
#include "ofPolyline.h"
#include "ofStroke.h"
#include "ofRectangle.h"

// Pictures: pixels, image files, textures and images
#include "ofImage.h"
#include "ofImageFiles.h"
#include "ofPixelFilters.h"
#include "ofPixels.h"
#include "ofTexture.h"

// The two back ends (ofGetCurrentRenderer()->getType() tells them apart),
// shaders and off-screen canvases
#include "ofFbo.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGLRenderer.h"
#include "ofGLUtils.h"
#include "ofShader.h"

// 3D: nodes, cameras, primitives, lights, materials and models
#include "of3dGraphics.h"
#include "of3dGraphicsFunctions.h"
#include "of3dPrimitive.h"
#include "ofCamera.h"
#include "ofLight.h"
#include "ofMaterial.h"
#include "ofModel.h"
#include "ofNode.h"
#include "ofOrbitCamera.h"
#include "ofPrimitiveMeshes.h"

// Saving frames, image sequences and movies of the window
#include "ofScreenCapture.h"
#include "ofVectorCapture.h"

// Vector files and print-size images
#include "ofCairoRenderer.h"

// Sound
#include "ofSoundBuffer.h"
#include "ofSoundMixer.h"
#include "ofSoundPlayer.h"
#include "ofSoundStream.h"

// Video: movies played and written, cameras
#include "ofVideoGrabber.h"
#include "ofVideoPlayer.h"
#include "ofVideoWriter.h"

// Text
#include "ofBitmapFontMetrics.h"
#include "ofTextOutline.h"
#include "ofTrueTypeFont.h"

// Math
#include "ofMath.h"
#include "ofNoise.h"
#include "ofMatrix4x4.h"
#include "ofQuaternion.h"
#include "ofVec2f.h"
#include "ofVec3f.h"
#include "ofVec4f.h"

// Logging, time, files, text, XML and threads
#include "ofFileUtils.h"
#include "ofFpsCounter.h"
#include "ofLog.h"
#include "ofStringUtils.h"
#include "ofThread.h"
#include "ofTimer.h"
#include "ofUtils.h"
#include "ofXml.h"
