/*
 * Puts ofParameter values on screen as ImGui widgets inside an ofAppBaseWindow. The window's mouse
 * and key events are only queued as they arrive; begin() feeds the queue to ImGui and opens a
 * frame, and end() closes it, draws the triangles through the window's renderer and updates the
 * mouse cursor. setup() has to come first, and begin() and end() must pair up, though
 * drawParameters() opens and closes a frame of its own when none is open. A parameter is walked
 * recursively through its groups, and an edit in a widget is written straight back to it. Font and
 * style are rebuilt whenever the window's content scale changes.
 */
#include "ofGui.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "ofAppBaseWindow.h"
#include "ofBaseTypes.h"
#include "ofLog.h"
#include "ofParameterJson.h"
#include "ofUtils.h"

namespace {
const char* const moduleName = "ofGui";

// GL enum values, as ofTexture takes them.
constexpr int glRGBA8 = 0x8058;
constexpr int glRGBA = 0x1908;
constexpr int glUnsignedByte = 0x1401;

// The keys ImGui asks for, as indices into its KeysDown[].
enum KeyIndex : int {
    // Stands for a key the panel has no use for; the key listeners test for it and queue nothing.
    keyNone = 0,
    keyTab,
    keyLeft,
    keyRight,
    keyUp,
    keyDown,
    keyPageUp,
    keyPageDown,
    keyHome,
    keyEnd,
    keyInsert,
    keyDelete,
    keyBackspace,
    keySpace,
    keyEnter,
    keyEscape,
    keyA,
    keyC,
    keyV,
    keyX,
    keyY,
    keyZ,
    keyCtrl,
    keyShift,
    keyAlt,
    // Has to stay last: applyInput() sizes its table of changed keys as keySuper + 1.
    keySuper,
};

// Maps a window key code to its slot in io.KeysDown. The letters are the ones ImGui's editing
// shortcuts use, such as select all, copy and paste; typed text does not pass through here but
// arrives as a codepoint.
int keyIndexOf(int key) {
    switch (key) {
    case OF_KEY_TAB:
        return keyTab;
    case OF_KEY_LEFT:
        return keyLeft;
    case OF_KEY_RIGHT:
        return keyRight;
    case OF_KEY_UP:
        return keyUp;
    case OF_KEY_DOWN:
        return keyDown;
    case OF_KEY_PAGE_UP:
        return keyPageUp;
    case OF_KEY_PAGE_DOWN:
        return keyPageDown;
    case OF_KEY_HOME:
        return keyHome;
    case OF_KEY_END:
        return keyEnd;
    case OF_KEY_INSERT:
        return keyInsert;
    case OF_KEY_DELETE:
        return keyDelete;
    case OF_KEY_BACKSPACE:
        return keyBackspace;
    case ' ':
        return keySpace;
    case OF_KEY_RETURN:
        return keyEnter;
    case OF_KEY_ESCAPE:
        return keyEscape;
    // Both cases share a slot, so a key pressed as 'a' and released as 'A', because shift went
    // down in between, still comes up.
    case 'a':
    case 'A':
        return keyA;
    case 'c':
    case 'C':
        return keyC;
    case 'v':
    case 'V':
        return keyV;
    case 'x':
    case 'X':
        return keyX;
    case 'y':
    case 'Y':
        return keyY;
    case 'z':
    case 'Z':
        return keyZ;
    case OF_KEY_CONTROL:
    // Left, right and unsided codes fall into one slot, since ImGui's modifier flags make no
    // difference between sides.
    case OF_KEY_LEFT_CONTROL:
    case OF_KEY_RIGHT_CONTROL:
        return keyCtrl;
    case OF_KEY_SHIFT:
    case OF_KEY_LEFT_SHIFT:
    case OF_KEY_RIGHT_SHIFT:
        return keyShift;
    case OF_KEY_ALT:
    case OF_KEY_LEFT_ALT:
    case OF_KEY_RIGHT_ALT:
        return keyAlt;
    case OF_KEY_SUPER:
    case OF_KEY_LEFT_SUPER:
    case OF_KEY_RIGHT_SUPER:
        return keySuper;
    default:
        return keyNone;
    }
}

// Cursor shapes without a case here, such as the diagonal resize ones, become the arrow.
// ImGuiMouseCursor_None does not get this far, because updateCursor() hides the cursor first.
ofMouseCursor cursorOf(ImGuiMouseCursor c) {
    switch (c) {
    case ImGuiMouseCursor_TextInput:
        return OF_MOUSE_CURSOR_TEXT;
    case ImGuiMouseCursor_ResizeAll:
        return OF_MOUSE_CURSOR_RESIZE_ALL;
    case ImGuiMouseCursor_ResizeNS:
        return OF_MOUSE_CURSOR_RESIZE_VERTICAL;
    case ImGuiMouseCursor_ResizeEW:
        return OF_MOUSE_CURSOR_RESIZE_HORIZONTAL;
    case ImGuiMouseCursor_Hand:
        return OF_MOUSE_CURSOR_HAND;
    case ImGuiMouseCursor_NotAllowed:
        return OF_MOUSE_CURSOR_NOT_ALLOWED;
    default:
        return OF_MOUSE_CURSOR_ARROW;
    }
}

// ImGui numbers the right button 1 and the middle one 2.
int imguiButton(int button) {
    // Other numbers pass through unchanged; applyInput() skips those io.MouseDown has no slot for.
    return button == OF_MOUSE_BUTTON_RIGHT ? 1 : (button == OF_MOUSE_BUTTON_MIDDLE ? 2 : button);
}

// A range a slider can span: both ends finite and apart.
bool sliderRange(float lo, float hi) {
    // The comparison lo < hi is also false for equal ends. A parameter limited only by the float
    // type's own extremes fails the FLT_MAX / 4 test, so drawValue() gives it a drag field instead
    // of a slider.
    return std::isfinite(lo) && std::isfinite(hi) && lo < hi && std::fabs(lo) < FLT_MAX / 4 &&
           std::fabs(hi) < FLT_MAX / 4;
}

// ImGui's integer sliders keep to half the type's range.
bool sliderRange(int lo, int hi) {
    // With a 32-bit int the ends may run from -1073741824 to 1073741823, so hi - lo still fits the
    // type.
    return lo < hi && lo >= std::numeric_limits<int>::min() / 2 && hi <= std::numeric_limits<int>::max() / 2;
}

// Makes `gui`'s context current while it lives, and the one before current again after.
class ContextScope {
public:
    // Used by the queries, which may be called while another ImGui context is in the middle of its
    // frame. begin() does not use it: the panel's context must stay current so the caller can add
    // widgets before end().
    explicit ContextScope(ImGuiContext* context) : previous(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous); }
    // A copy would put the previous context back a second time, at the wrong moment.
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    // May be null when no context was current; restoring null is then correct.
    ImGuiContext* previous;
};

} // namespace

