#pragma once

#include "ofBaseSoundStream.h"
#include "ofEvents.h"

// Every application derives from this and overrides the plain callbacks it
// needs. The main loop binds the event-argument overloads, which convert
// their argument and call the plain ones; overriding one of those replaces
// the adapter, mouse tracking included.
class ofBaseApp : public ofBaseSoundInput, public ofBaseSoundOutput {
public:
    ofBaseApp() = default;
    ~ofBaseApp() override = default;

    virtual void setup() {}
    virtual void update() {}
    virtual void draw() {}
    virtual void exit() {}

    virtual void windowResized(int w, int h);

    virtual void keyPressed(int key);
    virtual void keyReleased(int key);

    // Window pixels.
    virtual void mouseMoved(int x, int y);
    virtual void mouseDragged(int x, int y, int button);
    virtual void mousePressed(int x, int y, int button);
    virtual void mouseReleased(int x, int y, int button);
    virtual void mouseScrolled(int x, int y, float scrollX, float scrollY);
    virtual void mouseEntered(int x, int y);
    virtual void mouseExited(int x, int y);

    virtual void dragEvent(ofDragInfo dragInfo);
    virtual void gotMessage(ofMessage msg);

    virtual void setup(ofEventArgs& args);
    virtual void update(ofEventArgs& args);
    virtual void draw(ofEventArgs& args);
    virtual void exit(ofEventArgs& args);

    virtual void windowResized(ofResizeEventArgs& resize);

    virtual void keyPressed(ofKeyEventArgs& key);
    virtual void keyReleased(ofKeyEventArgs& key);

    virtual void mouseMoved(ofMouseEventArgs& mouse);
    virtual void mouseDragged(ofMouseEventArgs& mouse);
    virtual void mousePressed(ofMouseEventArgs& mouse);
    virtual void mouseReleased(ofMouseEventArgs& mouse);
    virtual void mouseScrolled(ofMouseEventArgs& mouse);
    virtual void mouseEntered(ofMouseEventArgs& mouse);
    virtual void mouseExited(ofMouseEventArgs& mouse);

    virtual void dragged(ofDragInfo& drag);
    virtual void messageReceived(ofMessage& message);

    virtual void touchDown(int x, int y, int id);
    virtual void touchMoved(int x, int y, int id);
    virtual void touchUp(int x, int y, int id);
    virtual void touchDoubleTap(int x, int y, int id);
    virtual void touchCancelled(int x, int y, int id);

    virtual void touchDown(ofTouchEventArgs& touch);
    virtual void touchMoved(ofTouchEventArgs& touch);
    virtual void touchUp(ofTouchEventArgs& touch);
    virtual void touchDoubleTap(ofTouchEventArgs& touch);
    virtual void touchCancelled(ofTouchEventArgs& touch);

    // Last pointer position seen by the moved, dragged, pressed and released
    // adapters, in window pixels.
    int mouseX = 0;
    int mouseY = 0;
};
