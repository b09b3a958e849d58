/*
 * Builds GL programs from files or strings and hands them to the current renderer for drawing.
 * load() reads the files and passes their text to loadFromStrings(), which compiles the stages,
 * links them and keeps the program id. begin() and end() bind through the renderer, and release()
 * closes a bind left open before the program is deleted. Uniform setters go through withProgram(),
 * so they also work outside begin() and end(); the location cache they use must be emptied
 * whenever the program changes. With auto reload on, a file watch rebuilds the program and swaps
 * it in only on success.
 */
#include "ofShader.h"

#include <GL/glew.h>

#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "ofBaseTypes.h"
#include "ofCurrentRenderer.h"
#include "ofFileUtils.h"
#include "ofGLLoader.h"
#include "ofLog.h"

namespace {

const char* const moduleName = "ofShader";

// Words for log messages. Any value other than VERTEX and FRAGMENT counts as geometry, the same
// fallback as in stageType().
const char* stageName(ofShader::Stage stage) {
    switch (stage) {
    case ofShader::VERTEX:
        return "vertex";
    case ofShader::FRAGMENT:
        return "fragment";
    default:
        return "geometry";
    }
}

GLenum stageType(ofShader::Stage stage) {
    switch (stage) {
    case ofShader::VERTEX:
        return GL_VERTEX_SHADER;
    case ofShader::FRAGMENT:
        return GL_FRAGMENT_SHADER;
    default:
        return GL_GEOMETRY_SHADER;
    }
}

// Binary mode keeps the bytes as they are on disk. An empty file still returns true with empty
// text, which loadFromStrings() treats like an omitted stage for vertex and geometry.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

// Shaders and programs have separate query functions in GL, so isProgram must match the kind of
// object passed.
std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // GL counts the terminating null in the length, so 1 means an empty log. The initial 0 covers
    // a query that writes nothing.
    if (length <= 1) {
        return "";
    }
    std::vector<char> text(static_cast<std::size_t>(length));
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    // Built from the pointer so that the string ends at the null instead of including it. The
    // trimming then drops trailing line ends: "bad\n" has length 5 with its null and comes back as
    // "bad".
    std::string log(text.data());
    while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) {
        log.pop_back();
    }
    return log;
}

// The source line a compiler message names: drivers write "0:12(5): error"
// or "0(12) : error" or "ERROR: 0:12:"; 0 when the message names none.
int lineOfMessage(const std::string& message) {
    // Writing the bound as i + 1 < size() keeps an empty message from wrapping an unsigned size()
    // - 1.
    for (std::size_t i = 0; i + 1 < message.size(); ++i) {
        // The 0 must start a word, so the one inside "10:5" is passed over. In "ERROR: 0:12:" the
        // match is at index 7, the digits start at index 9, and the result is 12.
        if (message[i] == '0' && (message[i + 1] == ':' || message[i + 1] == '(') &&
            (i == 0 || message[i - 1] == ' ' || message[i - 1] == '\n')) {
            std::size_t j = i + 2;
            int line = 0;
            bool digits = false;
            while (j < message.size() && message[j] >= '0' && message[j] <= '9') {
                line = line * 10 + (message[j] - '0');
                digits = true;
                ++j;
            }
            // Without a digit after the separator this was not a position, so the search goes on
            // through the rest of the message.
            if (digits) {
                return line;
            }
        }
    }
    return 0;
}

std::string sourceLine(const std::string& source, int line) {
    std::istringstream in(source);
    std::string text;
    // Lines count from 1, as in compiler messages. A number past the end falls out of the loop and
    // gives an empty string.
    for (int i = 1; std::getline(in, text); ++i) {
        if (i == line) {
            return text;
        }
    }
    return "";
}

// The source's "#version N [profile]" line with its end of line, or "" when it has none.
std::string versionLine(const std::string& source, int& version, bool& es) {
    std::istringstream in(source);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t first = line.find_first_not_of(" \t\r");
        // Blank lines and // comments may stand before the directive. The first other line
        // decides: it is either the #version line or proof that there is none.
        if (first == std::string::npos || line.compare(first, 2, "//") == 0) {
            continue;
        }
        std::istringstream words(line.substr(first));
        std::string directive, profile;
        words >> directive;
        if (directive != "#version" || !(words >> version)) {
            return "";
        }
        // The profile is optional: "#version 330 core" gives version 330 and es false, "#version
        // 300 es" gives 300 and true. When it is missing, profile stays empty and es is false.
        words >> profile;
        es = profile == "es";
        return line + "\n";
    }
    return "";
}

