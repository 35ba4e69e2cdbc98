/*
 * Backs the host's OpenGL render suite with real textures. During a render action the plug-in
 * loads a clip, which copies its pixels into a new texture entered in a map under its property
 * handle; freeing it deletes a source's texture but sets the output's aside. Once the action
 * returns, the renderer reads that output back into its image and deletes it. The maps, targets
 * and EGL handles are globals of this file without a lock, and openGLDevice() has to make the
 * context before a texture can be loaded.
 */
#include "opengl_device.h"

#define EGL_EGLEXT_PROTOTYPES
#include <EGL/egl.h>
#include <EGL/eglext.h>
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <map>
#include <memory>

namespace testhost {
namespace {

GLenum textureTarget = GL_TEXTURE_2D;
// Changes only what the handle reports: the texture is still made and bound with textureTarget.
GLenum claimedTarget = 0;  // what the handles say instead, where set

struct Format {
    GLint internal;
    GLenum type;
};
// A size other than 4 or 8 bytes per pixel is taken as four 32-bit floats.
Format formatOf(int pixelBytes) {
    return pixelBytes == 4 ? Format{GL_RGBA8, GL_UNSIGNED_BYTE}
           : pixelBytes == 8 ? Format{GL_RGBA16, GL_UNSIGNED_SHORT}
                             : Format{GL_RGBA32F, GL_FLOAT};
}

// A texture the suite handed out, with its handle's properties.
struct Texture {
    explicit Texture(Image& image) : image(&image), properties(textureCatalogue()) {}
    Image* image;
    PropertySet properties;
    GLuint name = 0, framebuffer = 0;
    bool output = false;
};
// Keyed by the handle of the properties inside each Texture. The map holds pointers, so a Texture
// keeps its address, and its handle its meaning, when ownership moves.
std::map<OfxPropertySetHandle, std::unique_ptr<Texture>> handedOut;
std::unique_ptr<Texture> outputTexture;  // kept from its release to the end of the action

OfxStatus loadTexture(OfxImageClipHandle clipHandle, OfxTime, const char*, const OfxRectD*, OfxPropertySetHandle* handle) {
    if (!clipHandle || !handle) return kOfxStatErrBadHandle;
    Clip& clip = *reinterpret_cast<Clip*>(clipHandle);
    if (!clip.image) return kOfxStatFailed;
    Image& image = *clip.image;
    auto texture = std::make_unique<Texture>(image);
    const Format format = formatOf(image.pixelBytes);
    std::vector<uint8_t> rows = packedRows(image);
    glGenTextures(1, &texture->name);
    glBindTexture(textureTarget, texture->name);
    // The default minifying filter reads mipmaps; with level 0 alone a 2D texture would be
    // incomplete and could not be sampled.
    glTexParameteri(textureTarget, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(textureTarget, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The bounds exclude x2 and y2: x1 = 10 and x2 = 57 give a texture 47 wide, whose texel 0 is
    // the pixel at x = 10.
    glTexImage2D(textureTarget, 0, format.internal, image.bounds.x2 - image.bounds.x1, image.bounds.y2 - image.bounds.y1,
                 0, GL_RGBA, format.type, rows.data());
    glBindTexture(textureTarget, 0);
    // The output is the render target from now on; where it cannot be, the host is out
    // of texture memory.
    texture->output = &clip == &session().instance.clips.at(kOutput);
    // The framebuffer stays bound on return, so the plug-in draws straight into the output's
    // texture.
    if (texture->output) {
        glGenFramebuffers(1, &texture->framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, texture->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, textureTarget, texture->name, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glDeleteFramebuffers(1, &texture->framebuffer);
            glDeleteTextures(1, &texture->name);
            return kOfxStatErrMemory;
        }
    }
    // Counted only once nothing more can fail, so a refused load leaves the fetched and released
    // counts equal.
    ++record().imagesFetched;
    PropertySet& p = texture->properties;
    p.assign(kOfxImageEffectPropOpenGLTextureIndex, {number(texture->name)});
    p.assign(kOfxImageEffectPropOpenGLTextureTarget, {number(claimedTarget ? claimedTarget : textureTarget)});
    for (const char* name : {kOfxImageEffectPropPixelDepth, kOfxImageEffectPropComponents}) {
        p.assign(name, {text(image.properties.text(name).c_str())});
    }
    const std::vector<Value> bounds{number(image.bounds.x1), number(image.bounds.y1), number(image.bounds.x2),
                                    number(image.bounds.y2)};
    p.assign(kOfxImagePropBounds, bounds);
    p.assign(kOfxImagePropRegionOfDefinition, bounds);
    p.assign(kOfxImagePropRowBytes, {number(image.rowBytes)});
    *handle = p.handle();
    handedOut[*handle] = std::move(texture);
    return kOfxStatOK;
}

// Releasing a handle a second time gives kOfxStatErrBadHandle, since the first release takes it
// out of the map.
OfxStatus freeTexture(OfxPropertySetHandle handle) {
    const auto found = handedOut.find(handle);
    if (found == handedOut.end()) return kOfxStatErrBadHandle;
    ++record().imagesReleased;
    std::unique_ptr<Texture> texture = std::move(found->second);
    handedOut.erase(found);
    // The output's texture stays for the host to read; a source's goes.
    if (texture->output) {
        outputTexture = std::move(texture);
    } else {
        glDeleteTextures(1, &texture->name);
    }
    return kOfxStatOK;
}

const OfxImageEffectOpenGLRenderSuiteV1 kSuite = {loadTexture, freeTexture, []() { return kOfxStatReplyDefault; }};

// A host with OpenGL says so in its properties, which it makes when it loads the bundle.
const bool kOffered = (offerOpenGL(&kSuite), true);

// The output's pixels back into its image, its texture and framebuffer gone.
void takeBackOutput() {
    // Nothing waits here when the output was never loaded or its load failed; the image then keeps
    // its pixels.
    if (!outputTexture) return;
    Image& image = *outputTexture->image;
    // Packed from the image only to get a buffer of the right size: glReadPixels overwrites the
    // contents.
    std::vector<uint8_t> rows = packedRows(image);
    // Bound again because the plug-in may have left another framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, outputTexture->framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.bounds.x2 - image.bounds.x1, image.bounds.y2 - image.bounds.y1, GL_RGBA,
                 formatOf(image.pixelBytes).type, rows.data());
    unpackRows(rows, image);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &outputTexture->framebuffer);
    glDeleteTextures(1, &outputTexture->name);
    outputTexture.reset();
}

EGLDisplay theDisplay = EGL_NO_DISPLAY;
EGLContext theContext = EGL_NO_CONTEXT;

OpenGLDevice makeDevice() {
    OpenGLDevice made;
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API)) {
        made.fault = "no EGL display without a surface (Mesa's)";
        return made;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // No config is needed, as the context never draws to an EGL surface.
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        made.fault = "no OpenGL 3.3 core context through EGL";
        return made;
    }
    // Set only after success, so they keep their empty values when there is a fault.
    theDisplay = display;
    theContext = context;
    // glGetString needs a current context, so this has to follow eglMakeCurrent.
    made.name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return made;
}

}  // namespace

