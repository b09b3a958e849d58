// The browser build has no ImGui library to link: the panel says so once and stays off.
#include "ofGui.h"

#include "ofLog.h"
#include "ofParameterJson.h"

namespace {
const char* const moduleName = "ofGui";

// The flag is one for the whole program, so a second ofGui or a repeated setup() logs nothing
// more.
void reportOnce() {
    static bool reported = false;
    if (!reported) {
        ofLogWarning(moduleName) << "setup(): the panel is not available in the browser build";
        reported = true;
    }
}
} // namespace

ofGui::ofGui() = default;
ofGui::~ofGui() = default;

// The window is not kept and context stays null, so isSetup() goes on answering false.
void ofGui::setup(const std::shared_ptr<ofAppBaseWindow>&) {
    reportOnce();
}
void ofGui::exit() {}
void ofGui::begin() {}
void ofGui::end() {}
void ofGui::drawParameters(ofParameterGroup&) {}
bool ofGui::wantsMouse() const {
    return false;
}
bool ofGui::wantsKeyboard() const {
    return false;
}
// Presets need no widgets, so both calls still work here.
bool ofGui::savePreset(const std::string& path, const ofParameterGroup& group) {
    return ofSavePreset(path, group);
}
bool ofGui::loadPreset(const std::string& path, ofParameterGroup& group) {
    return ofLoadPreset(path, group);
}
// An empty rectangle is the header's answer for a parameter without a widget.
ofRectangle ofGui::getWidgetRect(const ofAbstractParameter&) const {
    return ofRectangle();
}