// The default vertex shader, in the dialect of the fragment shader it goes with.
std::string defaultVertexSource(const std::string& fragmentSource) {
    // GLSL 1.10 is what the language assumes for a source without a #version line, so it is the
    // starting value here.
    int version = 110;
    bool es = false;
    std::string header = versionLine(fragmentSource, version, es);
    // With no directive to copy, the current renderer decides. From GL 3 on, the preamble supplies
    // the header and version 330 selects the modern body; with no renderer, the 110 variant
    // remains.
    if (header.empty()) {
        ofBaseRenderer* renderer = of::priv::currentRenderer();
        ofBaseGLRenderer* gl = renderer ? renderer->glRenderer() : nullptr;
        if (gl && gl->getGLVersionMajor() >= 3) {
            header = of::priv::shaderPreamble();
            version = 330;
        }
    }
    // Global in and out variables, which the shared body uses, came with GLSL 1.30. Older dialects
    // get the variant below, which reads the fixed-function attributes and matrices instead.
    if (version >= 130 || es) {
        return header + of::priv::defaultVertexShaderBody();
    }
    return header + R"(void main() {
    gl_FrontColor = gl_Color;
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_Position = ftransform();
}
)";
}

} // namespace

// Has no #version line, so the caller must put a header in front. The input names must match those
// bound in loadFromStrings(), and a fragment shader paired with it reads colorVarying and
// texCoordVarying. Extending texcoord with 0 and 1 lets the texture matrix translate as well as
// scale.
const char* of::priv::defaultVertexShaderBody() {
    return R"(uniform mat4 modelViewProjectionMatrix;
uniform mat4 textureMatrix;
in vec4 position;
in vec4 color;
in vec2 texcoord;
out vec4 colorVarying;
out vec2 texCoordVarying;
void main() {
    colorVarying = color;
    texCoordVarying = (textureMatrix * vec4(texcoord, 0.0, 1.0)).xy;
    gl_Position = modelViewProjectionMatrix * position;
}
)";
}

ofShader::~ofShader() {
    release("~ofShader()");
}

// Taking the id by exchange leaves the source with 0, so its destructor cannot delete the program
// now owned here. autoReload starts at its defaults, since a watch's callback captures the address
// of the shader that set it up.
ofShader::ofShader(ofShader&& other) noexcept
    : program(std::exchange(other.program, 0)), boundIn(std::exchange(other.boundIn, nullptr)),
      uniformLocations(std::move(other.uniformLocations)), warnedNames(std::move(other.warnedNames)) {}

ofShader& ofShader::operator=(ofShader&& other) noexcept {
    if (this != &other) {
        // Must come before the members are overwritten, or the old program id would be lost and
        // never deleted.
        release("operator=()");
        program = std::exchange(other.program, 0);
        boundIn = std::exchange(other.boundIn, nullptr);
        uniformLocations = std::move(other.uniformLocations);
        warnedNames = std::move(other.warnedNames);
        // Its files no longer describe the program it holds.
        autoReload.watch.clear();
    }
    return *this;
}

bool ofShader::load(const std::string& vertexFile, const std::string& fragmentFile,
                    const std::string& geometryFile) {
    std::string sources[3];
    const std::string* files[3] = {&vertexFile, &fragmentFile, &geometryFile};
    // The index doubles as a Stage, so the enum must number vertex, fragment and geometry as 0, 1
    // and 2; loadFromStrings() relies on the same order.
    for (int i = 0; i < 3; ++i) {
        if (files[i]->empty()) {
            continue;
        }
        const std::string path = ofToDataPath(*files[i]);
        if (!readFile(path, sources[i])) {
            ofLogError(moduleName) << "load(): couldn't read " << stageName(static_cast<Stage>(i))
                                   << " shader \"" << path << "\", shader not loaded";
            release("load()");
            return false;
        }
    }
    if (fragmentFile.empty()) {
        ofLogError(moduleName) << "load(): a fragment shader is needed, shader not loaded";
        release("load()");
        return false;
    }
    const std::string name = vertexFile.empty() ? fragmentFile : vertexFile + " / " + fragmentFile;
    const bool loaded = loadFromStrings(sources[0], sources[1], sources[2], name);
    // Stored after the build whatever its result, because watchFiles() and reloadFromFiles() take
    // their paths from here.
    autoReload.files[VERTEX] = vertexFile;
    autoReload.files[FRAGMENT] = fragmentFile;
    autoReload.files[GEOMETRY] = geometryFile;
    // A choice made through setAutoReload() wins over the program-wide default, which can only
    // switch watching on.
    if (!autoReload.chosen && of::priv::reloadLoadedFiles()) {
        autoReload.on = true;
    }
    // Watched also when it did not build: the mended file then loads.
    watchFiles();
    return loaded;
}