// The context becomes current only on the thread of the first call; later calls just return the
// same device.
const OpenGLDevice& openGLDevice() {
    static const OpenGLDevice device = makeDevice();
    return device;
}

void releaseOpenGLContext() { eglMakeCurrent(theDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }
void makeOpenGLContextCurrent() { eglMakeCurrent(theDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, theContext); }

void useTextureTarget(unsigned int target) { textureTarget = target; }
void claimTextureTarget(unsigned int target) { claimedTarget = target; }

// The clips' images must be set before the returned function is called. It takes the output back
// whatever the status, so a failed render leaves no output texture for the next one.
Renderer openGLRenderer() {
    return [](const Setting& setting, OfxRectI window, OfxTime time, const char* field) {
        PropertySet args = renderArgs(setting, window, time, field);
        args.assign(kOfxImageEffectPropOpenGLEnabled, {number(1)});
        const OfxStatus status = session().plugin()->mainEntry(kOfxImageEffectActionRender, session().instance.handle(),
                                                               args.handle(), nullptr);
        takeBackOutput();
        return status;
    };
}

OfxStatus openGLContextAction(const char* action) {
    return session().plugin()->mainEntry(action, session().instance.handle(), nullptr, nullptr);
}

// Looks at names 1 to 4095 in the current context. Tests compare counts before and after a render,
// so programs already there do not matter.
int openGLPrograms() {
    int programs = 0;
    for (GLuint name = 1; name < 4096; ++name) programs += glIsProgram(name) == GL_TRUE;
    return programs;
}

}  // namespace testhost