ofGui::ofGui() = default;

ofGui::~ofGui() {
    exit();
}

// Returns the object to its state before setup(), and may be called repeatedly or without a setup.
void ofGui::exit() {
    // The listeners capture `this`, so they go first; after this no window event can reach
    // queue().
    listeners.clear();
    if (context) {
        // begin() and end() leave the panel's context current, so it has to be cleared here or
        // ImGui would go on pointing at a destroyed one.
        if (ImGui::GetCurrentContext() == context) {
            ImGui::SetCurrentContext(nullptr);
        }
        ImGui::DestroyContext(context);
        context = nullptr;
    }
    // The GL texture needs the window's context, which may be gone: its handle goes with it.
    fontTexture = ofTexture();
    window.reset();
    inFrame = false;
    inputCount = 0;
    // begin() never asks for a scale below 0.5, so 0 forces the next first frame to build the
    // style and font atlas.
    scale = 0.f;
    // Matches no ImGui cursor, where None is -1 and the arrow 0, so the first updateCursor() after
    // a setup applies its cursor instead of taking it for unchanged.
    cursor = -2;
}

// Attaches the panel to a window, dropping any earlier attachment. A null target is refused before
// exit() runs, so an earlier setup keeps working.
void ofGui::setup(const std::shared_ptr<ofAppBaseWindow>& target) {
    if (!target) {
        ofLogError(moduleName) << "setup(): no window, the panel stays off";
        return;
    }
    exit();
    window = target;
    // Lets begin() report again if this window later goes away.
    reportedNotSetup = false;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Layouts are not saved beside the sketch.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendPlatformName = "runtime";
    io.BackendRendererName = "runtime";
    // The vertex offset flag permits draw commands whose indices count from a later vertex;
    // render() honours it by shifting its array pointers.
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors | ImGuiBackendFlags_RendererHasVtxOffset;
    io.KeyMap[ImGuiKey_Tab] = keyTab;
    io.KeyMap[ImGuiKey_LeftArrow] = keyLeft;
    io.KeyMap[ImGuiKey_RightArrow] = keyRight;
    io.KeyMap[ImGuiKey_UpArrow] = keyUp;
    io.KeyMap[ImGuiKey_DownArrow] = keyDown;
    io.KeyMap[ImGuiKey_PageUp] = keyPageUp;
    io.KeyMap[ImGuiKey_PageDown] = keyPageDown;
    io.KeyMap[ImGuiKey_Home] = keyHome;
    io.KeyMap[ImGuiKey_End] = keyEnd;
    io.KeyMap[ImGuiKey_Insert] = keyInsert;
    io.KeyMap[ImGuiKey_Delete] = keyDelete;
    io.KeyMap[ImGuiKey_Backspace] = keyBackspace;
    io.KeyMap[ImGuiKey_Space] = keySpace;
    io.KeyMap[ImGuiKey_Enter] = keyEnter;
    io.KeyMap[ImGuiKey_Escape] = keyEscape;
    // Shares the slot of the main Enter key, so ImGui sees both as pressed together.
    io.KeyMap[ImGuiKey_KeyPadEnter] = keyEnter;
    io.KeyMap[ImGuiKey_A] = keyA;
    io.KeyMap[ImGuiKey_C] = keyC;
    io.KeyMap[ImGuiKey_V] = keyV;
    io.KeyMap[ImGuiKey_X] = keyX;
    io.KeyMap[ImGuiKey_Y] = keyY;
    io.KeyMap[ImGuiKey_Z] = keyZ;
    ImGui::SetCurrentContext(previous);

    // Before the sketch's own listeners, so the panel's state is current when they run.
    ofCoreEvents& events = target->events();
    const int priority = OF_EVENT_PRIORITY_APP - 1;
    auto pointer = [this](ofMouseEventArgs& a) { queue(Input{Input::Move, false, 0, a.x, a.y}); };
    listeners.push_back(events.mouseMoved.newListener(pointer, priority));
    listeners.push_back(events.mouseDragged.newListener(pointer, priority));
    listeners.push_back(events.mousePressed.newListener(
        [this](ofMouseEventArgs& a) {
            // The move goes ahead of the button so ImGui has the pointer at the click's position
            // when the button changes, even if no mouseMoved came before.
            queue(Input{Input::Move, false, 0, a.x, a.y});
            queue(Input{Input::Button, true, imguiButton(a.button), a.x, a.y});
        },
        priority));
    listeners.push_back(events.mouseReleased.newListener(
        [this](ofMouseEventArgs& a) {
            queue(Input{Input::Move, false, 0, a.x, a.y});
            queue(Input{Input::Button, false, imguiButton(a.button), a.x, a.y});
        },
        priority));
    listeners.push_back(events.mouseScrolled.newListener(
        [this](ofMouseEventArgs& a) {
            queue(Input{Input::Wheel, false, 0, a.scrollX, a.scrollY});
        },
        priority));
    listeners.push_back(events.mouseExited.newListener(
        [this](ofMouseEventArgs&) {
            queue(Input{Input::Leave, false, 0, 0.f, 0.f});
        },
        priority));
    listeners.push_back(events.keyPressed.newListener(
        [this](ofKeyEventArgs& a) {
            // One press can queue two inputs: space, for example, gives both a key change and the
            // character 32.
            const int index = keyIndexOf(a.key);
            if (index != keyNone) {
                queue(Input{Input::Key, true, index, 0.f, 0.f});
            }
            // Control codes and 127 (delete) are not text; the editing keys reach ImGui through
            // their slots instead.
            if (a.codepoint >= 32 && a.codepoint != 127) {
                queue(Input{Input::Character, true, static_cast<int>(a.codepoint), 0.f, 0.f});
            }
        },
        priority));
    listeners.push_back(events.keyReleased.newListener(
        [this](ofKeyEventArgs& a) {
            const int index = keyIndexOf(a.key);
            if (index != keyNone) {
                queue(Input{Input::Key, false, index, 0.f, 0.f});
            }
        },
        priority));
}

