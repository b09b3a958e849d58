/*
 * Checks the lookups from GL versions, primitive modes and polygon modes to their GL counterparts,
 * and how the active GL renderer is found through the current window. The lookups are called with
 * plain values, and their error paths are read back from a captured log. The renderer tests share
 * a fixture that makes a new window current; they then change what the window's renderer slot
 * holds and ask ofGetGLRenderer() again. No context is created here, and the last test depends on
 * that, because it needs GLEW's function pointers to be null.
 */
#include <GL/glew.h>

#include <memory>

#include "ofGLRenderer.h"
#include "ofGLTestFixture.h"
#include "ofGLUtils.h"
#include "ofRendererCollection.h"
#include "ofTestLogChannel.h"

TEST(ofGLUtilsTest, GLSLVersionFollowsTheGLVersion) {
    struct Row {
        int major, minor;
        const char* glsl;
    };
    // From 3.3 on, within majors 3 and 4, the result is major * 100 + minor * 10, so 4.5 gives
    // 450. Versions 3.0 to 3.2 have numbers of their own, and majors such as 5, 1 or 0 fall back
    // to 120. In the last two rows the sum needs more than 32 bits: 400 + 21474836470 =
    // 21474836870 and 300 - 21474836480 = -21474836180.
    const Row rows[] = {{2, 1, "120"},
                        {3, 0, "130"},
                        {3, 1, "140"},
                        {3, 2, "150"},
                        {3, 3, "330"},
                        {4, 0, "400"},
                        {4, 5, "450"},
                        {4, 6, "460"},
                        {5, 0, "120"},
                        {1, 5, "120"},
                        {0, 0, "120"},
                        // No int overflow for a minor version near the limit.
                        {4, 2147483647, "21474836870"},
                        {3, -2147483647 - 1, "-21474836180"}};
    for (const Row& row : rows) {
        EXPECT_EQ(ofGLSLVersionFromGL(row.major, row.minor), row.glsl) << row.major << "." << row.minor;
    }
}

TEST(ofGLUtilsTest, PrimitiveModesMapToGLPrimitives) {
    // Indexed by the numeric value of ofPrimitiveMode, so this order pins the order of the enum:
    // an enumerator inserted in the middle would shift the later ones and fail the loop below.
    const int expected[] = {GL_TRIANGLES,
                            GL_TRIANGLE_STRIP,
                            GL_TRIANGLE_FAN,
                            GL_LINES,
                            GL_LINE_STRIP,
                            GL_LINE_LOOP,
                            GL_POINTS,
                            GL_LINES_ADJACENCY,
                            GL_LINE_STRIP_ADJACENCY,
                            GL_TRIANGLES_ADJACENCY,
                            GL_TRIANGLE_STRIP_ADJACENCY,
                            GL_PATCHES};
    ofTestLogCapture log;
    for (int mode = 0; mode < 12; ++mode) {
        EXPECT_EQ(ofGetGLPrimitiveMode(static_cast<ofPrimitiveMode>(mode)), expected[mode])
            << "mode " << mode;
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(GL_PATCHES, 14);
}

TEST(ofGLUtilsTest, UnknownPrimitiveModeLogsAndFallsBackToTriangles) {
    for (int mode : {12, -1, 1000}) {
        // A new capture for each mode leaves exactly one line to compare. The message must carry
        // the raw number that was cast to the enum, such as -1.
        ofTestLogCapture log;
        EXPECT_EQ(ofGetGLPrimitiveMode(static_cast<ofPrimitiveMode>(mode)), GL_TRIANGLES);
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"[ error ] ofGLUtils: ofGetGLPrimitiveMode(): unknown OF "
                                           "primitive mode " +
                                           std::to_string(mode) + ", returning GL_TRIANGLES"});
    }
}

TEST(ofGLUtilsTest, PolyModesMapToGLPolygonModes) {
    ofTestLogCapture log;
    EXPECT_EQ(ofGetGLPolyMode(OF_MESH_POINTS), GL_POINT);
    EXPECT_EQ(ofGetGLPolyMode(OF_MESH_WIREFRAME), GL_LINE);
    EXPECT_EQ(ofGetGLPolyMode(OF_MESH_FILL), GL_FILL);
    EXPECT_TRUE(log.empty());

    for (int mode : {-1, 3}) {
        log.clear();
        EXPECT_EQ(ofGetGLPolyMode(static_cast<ofPolyRenderMode>(mode)), GL_FILL);
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"[ error ] ofGLUtils: ofGetGLPolyMode(): unknown OF poly "
                                           "mode " +
                                           std::to_string(mode) + ", returning GL_FILL"});
    }
}

