#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ofFbo.h"
#include "ofFileWatcher.h"
#include "ofGLTestFixture.h"
#include "ofGraphics.h"
#include "ofRendererCore.h"
#include "ofShader.h"
#include "ofTestLogChannel.h"
#include "ofTestPng.h"

namespace {

bool contains(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

} // namespace

class ofShaderFboTest : public ofGLBackEndTest {
protected:
    // A shader that writes `color` to every fragment, in the dialect of the back end.
    bool loadUniformColorShader(ofShader& shader) const {
        if (programmable()) {
            return shader.loadFromStrings(
                "#version 330 core\nuniform mat4 modelViewProjectionMatrix;\nin vec4 position;\n"
                "void main() { gl_Position = modelViewProjectionMatrix * position; }\n",
                "#version 330 core\nuniform vec4 color;\nout vec4 fragColor;\n"
                "void main() { fragColor = color; }\n");
        }
        return shader.loadFromStrings("#version 120\nvoid main() { gl_Position = ftransform(); }\n",
                                      "#version 120\nuniform vec4 color;\n"
                                      "void main() { gl_FragColor = color; }\n");
    }

    // Shapes over an opaque background, translucent, in several blend modes.
    void drawScene() {
        ofBackground(20, 30, 40);
        ofSetColor(255, 127, 0, 200);
        ofDrawRectangle(100.5f, 80.25f, 300, 200);
        ofEnableBlendMode(OF_BLENDMODE_ADD);
        ofSetColor(0, 90, 255, 160);
        ofDrawCircle(500, 400, 150);
        ofEnableAlphaBlending();
        ofSetColor(255, 255, 255);
        ofDrawBitmapString("canvas", 600, 100);
        ofDrawTriangle(700, 600, 900, 700, 800, 500);
    }
};

TEST_P(ofShaderFboTest, UniformColorShaderWritesExactlyThatColor) {
    ofShader shader;
    ASSERT_TRUE(loadUniformColorShader(shader));
    ofBackground(0);
    shader.begin();
    shader.setUniform4f("color", 51 / 255.f, 102 / 255.f, 153 / 255.f, 1.f);
    ofDrawRectangle(10, 10, 100, 100);
    shader.end();
    ofDrawRectangle(200, 10, 100, 100);
    EXPECT_EQ(readPixel(50, 50), (ofTestPixel{51, 102, 153, 255}));
    // After end(), the default drawing again: the style's white.
    EXPECT_EQ(readPixel(250, 50), (ofTestPixel{255, 255, 255, 255}));
}

TEST_P(ofShaderFboTest, CompileErrorIsLoggedWithItsSourceLine) {
    ofTestLogCapture log;
    ofShader shader;
    const std::string version = programmable() ? "#version 330 core\n" : "#version 120\n";
    EXPECT_FALSE(shader.loadFromStrings(version + "void main() { gl_Position = vec4(0.0); }\n",
                                        version + "void main() {\n  float x = 1.0;\n  nonsense_here(x);\n}\n",
                                        "", "broken"));
    EXPECT_FALSE(shader.isLoaded());
    const std::vector<std::string> lines = log.lines();
    EXPECT_TRUE(contains(lines, "couldn't compile the fragment shader of \"broken\""))
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(contains(lines, "line 4 of the fragment shader of \"broken\":   nonsense_here(x);"))
        << ::testing::PrintToString(lines);
    // Drawing goes on without it.
    shader.begin();
    ofDrawRectangle(0, 0, 10, 10);
    shader.end();
}

TEST_P(ofShaderFboTest, MissingUniformWarnsOnceAndMissingFilesAreErrors) {
    ofShader shader;
    ASSERT_TRUE(loadUniformColorShader(shader));
    ofTestLogCapture log;
    for (int i = 0; i < 5; ++i) {
        shader.setUniform1f("noSuchUniform", 1.f);
    }
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"[warning] ofShader: setUniform(): the program has no active "
                                       "uniform \"noSuchUniform\", ignored"});
    log.clear();
    ofShader missing;
    EXPECT_FALSE(missing.load("no/such.vert", "no/such.frag"));
    EXPECT_TRUE(contains(log.lines(), "load(): couldn't read vertex shader"))
        << ::testing::PrintToString(log.lines());
}

