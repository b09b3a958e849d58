#pragma once

// A panel of widgets over Dear ImGui, drawn through the runtime's renderer, so it looks
// the same on both back ends.
//
// One ofGui per window: setup() makes the window's ImGui context and feeds it the window's
// pointer, buttons, wheel, keys and typed text through the window's events; the panel sets
// the pointer's shape. Between begin() and end() any ImGui call may be made (include
// <imgui.h>); end() draws what they made as textured vertex runs, clipped by the renderer's
// scissor. Sizes follow the window's pixels: widgets and text are scaled by its content
// scale.
//
//     ofGui gui;
//     void setup() { gui.setup(); gui.loadPreset("preset.json", params); }
//     void draw()  { ...; gui.drawParameters(params); }
//     void mousePressed(int x, int y, int) { if (gui.wantsMouse()) return; ... }

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ofEvent.h"
#include "ofEvents.h"
#include "ofParameterGroup.h"
#include "ofRectangle.h"
#include "ofTexture.h"

class ofAppBaseWindow;
class ofBaseRenderer;
struct ImGuiContext;
struct ImDrawData;

class ofGui {
public:
    ofGui();
    ~ofGui();
    ofGui(const ofGui&) = delete;
    ofGui& operator=(const ofGui&) = delete;

    // The current window's panel (a window's setup event is the place). Set up again, it
    // starts afresh on the window given.
    void setup();
    void setup(const std::shared_ptr<ofAppBaseWindow>& window);
    bool isSetup() const { return context != nullptr; }
    // Lets go of the context and the window's events; the destructor does it too.
    void exit();

    // A frame of ImGui calls. begin() reads the input that arrived since the last frame;
    // end() draws into the window's renderer in window pixels, whatever the matrices.
    void begin();
    void end();
    bool isInFrame() const { return inFrame; }

    // A panel (an ImGui window named after the group) with one widget per parameter: a
    // slider within its range (a drag field when it has none), a checkbox, a colour editor,
    // a text field, a button, and a tree node per nested group. A change sets the parameter,
    // which tells its listeners. Outside begin()/end() it makes a frame of its own.
    void drawParameters(ofParameterGroup& group);

    // Whether the last frame's panel wants the pointer or the keyboard: the sketch should
    // then ignore that input.
    bool wantsMouse() const;
    bool wantsKeyboard() const;

    // Presets of a group as JSON files (ofSavePreset, ofLoadPreset).
    bool savePreset(const std::string& path, const ofParameterGroup& group);
    bool loadPreset(const std::string& path, ofParameterGroup& group);

    // Where the last frame's panel put the parameter's widget, in window pixels; an empty
    // rectangle when it drew none (a collapsed tree, another frame's parameter).
    ofRectangle getWidgetRect(const ofAbstractParameter& parameter) const;

    ImGuiContext* getContext() const { return context; }
    // The content scale the widgets were last built for.
    float getScale() const { return scale; }

private:
    // Input as it arrived, applied in begin(): a press and release within one frame reach
    // ImGui in two frames, or the click would be lost.
    struct Input {
        enum Kind : std::uint8_t { Move, Button, Wheel, Key, Character, Leave } kind;
        bool down;
        int code; // button, key index or code point
        float x, y;
    };
    static constexpr std::size_t inputCapacity = 256;

    void queue(const Input& input);
    void applyInput();
    void rebuildForScale(float newScale);
    void render(ImDrawData* data);
    void drawGroup(ofParameterGroup& group);
    void drawParameter(ofAbstractParameter& parameter);
    void drawValue(ofAbstractParameter& parameter);
    void recordWidget(const ofAbstractParameter& parameter);
    void updateCursor();

    std::weak_ptr<ofAppBaseWindow> window;
    ImGuiContext* context = nullptr;
    bool inFrame = false;
    bool reportedNotSetup = false;
    float scale = 0.f;
    float lastTime = -1.f;
    int cursor = -2;
    ofTexture fontTexture;
    std::array<Input, inputCapacity> inputs{};
    std::size_t inputCount = 0;
    std::vector<ofEventListener> listeners;

    // Reused every frame: nothing is allocated once they are large enough.
    std::vector<ofVec3f> positions;
    std::vector<ofFloatColor> colors;
    std::vector<ofVec2f> texCoords;
    std::vector<std::uint32_t> indices;
    std::string text;
    std::vector<std::pair<const void*, ofRectangle>> widgetRects;
};