// May be called before load(): with no fragment file known yet nothing is watched, but the choice
// is kept and load() applies it.
void ofShader::setAutoReload(bool reload) {
    autoReload.chosen = true;
    autoReload.on = reload;
    watchFiles();
}

void ofShader::watchFiles() {
    // load() insists on a fragment file, so an empty name here means no files have been loaded.
    if (!autoReload.on || autoReload.files[FRAGMENT].empty()) {
        autoReload.watch.clear();
        return;
    }
    std::vector<std::string> paths;
    for (const std::string& file : autoReload.files) {
        if (!file.empty()) {
            paths.push_back(ofToDataPath(file, true));
        }
    }
    autoReload.watch.watch(paths, [this] { reloadFromFiles(); });
}

void ofShader::reloadFromFiles() {
    const std::string name = autoReload.files[VERTEX].empty()
                                 ? autoReload.files[FRAGMENT]
                                 : autoReload.files[VERTEX] + " / " + autoReload.files[FRAGMENT];
    // Built in a separate object because loadFromStrings() releases the old program before
    // compiling. A broken edit therefore costs only the temporary, and drawing goes on with the
    // program in place.
    ofShader fresh;
    // Marks the choice as made, so load() does not apply the program-wide default and set a watch
    // whose callback would point at this local.
    fresh.autoReload.chosen = true;
    if (!fresh.load(autoReload.files[VERTEX], autoReload.files[FRAGMENT], autoReload.files[GEOMETRY])) {
        ofLogError(moduleName) << "reload: \"" << name << "\" no longer builds (see above), "
                               << (program ? "the running program stays" : "still no program");
        return;
    }
    if (program != 0 && glDeleteProgram) {
        glDeleteProgram(program);
    }
    // Leaves 0 in fresh, whose destructor would otherwise delete the program just adopted. Uniform
    // values do not carry over: the new program starts with its own initial values until callers
    // set them again.
    program = std::exchange(fresh.program, 0);
    // Locations belong to the program they were asked of.
    uniformLocations.clear();
    warnedNames.clear();
    ofLogNotice(moduleName) << "reloaded \"" << name << "\"";
}

// Returns a shader object the caller must delete, or 0 after logging the failure and deleting it
// here.
unsigned int ofShader::compile(Stage stage, const std::string& source, const std::string& name) const {
    const GLuint shader = glCreateShader(stageType(stage));
    const char* text = source.c_str();
    // A null length array makes GL read up to the terminating null. GL copies the text, so source
    // need not outlive the call.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return shader;
    }
    const std::string log = infoLog(shader, false);
    ofLogError(moduleName) << "couldn't compile the " << stageName(stage) << " shader of \"" << name
                           << "\": " << log;
    // lineOfMessage() gives 0 when the log names no line, and then the quoted source line is left
    // out.
    if (const int line = lineOfMessage(log)) {
        ofLogError(moduleName) << "line " << line << " of the " << stageName(stage) << " shader of \"" << name
                               << "\": " << sourceLine(source, line);
    }
    glDeleteShader(shader);
    return 0;
}

bool ofShader::loadFromStrings(const std::string& vertexSource, const std::string& fragmentSource,
                               const std::string& geometrySource, const std::string& shaderName) {
    // The old program goes first, so a failed build leaves the shader unloaded rather than holding
    // its former program.
    release("loadFromStrings()");
    const std::string name = shaderName.empty() ? "unnamed" : shaderName;
    if (!of::priv::hasGLEntry(glCreateShader)) {
        ofLogError(moduleName) << "loadFromStrings(): GL is not loaded (no window yet), shader \"" << name
                               << "\" not loaded";
        return false;
    }
    const std::string defaultVertex = vertexSource.empty() ? defaultVertexSource(fragmentSource) : "";
    const std::string* sources[3] = {vertexSource.empty() ? &defaultVertex : &vertexSource, &fragmentSource,
                                     &geometrySource};
    GLuint shaders[3] = {0, 0, 0};
    bool ok = true;
    // Stops at the first stage that fails; the entries after it stay 0 and are skipped in the
    // clean-up.
    for (int i = 0; i < 3 && ok; ++i) {
        if (i == GEOMETRY && sources[i]->empty()) {
            continue;
        }
        shaders[i] = compile(static_cast<Stage>(i), *sources[i], name);
        ok = shaders[i] != 0;
    }
    if (ok) {
        program = glCreateProgram();
        for (GLuint shader : shaders) {
            if (shader) {
                glAttachShader(program, shader);
            }
        }
        // Attribute locations take effect only at link time, so these calls must precede
        // glLinkProgram(). Fixed numbers let the same vertex layout feed different programs, and a
        // name the shader lacks does no harm.
        glBindAttribLocation(program, positionLocation, "position");
        glBindAttribLocation(program, colorLocation, "color");
        glBindAttribLocation(program, normalLocation, "normal");
        glBindAttribLocation(program, texCoordLocation, "texcoord");
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            ofLogError(moduleName) << "couldn't link shader \"" << name << "\": " << infoLog(program, true);
            glDeleteProgram(program);
            program = 0;
            ok = false;
        }
    }
    // Runs on success and failure alike. A shader attached to a linked program is only marked for
    // deletion and lives until that program is deleted.
    for (GLuint shader : shaders) {
        if (shader) {
            glDeleteShader(shader);
        }
    }
    return ok;
}