TEST_P(ofShaderFboTest, CanvasDrawnToTheScreenGivesTheScreensPixels) {
    drawScene();
    const std::vector<unsigned char> direct = readFrame();

    ofFbo canvas;
    ASSERT_TRUE(canvas.allocate(width, height));
    canvas.begin();
    drawScene();
    canvas.end();
    ofBackground(0);
    ofSetColor(255);
    // Blending leaves the canvas's alpha below 1 where translucent shapes fell;
    // an opaque canvas is copied as it is.
    ofDisableBlendMode();
    canvas.draw(0, 0);
    ofEnableAlphaBlending();
    const std::vector<unsigned char> throughCanvas = readFrame();

    ASSERT_EQ(direct.size(), throughCanvas.size());
    int largest = 0;
    for (std::size_t i = 0; i < direct.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            largest = std::max(largest, std::abs(int(direct[i + c]) - int(throughCanvas[i + c])));
        }
    }
    EXPECT_EQ(largest, 0);
    // And read back to memory, rows from the top.
    std::vector<unsigned char> pixels;
    ASSERT_TRUE(canvas.readToPixels(pixels));
    const std::size_t at = (static_cast<std::size_t>(100) * width + 200) * 4;
    EXPECT_EQ(pixels[at], direct[at]);
    EXPECT_EQ(pixels[at + 1], direct[at + 1]);
}

