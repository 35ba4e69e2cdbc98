// The OpenFX bundle's OpenGL render in the strict host, with a context of the host's
// on Mesa: the clips' images handed over as 2D and as rectangle textures, every case
// rendered as the CPU renders it, byte for byte; the context's state as the host left
// it, whatever would blend or test switched on; the programs built once per context
// and target and deleted when the host detaches the instance; and failures ending
// the render with a GPU status and a message.
#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>
#include <vector>

#include "opengl_device.h"
#include "session.h"

using namespace testhost;

namespace {

#define SKIP_WITHOUT_OPENGL()                                                        \
    ASSERT_NE(session().plugin(), nullptr) << session().fault();                     \
    if (!openGLDevice().fault.empty()) GTEST_SKIP() << openGLDevice().fault

// Renders one frame of the setting whole, and says what was wrong.
std::string oneFrameWrong(const Setting& s = Setting{}) { return renderedWrong(s, Layout::Whole, openGLRenderer()); }

}  // namespace

TEST(OfxOpenGL, DescribesItsRender) {
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
    EXPECT_EQ(session().descriptor.properties.text(kOfxImageEffectPropOpenGLRenderSupported), "true");
}

TEST(OfxOpenGL, TexturesRenderEveryCaseAsTheCpuDoes) {
    SKIP_WITHOUT_OPENGL();
    for (GLenum target : {GL_TEXTURE_2D, GL_TEXTURE_RECTANGLE}) {
        useTextureTarget(target);
        const std::vector<std::string> wrong = wrongDeviceCases(openGLRenderer());
        for (size_t i = 0; i < wrong.size() && i < 10; ++i) ADD_FAILURE() << wrong[i];
        EXPECT_EQ(wrong.size(), 0u) << "on " << openGLDevice().name << ", texture target 0x" << std::hex << target;
    }
    useTextureTarget(GL_TEXTURE_2D);
    EXPECT_EQ(record().imagesFetched.load(), record().imagesReleased.load());
    EXPECT_EQ(unexpectedRefusals(), "");
}

TEST(OfxOpenGL, LeavesTheContextsStateAsTheHostHadIt) {
    SKIP_WITHOUT_OPENGL();
    // Blending into black and a scissor of one pixel would spoil every pixel written.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ZERO);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    glViewport(3, 4, 5, 6);
    glActiveTexture(GL_TEXTURE3);
    EXPECT_EQ(oneFrameWrong(), "");
    GLint viewport[4] = {}, active = 0, mask[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{3, 4, 5, 6}));
    EXPECT_EQ(std::vector<GLint>(mask, mask + 4), (std::vector<GLint>{1, 0, 1, 0}));
    EXPECT_EQ(active, GL_TEXTURE3);
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(OfxOpenGL, ProgramsAreBuiltOncePerContextAndTargetAndDeletedWhenDetached) {
    SKIP_WITHOUT_OPENGL();
    ASSERT_EQ(openGLContextAction(kOfxActionOpenGLContextDetached), kOfxStatOK);
    const int before = openGLPrograms();
    EXPECT_EQ(openGLContextAction(kOfxActionOpenGLContextAttached), kOfxStatReplyDefault);  // nothing to make yet
    EXPECT_EQ(oneFrameWrong(), "");
    EXPECT_EQ(openGLPrograms(), before + 1);
    EXPECT_EQ(oneFrameWrong(Setting{16, 10, 5}), "");
    EXPECT_EQ(openGLPrograms(), before + 1) << "a second program for the same context and target";
    useTextureTarget(GL_TEXTURE_RECTANGLE);
    EXPECT_EQ(oneFrameWrong(), "");
    useTextureTarget(GL_TEXTURE_2D);
    EXPECT_EQ(openGLPrograms(), before + 2);
    ASSERT_EQ(openGLContextAction(kOfxActionOpenGLContextDetached), kOfxStatOK);
    EXPECT_EQ(openGLPrograms(), before);
}

TEST(OfxOpenGL, FailuresEndTheRenderWithAStatusAndAMessage) {
    SKIP_WITHOUT_OPENGL();
    struct Case {
        const char* name;
        void (*spoil)();
        void (*mend)();
        OfxStatus status;
        const char* message;
    };
    const Case cases[] = {
        {"a host out of texture memory", releaseOpenGLContext, makeOpenGLContextCurrent, kOfxStatGPUOutOfMemory,
         "Output has no texture: the device is out of memory"},
        {"3D textures", [] { claimTextureTarget(GL_TEXTURE_3D); }, [] { claimTextureTarget(0); },
         kOfxStatGPURenderFailed, "neither 2D nor rectangle textures"},
    };
    for (const Case& c : cases) {
        const Setting s;
        auto out = imageOf(4, s.frame(), 0, false), from = imageOf(4, s.frame(), 0, false), to = imageOf(4, s.frame(), 0, false);
        setImages(s, out, from, to);
        const std::vector<uint8_t> before = out->storage;
        record().messages.clear();
        c.spoil();
        EXPECT_EQ(openGLRenderer()(s, s.frame(), kTime, kOfxImageFieldNone), c.status) << c.name;
        c.mend();
        EXPECT_EQ(out->storage, before) << c.name;
        ASSERT_EQ(record().messages.size(), 1u) << c.name;
        EXPECT_NE(record().messages[0].find(c.message), std::string::npos) << c.name << ": " << record().messages[0];
    }
    EXPECT_EQ(record().imagesFetched.load(), record().imagesReleased.load());
}