// Stores an event until the next begin(). Order is kept, since applyInput() depends on it to tell
// a press from the move that follows.
void ofGui::queue(const Input& input) {
    if (input.kind == Input::Move && inputCount > 0 && inputs[inputCount - 1].kind == Input::Move) {
        // Only where the pointer ended up counts between two other events.
        inputs[inputCount - 1] = input;
        // Replacing the last entry keeps a fast mouse from filling the queue: moves to 10, 20 and
        // 30 in a row leave one entry at 30.
        return;
    }
    if (inputCount == inputCapacity) {
        // A frame that never comes (a hidden window) must not grow this: the oldest go.
        std::move(inputs.begin() + 1, inputs.end(), inputs.begin());
        --inputCount;
    }
    inputs[inputCount++] = input;
}

// Feeds queued inputs to ImGui in order and stops at the first that has to wait, leaving it and
// all after it queued. A quick click is queued as move, down, move, up: the first frame takes the
// move and the down, and stops at the second move; the next frame takes that move and the up.
// ImGui samples button state once a frame, so taking all four together would lose the click.
void ofGui::applyInput() {
    ImGuiIO& io = ImGui::GetIO();
    // A button or key that changes twice in one frame waits for the next for its second change,
    // and so does the pointer's move after a button's change.
    std::uint32_t buttonsChanged = 0;
    std::array<bool, keySuper + 1> keysChanged{};
    std::size_t used = 0;
    // The first input can never be held back, because nothing has changed yet, so every call with
    // a filled queue makes progress.
    for (; used < inputCount; ++used) {
        const Input& in = inputs[used];
        if (in.kind == Input::Button) {
            const int b = in.code;
            if (b < 0 || b >= IM_ARRAYSIZE(io.MouseDown)) {
                // Still counts as used, so an unknown button is dropped and does not block the
                // queue.
                continue;
            }
            if (buttonsChanged & (1u << b)) {
                break;
            }
            // Only a real change is marked. A repeated press of something already down, as key
            // repeat sends, therefore does not hold up the inputs behind it.
            if (io.MouseDown[b] != in.down) {
                buttonsChanged |= 1u << b;
                io.MouseDown[b] = in.down;
            }
        } else if (in.kind == Input::Key) {
            if (keysChanged[in.code]) {
                break;
            }
            if (io.KeysDown[in.code] != in.down) {
                keysChanged[in.code] = true;
                io.KeysDown[in.code] = in.down;
            }
        } else if (in.kind == Input::Move) {
            if (buttonsChanged != 0) {
                // A press is seen where it happened, the move after it in the next frame.
                break;
            }
            io.MousePos = ImVec2(in.x, in.y);
        } else if (in.kind == Input::Leave) {
            // ImGui's own value for no mouse, which ends any hovering.
            io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        } else if (in.kind == Input::Wheel) {
            // Wheel steps add up, so several in one frame scroll by their sum.
            io.MouseWheelH += in.x;
            io.MouseWheel += in.y;
        } else if (in.kind == Input::Character) {
            io.AddInputCharacter(static_cast<unsigned int>(in.code));
        }
    }
    // Moves the inputs that wait to the front in their order, ready for the next frame.
    std::move(inputs.begin() + static_cast<std::ptrdiff_t>(used),
              inputs.begin() + static_cast<std::ptrdiff_t>(inputCount), inputs.begin());
    inputCount -= used;
    // Taken from the slots after the loop, so the modifiers match the keys applied this frame and
    // not those still queued.
    io.KeyCtrl = io.KeysDown[keyCtrl];
    io.KeyShift = io.KeysDown[keyShift];
    io.KeyAlt = io.KeysDown[keyAlt];
    io.KeySuper = io.KeysDown[keySuper];
}