TEST(ofGLUtilsTest, NonPowerOfTwoTexturesAreAlwaysSupported) {
    EXPECT_TRUE(ofGLSupportsNPOTTextures());
}

namespace {

// A renderer that does not speak OpenGL, whatever it is built on.
class ofNamedRenderer : public ofRendererCollection {
public:
    explicit ofNamedRenderer(std::string type) : type(std::move(type)) {}
    const std::string& getType() override { return type; }

private:
    std::string type;
};

class ofGetGLRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<ofTestWindow>(1024, 768);
        ofMakeCurrentTestWindow(window);
    }

    std::shared_ptr<ofTestWindow> window;
};

} // namespace

// Constructing a GL renderer makes no GL call, so none of these needs a context.
TEST_F(ofGetGLRendererTest, GLRendererIsReturnedSharingOwnership) {
    auto gl = std::make_shared<ofGLRenderer>(window.get());
    window->renderer() = gl;
    // Counted after the window took its copy, so the handle from ofGetGLRenderer() should add
    // exactly one. A pointer that does not share ownership would leave this count unchanged.
    const long before = gl.use_count();
    const std::shared_ptr<ofBaseGLRenderer> found = ofGetGLRenderer();
    EXPECT_EQ(found.get(), gl.get());
    EXPECT_EQ(gl.use_count(), before + 1);
}

TEST_F(ofGetGLRendererTest, CollectionAnswersWithItsFirstGLRenderer) {
    auto first = std::make_shared<ofGLRenderer>(window.get());
    auto second = std::make_shared<ofGLRenderer>(window.get());
    auto collection = std::make_shared<ofRendererCollection>();
    // The search has to step over a renderer of another kind and a null entry before it reaches
    // first, and it must stop there instead of going on to second.
    collection->renderers = {std::make_shared<ofNamedRenderer>("vector"), nullptr, first, second};
    window->renderer() = collection;
    EXPECT_EQ(collection->getType(), "collection");
    EXPECT_EQ(collection->getGLRenderer().get(), first.get());
    EXPECT_EQ(ofGetGLRenderer().get(), first.get());

    collection->renderers = {std::make_shared<ofNamedRenderer>("vector")};
    EXPECT_EQ(collection->getGLRenderer(), nullptr);
    EXPECT_EQ(ofGetGLRenderer(), nullptr);
}

TEST_F(ofGetGLRendererTest, OtherRenderersGiveAnEmptyHandle) {
    window->renderer() = std::make_shared<ofNamedRenderer>("vector");
    EXPECT_EQ(ofGetGLRenderer(), nullptr);

    // Claims to be the programmable GL renderer but is not a GL renderer at all.
    window->renderer() = std::make_shared<ofNamedRenderer>("ProgrammableGL");
    // The lookup has to go by the object's real type, because the string from getType() can be
    // anything the object chooses to return.
    EXPECT_EQ(ofGetGLRenderer(), nullptr);

    window->renderer().reset();
    EXPECT_EQ(ofGetGLRenderer(), nullptr);
}

// No context and no GLEW in this program: the entry points GLEW loads are still null.
TEST_F(ofGetGLRendererTest, BlendModeWithoutGLEWLogsInsteadOfCrashing) {
    // Under GLEW this name is a function pointer that glewInit() fills in, so the null comparison
    // proves the precondition. ASSERT ends the test if it is loaded, since the log line expected
    // below would then make no sense.
    ASSERT_EQ(glBlendEquation, nullptr);
    ofGLRenderer renderer(window.get());
    ofTestLogCapture log;
    renderer.setBlendMode(OF_BLENDMODE_ADD);
    // The style records the new mode even though the blend equation could not be set.
    EXPECT_EQ(renderer.getStyle().blendMode, OF_BLENDMODE_ADD);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[ error ] ofGLRenderer: setBlendMode(): glBlendEquation "
                                                    "is not loaded (GLEW is not initialised), blend "
                                                    "equation left unchanged"});
}