void ofShader::unload() {
    release("unload()");
}

// Common end for the destructor, move assignment, unload() and the loaders; caller only labels the
// warning. The unbind comes before the deletion, while program still holds its id, and calling
// this on an empty shader changes nothing.
void ofShader::release(const char* caller) {
    if (boundIn) {
        ofLogWarning(moduleName) << caller << ": program " << program
                                 << " is still bound (begin() without end()), ended it first";
        ofBaseRenderer* current = of::priv::currentRenderer();
        ofBaseGLRenderer* gl = current ? current->glRenderer() : nullptr;
        // Another window's renderer may be gone; only the current one is told.
        if (gl && gl == boundIn) {
            gl->unbind(*this);
        }
        boundIn = nullptr;
    }
    if (program != 0 && of::priv::hasGLEntry(glDeleteProgram)) {
        glDeleteProgram(program);
    }
    program = 0;
    // Both sets describe the program just dropped; a location kept from it could address a
    // different uniform in the next one.
    uniformLocations.clear();
    warnedNames.clear();
}

void ofShader::begin() const {
    if (!isLoaded()) {
        ofLogError(moduleName) << "begin(): shader not loaded, drawing goes on without it";
        return;
    }
    if (ofBaseGLRenderer* renderer = of::priv::currentGLRenderer(moduleName, "begin()")) {
        renderer->bind(*this);
        // Remembered so that release() can notice a missing end() and compare this renderer with
        // the current one.
        boundIn = renderer;
    }
}

void ofShader::end() const {
    // Silent, since begin() has already logged the same condition.
    if (!isLoaded()) {
        return;
    }
    if (ofBaseGLRenderer* renderer = of::priv::currentGLRenderer(moduleName, "end()")) {
        renderer->unbind(*this);
    }
    // Cleared even when there is no current GL renderer, so a later release() does not report an
    // open bind.
    boundIn = nullptr;
}

int ofShader::getAttributeLocation(const std::string& name) const {
    return program ? glGetAttribLocation(program, name.c_str()) : -1;
}

int ofShader::getUniformLocation(const std::string& name) const {
    if (!program) {
        return -1;
    }
    const auto found = uniformLocations.find(name);
    if (found != uniformLocations.end()) {
        return found->second;
    }
    const int location = glGetUniformLocation(program, name.c_str());
    // A result of -1 is cached too, so a name the program lacks is looked up in GL only once.
    uniformLocations.emplace(name, location);
    return location;
}

// Runs set with the location of name while this program is current, and does nothing further if
// the program or uniform is missing. The callback must issue its glUniform call at once.
template <typename Set> void ofShader::withProgram(const std::string& name, Set&& set) const {
    if (!program) {
        ofLogError(moduleName) << "setUniform(): shader not loaded, \"" << name << "\" not set";
        return;
    }
    const int location = getUniformLocation(name);
    if (location < 0) {
        // insert() reports whether the name was new, so a setter called every frame warns once per
        // name until the program changes.
        if (warnedNames.insert(name).second) {
            ofLogWarning(moduleName) << "setUniform(): the program has no active uniform \"" << name
                                     << "\", ignored";
        }
        return;
    }
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // glUniform calls write to whichever program is current. With 3 in use and this one being 7,
    // GL switches to 7, sets the value and returns to 3; when they are equal, both switches are
    // skipped.
    if (static_cast<GLuint>(current) != program) {
        glUseProgram(program);
    }
    set(location);
    if (static_cast<GLuint>(current) != program) {
        glUseProgram(static_cast<GLuint>(current));
    }
}