// Rebuilds style and font atlas for a new scale. It must run outside an ImGui frame, since the
// atlas may not change during one, and it uploads a texture, so the window's GL context must be
// current. Style changes and fonts the sketch added are replaced.
void ofGui::rebuildForScale(float newScale) {
    scale = newScale;
    ImGuiStyle& style = ImGui::GetStyle();
    // ScaleAllSizes() multiplies the sizes in place, so it needs fresh defaults: going from scale
    // 2 to 3 without this would give 6 times the size.
    style = ImGuiStyle();
    ImGui::StyleColorsDark(&style);
    style.ScaleAllSizes(scale);

    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    ImFontConfig font;
    // The built-in font is drawn for 13 pixels; larger scales get it larger, not blurred.
    font.SizePixels = std::round(13.f * scale);
    io.Fonts->AddFontDefault(&font);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    if (fontTexture.allocate(width, height, glRGBA8) &&
        fontTexture.loadData(pixels, width, height, glRGBA, glUnsignedByte)) {
        // The texture name travels inside ImGui's pointer-sized ID, and render() casts it back. A
        // sketch that shows its own image through ImGui must pass its GL name the same way.
        io.Fonts->SetTexID(
            reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture.getTextureId())));
    }
    // Frees ImGui's copy of the pixels, so `pixels` is dead from here on; the glyph positions
    // stay.
    io.Fonts->ClearTexData();
}