TEST_P(ofShaderFboTest, CanvasTextureDrawsThroughTheRenderersTextureEntry) {
    ofFbo canvas;
    ASSERT_TRUE(canvas.allocate(40, 30));
    canvas.begin();
    ofBackground(0);
    ofSetColor(255, 0, 0);
    ofDrawRectangle(0, 0, 20, 30);
    canvas.end();
    const ofTexture texture = canvas.getTexture();
    ASSERT_TRUE(texture.isAllocated());
    EXPECT_EQ(texture.getWidth(), 40.f);
    ofBackground(0, 0, 255);
    ofSetColor(255);
    // Its right half, stretched over 100 x 100 at (200, 100): only the black part.
    renderer->draw(texture, 200, 100, 0, 100, 100, 20, 0, 20, 30);
    // Through the image-like draw of the canvas: the red half at the left.
    canvas.draw(400, 100, 80, 60);
    EXPECT_EQ(readPixel(250, 150), (ofTestPixel{0, 0, 0, 255}));
    EXPECT_EQ(readPixel(410, 130), (ofTestPixel{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(470, 130), (ofTestPixel{0, 0, 0, 255}));
    EXPECT_EQ(readPixel(100, 50), (ofTestPixel{0, 0, 255, 255}));
}

TEST_P(ofShaderFboTest, FloatCanvasKeepsValuesAboveOne) {
    ofFbo canvas;
    ASSERT_TRUE(canvas.allocate(64, 64, OF_FBO_RGBA32F));
    canvas.begin();
    ofEnableBlendMode(OF_BLENDMODE_ADD);
    ofSetColor(255, 255, 255, 255);
    for (int i = 0; i < 3; ++i) {
        ofDrawRectangle(0, 0, 64, 64);
    }
    ofEnableAlphaBlending();
    canvas.end();
    std::vector<float> pixels;
    ASSERT_TRUE(canvas.readToPixels(pixels));
    EXPECT_NEAR(pixels[(32 * 64 + 32) * 4], 3.f, 0.01f);
}

TEST_P(ofShaderFboTest, MultisampledCanvasResolvesEdges) {
    ofFbo canvas;
    ASSERT_TRUE(canvas.allocate(64, 64, OF_FBO_RGBA8, 4));
    canvas.begin();
    ofBackground(0);
    ofSetColor(255);
    ofDrawTriangle(2, 2, 62, 10, 10, 62);
    canvas.end();
    std::vector<unsigned char> pixels;
    ASSERT_TRUE(canvas.readToPixels(pixels));
    long partial = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        partial += pixels[i] > 0 && pixels[i] < 255 ? 1 : 0;
    }
    // Edge pixels are covered in part: a resolved multisampled picture.
    EXPECT_GT(partial, 20);
    EXPECT_EQ(pixels[(20 * 64 + 20) * 4], 255);
}

TEST_P(ofShaderFboTest, BadCanvasSizesAreErrorsAndAllocateNothing) {
    struct Case {
        float w, h;
        const char* message;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0, 10, "allocate(): size 0 x 10 is not positive, nothing allocated"},
        {-5, 10, "allocate(): size -5 x 10 is not positive, nothing allocated"},
        {nan, 10, "allocate(): size nan x 10 is not a finite size, nothing allocated"},
        {100000, 100000, "is beyond the driver's limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ofTestLogCapture log;
        ofFbo canvas;
        EXPECT_FALSE(canvas.allocate(c.w, c.h));
        EXPECT_FALSE(canvas.isAllocated());
        EXPECT_EQ(canvas.getWidth(), 0.f);
        EXPECT_TRUE(contains(log.lines(), c.message)) << ::testing::PrintToString(log.lines());
        // Using it is an error too, and drawing goes on on the screen.
        canvas.begin();
        canvas.end();
        canvas.draw(0, 0);
    }
    ofSetColor(255);
    ofDrawRectangle(0, 0, 10, 10);
    EXPECT_EQ(readPixel(5, 5), (ofTestPixel{255, 255, 255, 255}));
}

OF_INSTANTIATE_BACK_ENDS(ofShaderFboTest);

// A program built from files follows them once auto reload is on, between frames only, and a
// version that does not compile leaves the running one.
TEST_P(ofShaderFboTest, AutoReloadFollowsItsFilesAndKeepsTheProgramWhenTheNewVersionFails) {
    ofTestFolder folder;
    ofShader shader;
    const std::string version = programmable() ? "#version 330 core\n" : "#version 120\n";
    const std::string vertex =
        programmable() ? version + "uniform mat4 modelViewProjectionMatrix;\nin vec4 position;\n"
                                   "void main() { gl_Position = modelViewProjectionMatrix * position; }\n"
                       : version + "void main() { gl_Position = ftransform(); }\n";
    const auto fragment = [&](const char* colour) {
        return programmable()
                   ? version + "out vec4 fragColor;\nvoid main() { fragColor = vec4(" + colour + "); }\n"
                   : version + "void main() { gl_FragColor = vec4(" + colour + "); }\n";
    };
    const auto save = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder / (name + ".new")) << text;
        std::rename((folder / (name + ".new")).c_str(), (folder / name).c_str());
    };
    const auto drawn = [&] {
        ofBackground(0);
        shader.begin();
        ofDrawRectangle(10, 10, 100, 100);
        shader.end();
        return readPixel(50, 50);
    };
    const ofTestPixel red{255, 0, 0, 255};
    const ofTestPixel green{0, 255, 0, 255};
    save("flat.vert", vertex);
    save("flat.frag", fragment("1.0, 0.0, 0.0, 1.0"));
    ASSERT_TRUE(shader.load(folder / "flat.vert", folder / "flat.frag"));
    EXPECT_FALSE(shader.getAutoReload()) << "on by default outside live mode";
    save("flat.frag", fragment("0.0, 0.0, 1.0, 1.0"));
    of::priv::pollFileWatches();
    EXPECT_EQ(drawn(), red) << "reloaded without auto reload";

    shader.setAutoReload(true);
    save("flat.frag", fragment("0.0, 1.0, 0.0, 1.0"));
    EXPECT_EQ(drawn(), red) << "reloaded before the frame loop's poll";
    of::priv::pollFileWatches();
    EXPECT_EQ(drawn(), green);

    {
        ofTestLogCapture log;
        const unsigned int running = shader.getProgram();
        save("flat.frag", version + "void main() {\n  float x = 1.0;\n  nonsense_here(x);\n}\n");
        of::priv::pollFileWatches();
        EXPECT_EQ(shader.getProgram(), running);
        EXPECT_EQ(drawn(), green);
        const std::vector<std::string> lines = log.lines();
        EXPECT_TRUE(contains(lines, "line 4 of the fragment shader of \"" + (folder / "flat.vert")))
            << ::testing::PrintToString(lines);
        EXPECT_TRUE(contains(lines, "no longer builds (see above), the running program stays"))
            << ::testing::PrintToString(lines);
    }
    // Mended, and through the vertex file as well.
    save("flat.frag", fragment("1.0, 0.0, 0.0, 1.0"));
    save("flat.vert", vertex + "\n");
    of::priv::pollFileWatches();
    EXPECT_EQ(drawn(), red);

    shader.setAutoReload(false);
    save("flat.frag", fragment("0.0, 1.0, 0.0, 1.0"));
    of::priv::pollFileWatches();
    EXPECT_EQ(drawn(), red) << "reloaded after auto reload was turned off";
}
