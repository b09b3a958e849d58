#include <GL/glew.h>

#include "ofGLTestFixture.h"
#include "ofGLUtils.h"

TEST(ofGLUtilsContextTest, ExtensionCheckAsksTheRunningImplementation) {
    ofTestGLContext context(1024, 768);
    ASSERT_TRUE(context.isReady()) << context.error();
    // Every implementation that offers GL 2.1 has had this since 1.3.
    EXPECT_TRUE(ofGLCheckExtension("GL_ARB_multitexture"));
    EXPECT_FALSE(ofGLCheckExtension("GL_not_an_extension"));
    EXPECT_FALSE(ofGLCheckExtension(""));
}