// Opens a frame, or leaves inFrame false if it can't; drawParameters() checks that flag, as there
// is no return value.
void ofGui::begin() {
    auto target = window.lock();
    if (!context || !target) {
        // Logged once per setup, since a sketch calls this every frame.
        if (!reportedNotSetup) {
            ofLogError(moduleName)
                << "begin(): the panel is not set up (or its window is gone), call setup() first";
            reportedNotSetup = true;
        }
        return;
    }
    if (inFrame) {
        ofLogWarning(moduleName) << "begin(): already in a frame, end() was not called";
        return;
    }
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    const float contentScale = target->getContentScale();
    // A scale of 0.25 becomes 0.5 and 12 becomes 8; zero, negative or non-finite values count as
    // 1.
    const float wanted =
        std::isfinite(contentScale) && contentScale > 0.f ? std::clamp(contentScale, 0.5f, 8.f) : 1.f;
    if (wanted != scale) {
        rebuildForScale(wanted);
    }
    io.DisplaySize = ImVec2(static_cast<float>(std::max(1, target->getWidth())),
                            static_cast<float>(std::max(1, target->getHeight())));
    // The panel works directly in the window's pixels; density is handled by the larger font and
    // style, so scaling here as well would apply it twice.
    io.DisplayFramebufferScale = ImVec2(1.f, 1.f);
    const float now = ofGetElapsedTimef();
    // ImGui needs a step above zero. A negative lastTime means no frame has run yet, and the floor
    // covers two frames that read the same clock value.
    io.DeltaTime = lastTime < 0.f ? 1.f / 60.f : std::max(now - lastTime, 1e-4f);
    lastTime = now;
    // Has to come before NewFrame(), which works out hovering, clicks and capture from the io
    // state.
    applyInput();
    // The rectangles are kept from one begin() to the next, so getWidgetRect() can still be asked
    // after end().
    widgetRects.clear();
    ImGui::NewFrame();
    inFrame = true;
}

void ofGui::end() {
    if (!inFrame) {
        // Without a context this stays silent, since begin() reports that case.
        if (context) {
            ofLogWarning(moduleName) << "end(): not in a frame, begin() was not called";
        }
        return;
    }
    // Another panel or ImGui user may have made its own context current since begin().
    ImGui::SetCurrentContext(context);
    ImGui::Render();
    inFrame = false;
    render(ImGui::GetDrawData());
    updateCursor();
}

// Touches the window only when ImGui's wanted shape changes, so a cursor the sketch set itself
// stays while the panel asks for the same one.
void ofGui::updateCursor() {
    auto target = window.lock();
    if (!target || (ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_NoMouseCursorChange)) {
        return;
    }
    const ImGuiMouseCursor wanted = ImGui::GetMouseCursor();
    if (wanted == cursor) {
        return;
    }
    cursor = wanted;
    if (wanted == ImGuiMouseCursor_None || ImGui::GetIO().MouseDrawCursor) {
        target->hideCursor();
        return;
    }
    target->showCursor();
    target->setMouseCursor(cursorOf(wanted));
}