void ofShader::setUniform1i(const std::string& name, int v) const {
    withProgram(name, [&](int l) { glUniform1i(l, v); });
}
void ofShader::setUniform2i(const std::string& name, int v1, int v2) const {
    withProgram(name, [&](int l) { glUniform2i(l, v1, v2); });
}
void ofShader::setUniform3i(const std::string& name, int v1, int v2, int v3) const {
    withProgram(name, [&](int l) { glUniform3i(l, v1, v2, v3); });
}
void ofShader::setUniform4i(const std::string& name, int v1, int v2, int v3, int v4) const {
    withProgram(name, [&](int l) { glUniform4i(l, v1, v2, v3, v4); });
}
void ofShader::setUniform1f(const std::string& name, float v) const {
    withProgram(name, [&](int l) { glUniform1f(l, v); });
}
void ofShader::setUniform2f(const std::string& name, float v1, float v2) const {
    withProgram(name, [&](int l) { glUniform2f(l, v1, v2); });
}
void ofShader::setUniform3f(const std::string& name, float v1, float v2, float v3) const {
    withProgram(name, [&](int l) { glUniform3f(l, v1, v2, v3); });
}
void ofShader::setUniform4f(const std::string& name, float v1, float v2, float v3, float v4) const {
    withProgram(name, [&](int l) { glUniform4f(l, v1, v2, v3, v4); });
}
void ofShader::setUniform2f(const std::string& name, const ofVec2f& v) const {
    setUniform2f(name, v.x, v.y);
}
void ofShader::setUniform3f(const std::string& name, const ofVec3f& v) const {
    setUniform3f(name, v.x, v.y, v.z);
}
void ofShader::setUniform4f(const std::string& name, const ofVec4f& v) const {
    setUniform4f(name, v.x, v.y, v.z, v.w);
}

// In the array setters count is the number of elements, not of scalars: setUniform3fv() with count
// 2 reads 6 floats. A null pointer or a count below 1 is ignored without a log entry.
void ofShader::setUniform1iv(const std::string& name, const int* v, int count) const {
    if (v && count > 0) {
        withProgram(name, [&](int l) { glUniform1iv(l, count, v); });
    }
}
void ofShader::setUniform1fv(const std::string& name, const float* v, int count) const {
    if (v && count > 0) {
        withProgram(name, [&](int l) { glUniform1fv(l, count, v); });
    }
}
void ofShader::setUniform2fv(const std::string& name, const float* v, int count) const {
    if (v && count > 0) {
        withProgram(name, [&](int l) { glUniform2fv(l, count, v); });
    }
}
void ofShader::setUniform3fv(const std::string& name, const float* v, int count) const {
    if (v && count > 0) {
        withProgram(name, [&](int l) { glUniform3fv(l, count, v); });
    }
}
void ofShader::setUniform4fv(const std::string& name, const float* v, int count) const {
    if (v && count > 0) {
        withProgram(name, [&](int l) { glUniform4fv(l, count, v); });
    }
}

// Reads 9 floats in column order; GL_FALSE tells GL not to transpose them.
void ofShader::setUniformMatrix3f(const std::string& name, const float* m) const {
    if (m) {
        withProgram(name, [&](int l) { glUniformMatrix3fv(l, 1, GL_FALSE, m); });
    }
}

void ofShader::setUniformMatrix4f(const std::string& name, const ofMatrix4x4& m) const {
    // ofMatrix4x4 is kept in GL's memory order.
    withProgram(name, [&](int l) { glUniformMatrix4fv(l, 1, GL_FALSE, m.getPtr()); });
}

void ofShader::setUniformTexture(const std::string& name, unsigned int textureId, int unit) const {
    if (unit < 0) {
        ofLogError(moduleName) << "setUniformTexture(): texture unit " << unit << " for \"" << name
                               << "\" is negative, ignored";
        return;
    }
    // Binding happens inside the callback, so a name the program lacks leaves the texture units
    // untouched.
    withProgram(name, [&](int l) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, textureId);
        // Unit 0 is made active again whatever was active before; the texture stays bound on its
        // own unit.
        glActiveTexture(GL_TEXTURE0);
        // A sampler uniform holds the unit number, not the texture id: texture 42 on unit 1 stores
        // 1.
        glUniform1i(l, unit);
    });
}

void ofShader::setUniformTexture(const std::string& name, const ofTexture& texture, int unit) const {
    if (!texture.isAllocated()) {
        ofLogError(moduleName) << "setUniformTexture(): the texture for \"" << name
                               << "\" is not allocated, ignored";
        return;
    }
    setUniformTexture(name, texture.getTextureId(), unit);
}
