// Textures in a GL 3.3 core context, where luminance formats do not exist:
// grey must still sample as (g, g, g, 1) and grey with alpha as (g, g, g, a).

#include <GL/glew.h>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "ofTestLogChannel.h"
#include "ofTexture.h"

namespace {

// Gives each test a hidden 16 x 16 window with its own context, and a program that shows one
// texture sample over the whole window. sample() then turns a texture into the four bytes a shader
// sees.
class ofTextureCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(glfwInit());
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        window = glfwCreateWindow(16, 16, "core", nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        glfwMakeContextCurrent(window);
        // Older GLEW releases look up extensions in a way a core context rejects, and without this
        // flag may leave entry points unloaded. The same lookup can leave a GL error behind, which
        // the loop below drains so that the tests' glGetError() checks start from a clean state.
        glewExperimental = GL_TRUE;
        ASSERT_EQ(glewInit(), GLEW_OK);
        while (glGetError() != GL_NO_ERROR) {
        }
        program = makeProgram();
        ASSERT_NE(program, 0u);
        // A core context refuses to draw without a bound vertex array object, even though this
        // program reads no attributes.
        glGenVertexArrays(1, &vao);
    }
    void TearDown() override {
        if (window) {
            glDeleteVertexArrays(1, &vao);
            glDeleteProgram(program);
            glfwDestroyWindow(window);
        }
        // Window hints persist in GLFW, so they are reset to keep the core profile request from
        // reaching windows created later.
        glfwDefaultWindowHints();
    }

    // A full-window triangle sampling the texture at the middle.
    static GLuint makeProgram() {
        // Vertex ids 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), a triangle that contains the
        // whole clip square.
        const char* vertex =
            "#version 330 core\n"
            "void main() { vec2 p = vec2((gl_VertexID & 1) * 4 - 1, (gl_VertexID >> 1) * 4 - 1);"
            " gl_Position = vec4(p, 0, 1); }\n";
        // The coordinate is constant, so every pixel gets the same colour. The sampler is never
        // assigned and keeps its initial value 0, matching the bind(0) in sample().
        const char* fragment = "#version 330 core\nuniform sampler2D tex; out vec4 colour;\n"
                               "void main() { colour = texture(tex, vec2(0.5)); }\n";
        GLuint p = glCreateProgram();
        for (auto [type, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertex},
                                    std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, fragment}}) {
            GLuint s = glCreateShader(type);
            glShaderSource(s, 1, &source, nullptr);
            glCompileShader(s);
            GLint ok = 0;
            glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
            if (!ok) {
                return 0;
            }
            glAttachShader(p, s);
            // An attached shader is only marked for deletion here and lives on until the program
            // is deleted.
            glDeleteShader(s);
        }
        glLinkProgram(p);
        GLint linked = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &linked);
        return linked ? p : 0;
    }

    std::array<int, 4> sample(const ofTexture& texture) {
        // Clears to transparent black, which none of the expected values equals, so a draw that
        // produced nothing cannot pass.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glBindVertexArray(vao);
        texture.bind(0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        texture.unbind(0);
        unsigned char rgba[4] = {0, 0, 0, 0};
        glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    GLFWwindow* window = nullptr;
    GLuint program = 0;
    GLuint vao = 0;
};

} // namespace

TEST_F(ofTextureCoreTest, GreyTexturesSampleAsGreyWithoutLuminanceFormats) {
    ofTestLogCapture log;
    struct Case {
        int channels;
        std::vector<unsigned char> texel;
        std::array<int, 4> sampled;
    };
    const Case cases[] = {
        {1, {90}, {90, 90, 90, 255}},
        {2, {200, 77}, {200, 200, 200, 77}},
        {3, {10, 20, 30}, {10, 20, 30, 255}},
        {4, {10, 20, 30, 40}, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        ofPixels pixels;
        pixels.allocate(3, 3, c.channels);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // Repeats the texel through the interleaved data: with two channels the values run
            // 200, 77, 200, 77. All nine pixels are alike, so filtering cannot change the sample.
            pixels[i] = c.texel[i % c.channels];
        }
        ofTexture texture;
        ASSERT_TRUE(texture.loadData(pixels));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(sample(texture), c.sampled);
        ofPixels back;
        ASSERT_TRUE(texture.readToPixels(back));
        // The grey expansion may show only when sampling; reading back must return the pixels as
        // they were loaded.
        EXPECT_EQ(back, pixels);
        // 16-bit and float grey take the same path.
        ofTexture wide;
        // The expected bytes stay the same, so the conversion has to scale to the wider range: 90
        // of 255 must still sample as about 0.353.
        ASSERT_TRUE(wide.loadData(ofShortPixels(pixels)));
        EXPECT_EQ(sample(wide), c.sampled);
        ofTexture floats;
        ASSERT_TRUE(floats.loadData(ofFloatPixels(pixels)));
        EXPECT_EQ(sample(floats), c.sampled);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The message is evaluated only when the check fails, and then the log has a first line to
    // show.
    EXPECT_TRUE(log.empty()) << log.lines()[0];
}