// Converts each draw list into the renderer's vertex arrays and draws its commands in order, which
// is back to front.
void ofGui::render(ImDrawData* data) {
    auto target = window.lock();
    if (!data || !target || data->CmdListsCount == 0) {
        return;
    }
    std::shared_ptr<ofBaseRenderer>& handle = target->renderer();
    if (!handle) {
        return;
    }
    ofBaseRenderer& r = *handle;
    // This view and the style below are popped at the end, so nothing between may return early.
    r.pushView();
    r.viewport();
    r.setupScreen();
    r.pushStyle();
    r.setBlendMode(OF_BLENDMODE_ALPHA);
    r.setDepthTest(false);
    r.setFillMode(OF_FILLED);
    const ImVec2 origin = data->DisplayPos;
    const ImVec2 fbScale = data->FramebufferScale;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const std::size_t vertexCount = static_cast<std::size_t>(list->VtxBuffer.Size);
        const std::size_t indexCount = static_cast<std::size_t>(list->IdxBuffer.Size);
        // The arrays only grow, so steady frames allocate nothing. They may be longer than the
        // current list, which is why vertexCount and not their size bounds the runs.
        if (positions.size() < vertexCount) {
            positions.resize(vertexCount);
            colors.resize(vertexCount);
            texCoords.resize(vertexCount);
        }
        if (indices.size() < indexCount) {
            indices.resize(indexCount);
        }
        const ImDrawVert* v = list->VtxBuffer.Data;
        for (std::size_t i = 0; i < vertexCount; ++i) {
            positions[i].set((v[i].pos.x - origin.x) * fbScale.x, (v[i].pos.y - origin.y) * fbScale.y, 0.f);
            // ImGui's channel order is a build setting, hence its shift constants. A channel byte
            // of 128 becomes about 0.502.
            const ImU32 c = v[i].col;
            constexpr float toUnit = 1.f / 255.f;
            colors[i].set(static_cast<float>((c >> IM_COL32_R_SHIFT) & 0xFF) * toUnit,
                          static_cast<float>((c >> IM_COL32_G_SHIFT) & 0xFF) * toUnit,
                          static_cast<float>((c >> IM_COL32_B_SHIFT) & 0xFF) * toUnit,
                          static_cast<float>((c >> IM_COL32_A_SHIFT) & 0xFF) * toUnit);
            texCoords[i].set(v[i].uv.x, v[i].uv.y);
        }
        std::copy(list->IdxBuffer.Data, list->IdxBuffer.Data + indexCount, indices.begin());

        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback) {
                // ResetRenderState is a marker value and not a function, so calling it would
                // crash.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) {
                    cmd.UserCallback(list, &cmd);
                }
                continue;
            }
            // ClipRect holds two corners, not a corner and a size: z and w are the right and
            // bottom edges.
            const float x0 = (cmd.ClipRect.x - origin.x) * fbScale.x;
            const float y0 = (cmd.ClipRect.y - origin.y) * fbScale.y;
            const float x1 = (cmd.ClipRect.z - origin.x) * fbScale.x;
            const float y1 = (cmd.ClipRect.w - origin.y) * fbScale.y;
            // Skips commands that are clipped away or empty, or whose offsets would point past the
            // copied arrays.
            if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0 || cmd.VtxOffset >= vertexCount ||
                cmd.IdxOffset + cmd.ElemCount > indexCount) {
                continue;
            }
            r.setScissor(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(std::ceil(x1 - x0)),
                         static_cast<int>(std::ceil(y1 - y0)));
            ofVertexRun run;
            run.mode = OF_PRIMITIVE_TRIANGLES;
            // Indices count from VtxOffset, so with an offset of 70000 an index of 5 means vertex
            // 70005. The count shrinks by the same offset.
            run.positions = positions.data() + cmd.VtxOffset;
            run.colors = colors.data() + cmd.VtxOffset;
            run.texCoords = texCoords.data() + cmd.VtxOffset;
            run.vertexCount = vertexCount - cmd.VtxOffset;
            run.indices = indices.data() + cmd.IdxOffset;
            run.indexCount = cmd.ElemCount;
            run.texture = static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID()));
            r.draw(run);
        }
    }
    // The last command's clip would otherwise cut off whatever the sketch draws next.
    r.disableScissor();
    r.popStyle();
    r.popView();
}

// ImGui sets this flag in NewFrame(), so the answer dates from the last begin() and does not yet
// reflect events queued since.
bool ofGui::wantsMouse() const {
    if (!context) {
        return false;
    }
    ContextScope scope(context);
    return ImGui::GetIO().WantCaptureMouse;
}

bool ofGui::wantsKeyboard() const {
    if (!context) {
        return false;
    }
    ContextScope scope(context);
    return ImGui::GetIO().WantCaptureKeyboard;
}

// Shows the group in a window of its own. Inside an open frame it joins that frame and leaves
// end() to the caller; otherwise it runs a whole frame itself.
void ofGui::drawParameters(ofParameterGroup& group) {
    const bool ownFrame = !inFrame;
    if (ownFrame) {
        begin();
        if (!inFrame) {
            return;
        }
    }
    ImGui::SetNextWindowPos(ImVec2(10.f * scale, 10.f * scale), ImGuiCond_FirstUseEver);
    // The group's address keeps two groups of one name apart.
    ImGui::PushID(group.internalObject());
    if (ImGui::Begin(group.getName().empty() ? "parameters" : group.getName().c_str(), nullptr,
                     ImGuiWindowFlags_AlwaysAutoResize)) {
        drawGroup(group);
    }
    // ImGui requires End() even when Begin() returned false for a collapsed window.
    ImGui::End();
    ImGui::PopID();
    if (ownFrame) {
        end();
    }
}

void ofGui::drawGroup(ofParameterGroup& group) {
    for (const auto& child : group) {
        // Gives siblings with the same label separate widget states.
        ImGui::PushID(child->internalObject());
        drawParameter(*child);
        ImGui::PopID();
    }
}

// Gives where the parameter was drawn in the latest frame, in the coordinates the mouse events
// use. If it was drawn twice, the first place wins; if it was not drawn, for instance within a
// closed group, the rectangle is a default one.
ofRectangle ofGui::getWidgetRect(const ofAbstractParameter& parameter) const {
    for (const auto& [object, rect] : widgetRects) {
        if (object == parameter.internalObject()) {
            return rect;
        }
    }
    return ofRectangle();
}

// Reads ImGui's last item, so it has to be called right after the widget and before another is
// drawn.
void ofGui::recordWidget(const ofAbstractParameter& p) {
    const ImVec2 lo = ImGui::GetItemRectMin();
    const ImVec2 hi = ImGui::GetItemRectMax();
    widgetRects.emplace_back(p.internalObject(), ofRectangle(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y));
}

void ofGui::drawParameter(ofAbstractParameter& p) {
    const char* label = p.getName().c_str();
    if (auto* g = dynamic_cast<ofParameterGroup*>(&p)) {
        // Groups start out open; after that the user's own opening and closing holds.
        ImGui::SetNextItemOpen(true, ImGuiCond_Once);
        const bool open = ImGui::TreeNode(label);
        // Recorded before the children, or the rectangle would be that of the last child.
        recordWidget(p);
        if (open) {
            drawGroup(*g);
            // Only an opened node may be popped; popping a closed one would unbalance ImGui's ID
            // stack.
            ImGui::TreePop();
        }
        return;
    }
    drawValue(p);
    recordWidget(p);
}

// Finds the parameter's type by trying casts in turn. Each branch lets the widget edit a copy and
// calls set() only when ImGui reports an edit, so an untouched parameter is not set every frame.
void ofGui::drawValue(ofAbstractParameter& p) {
    const char* label = p.getName().c_str();
    if (auto* f = dynamic_cast<ofParameter<float>*>(&p)) {
        float v = f->get();
        const bool changed = sliderRange(f->getMin(), f->getMax())
                                 ? ImGui::SliderFloat(label, &v, f->getMin(), f->getMax(), "%.3f",
                                                      ImGuiSliderFlags_AlwaysClamp)
                                 : ImGui::DragFloat(label, &v, 0.01f);
        if (changed) {
            f->set(v);
        }
    } else if (auto* i = dynamic_cast<ofParameter<int>*>(&p)) {
        int v = i->get();
        const bool changed =
            sliderRange(i->getMin(), i->getMax())
                ? ImGui::SliderInt(label, &v, i->getMin(), i->getMax(), "%d", ImGuiSliderFlags_AlwaysClamp)
                : ImGui::DragInt(label, &v);
        if (changed) {
            i->set(v);
        }
    } else if (auto* b = dynamic_cast<ofParameter<bool>*>(&p)) {
        bool v = b->get();
        if (ImGui::Checkbox(label, &v)) {
            b->set(v);
        }
    } else if (auto* s = dynamic_cast<ofParameter<std::string>*>(&p)) {
        // `text` is a member, so its storage is reused. InputText() reports each edit, so the
        // parameter follows the typing.
        text.assign(s->get());
        if (ImGui::InputText(label, &text)) {
            s->set(text);
        }
    } else if (auto* c = dynamic_cast<ofParameter<ofColor>*>(&p)) {
        const ofColor& v = c->get();
        float rgba[4] = {v.r / 255.f, v.g / 255.f, v.b / 255.f, v.a / 255.f};
        if (ImGui::ColorEdit4(label, rgba, ImGuiColorEditFlags_AlphaBar)) {
            // Rounding keeps channels the user did not touch: 128 / 255 * 255 may land just below
            // 128, and cutting it off would give 127.
            c->set(ofColor(std::round(rgba[0] * 255.f), std::round(rgba[1] * 255.f),
                           std::round(rgba[2] * 255.f), std::round(rgba[3] * 255.f)));
        }
    } else if (auto* fc = dynamic_cast<ofParameter<ofFloatColor>*>(&p)) {
        const ofFloatColor& v = fc->get();
        float rgba[4] = {v.r, v.g, v.b, v.a};
        if (ImGui::ColorEdit4(label, rgba, ImGuiColorEditFlags_AlphaBar | ImGuiColorEditFlags_Float)) {
            fc->set(ofFloatColor(rgba[0], rgba[1], rgba[2], rgba[3]));
        }
    } else if (auto* v2 = dynamic_cast<ofParameter<ofVec2f>*>(&p)) {
        float xy[2] = {v2->get().x, v2->get().y};
        // One slider range serves both components, so it is the overlap of theirs: x in 0 to 10
        // and y in 5 to 20 give 5 to 10. If they do not overlap, sliderRange() fails and a drag
        // field is shown.
        const float lo = std::max(v2->getMin().x, v2->getMin().y);
        const float hi = std::min(v2->getMax().x, v2->getMax().y);
        const bool changed =
            sliderRange(lo, hi) ? ImGui::SliderFloat2(label, xy, lo, hi, "%.3f", ImGuiSliderFlags_AlwaysClamp)
                                : ImGui::DragFloat2(label, xy, 0.01f);
        if (changed) {
            v2->set(ofVec2f(xy[0], xy[1]));
        }
    } else if (auto* v3 = dynamic_cast<ofParameter<ofVec3f>*>(&p)) {
        float xyz[3] = {v3->get().x, v3->get().y, v3->get().z};
        // The overlap of three ranges: minimums 0, 1, 2 and maximums 10, 8, 9 give 2 to 8.
        const float lo = std::max({v3->getMin().x, v3->getMin().y, v3->getMin().z});
        const float hi = std::min({v3->getMax().x, v3->getMax().y, v3->getMax().z});
        const bool changed = sliderRange(lo, hi) ? ImGui::SliderFloat3(label, xyz, lo, hi, "%.3f",
                                                                       ImGuiSliderFlags_AlwaysClamp)
                                                 : ImGui::DragFloat3(label, xyz, 0.01f);
        if (changed) {
            v3->set(ofVec3f(xyz[0], xyz[1], xyz[2]));
        }
    } else if (auto* button = dynamic_cast<ofParameter<void>*>(&p)) {
        // A void parameter has no value to copy; a click only triggers it.
        if (ImGui::Button(label)) {
            button->trigger();
        }
    } else {
        // Types without a widget show their name greyed out. The "%s" keeps a percent sign in the
        // name from being read as a format.
        ImGui::TextDisabled("%s", label);
    }
}

// Presets work on the parameters alone, so saving and loading need neither setup() nor an open
// frame.
bool ofGui::savePreset(const std::string& path, const ofParameterGroup& group) {
    return ofSavePreset(path, group);
}

bool ofGui::loadPreset(const std::string& path, ofParameterGroup& group) {
    return ofLoadPreset(path, group);
}
