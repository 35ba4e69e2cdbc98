/*
 * Draws one window of the transition into the bound render target with a fragment shader that
 * reads both sources as textures. renderOpenGL loads the functions, checks the texture targets,
 * gets a program from OpenGLPrograms, and then draws inside a block whose SavedState puts the
 * host's state back. Programs are cached by context and target under a lock, and releaseCurrent
 * must run with their context current to delete them. Errors are drained before the program is
 * sought and read once after the state is restored.
 */
#include "opengl_render.h"

#include <cstdio>
#include <string>
#include <utility>

#include "device_sources.h"
#include "suites.h"
#include "system_library.h"

namespace pebblize::ofx {
namespace {

// GL_TEXTURE_RECTANGLE's sampler and fetch; GL_TEXTURE_2D's otherwise.
std::string fragmentSource(GLenum target) {
    // A rectangle texture has no mipmap levels, so its texelFetch takes no level argument. The
    // version line must precede the rest of the shader, so these lines go in front of the shared
    // body.
    const char* declarations = target == GL_TEXTURE_RECTANGLE
                                   ? "#version 140\n#define SAMPLER sampler2DRect\n#define FETCH(s, p) texelFetch(s, p)\n"
                                   : "#version 140\n#define SAMPLER sampler2D\n#define FETCH(s, p) texelFetch(s, p, 0)\n";
    return declarations + std::string(kOpenGLFragmentShader);
}

// The shader or program where its compile or link took; else 0, its log kept and the
// object deleted. Shaders and programs ask the same through their own functions.
template <typename Status, typename InfoLog, typename Delete>
GLuint tookOrDeleted(GLuint object, GLenum status, Status statusOf, InfoLog infoLog, Delete remove, std::string& log) {
    GLint done = GL_FALSE;
    statusOf(object, status, &done);
    if (done) return object;
    // Zeroed, and one byte longer than the length passed on, so the text ends in a null even where
    // the driver writes nothing.
    char message[512] = {};
    infoLog(object, sizeof message - 1, nullptr, message);
    log = message;
    remove(object);
    return 0;
}

// A shader of the source, or 0 with the compiler's log.
GLuint compiled(const OpenGLApi& gl, GLenum kind, const std::string& source, std::string& log) {
    const GLuint shader = gl.createShader(kind);
    if (!shader) return 0;
    const char* text = source.c_str();
    gl.shaderSource(shader, 1, &text, nullptr);
    gl.compileShader(shader);
    return tookOrDeleted(shader, GL_COMPILE_STATUS, gl.getShaderiv, gl.getShaderInfoLog, gl.deleteShader, log);
}

// Each step runs only if the one before gave an object. A failure falls through to the deletions,
// so a vertex shader whose fragment shader did not compile is still released.
GLuint linked(const OpenGLApi& gl, GLenum target, std::string& log) {
    const GLuint vertex = compiled(gl, GL_VERTEX_SHADER, std::string("#version 140\n") + kOpenGLVertexShader, log);
    const GLuint fragment = vertex ? compiled(gl, GL_FRAGMENT_SHADER, fragmentSource(target), log) : 0;
    const GLuint program = fragment ? gl.createProgram() : 0;
    if (program) {
        gl.attachShader(program, vertex);
        gl.attachShader(program, fragment);
        // Takes effect at the next link, so it has to come before linkProgram.
        gl.bindFragDataLocation(program, 0, "color");
        gl.linkProgram(program);
    }
    // The program keeps what it linked.
    if (vertex) gl.deleteShader(vertex);
    if (fragment) gl.deleteShader(fragment);
    if (!program) return 0;
    return tookOrDeleted(program, GL_LINK_STATUS, gl.getProgramiv, gl.getProgramInfoLog, gl.deleteProgram, log);
}

// The state a render changes, taken when it starts and put back when it ends.
class SavedState {
public:
    SavedState(const OpenGLApi& gl, GLenum target) : gl_(gl), target_(target) {
        gl.getIntegerv(GL_CURRENT_PROGRAM, &program_);
        gl.getIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray_);
        gl.getIntegerv(GL_ACTIVE_TEXTURE, &activeTexture_);
        gl.getIntegerv(GL_VIEWPORT, viewport_);
        gl.getIntegerv(GL_COLOR_WRITEMASK, colorMask_);
        for (int unit = 0; unit < 2; ++unit) {
            // The binding queries answer for the active unit, so each unit is selected first; the
            // host's own active unit was read before this loop changes it.
            gl.activeTexture(GL_TEXTURE0 + unit);
            gl.getIntegerv(target == GL_TEXTURE_RECTANGLE ? GL_TEXTURE_BINDING_RECTANGLE : GL_TEXTURE_BINDING_2D,
                           &textures_[unit]);
            if (gl.genSamplers) gl.getIntegerv(GL_SAMPLER_BINDING, &samplers_[unit]);
        }
        for (int i = 0; i < kCapabilities; ++i) enabled_[i] = gl.isEnabled(kCapability[i]);
    }
    ~SavedState() {
        for (int i = 0; i < kCapabilities; ++i) enabled_[i] ? gl_.enable(kCapability[i]) : gl_.disable(kCapability[i]);
        for (int unit = 0; unit < 2; ++unit) {
            gl_.activeTexture(GL_TEXTURE0 + unit);
            gl_.bindTexture(target_, static_cast<GLuint>(textures_[unit]));
            if (gl_.genSamplers) gl_.bindSampler(unit, static_cast<GLuint>(samplers_[unit]));
        }
        // After the loop, which leaves unit 1 active.
        gl_.activeTexture(static_cast<GLenum>(activeTexture_));
        gl_.colorMask(colorMask_[0] != 0, colorMask_[1] != 0, colorMask_[2] != 0, colorMask_[3] != 0);
        gl_.viewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        gl_.bindVertexArray(static_cast<GLuint>(vertexArray_));
        gl_.useProgram(static_cast<GLuint>(program_));
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

    // Whatever would blend, test, cull or convert what the shader writes.
    static constexpr int kCapabilities = 6;
    // enabled_ holds the host's settings in this same order, and renderOpenGL turns off whatever
    // is listed here: an entry added is saved, disabled and restored with no other change than
    // kCapabilities.
    static constexpr GLenum kCapability[kCapabilities] = {GL_BLEND,     GL_DEPTH_TEST, GL_SCISSOR_TEST,
                                                          GL_STENCIL_TEST, GL_CULL_FACE, GL_FRAMEBUFFER_SRGB};

private:
    // Used again by the destructor, so the table must outlive this object.
    const OpenGLApi& gl_;
    GLenum target_;
    GLint program_ = 0, vertexArray_ = 0, activeTexture_ = GL_TEXTURE0;
    GLint viewport_[4] = {};
    GLint colorMask_[4] = {1, 1, 1, 1};
    GLint textures_[2] = {}, samplers_[2] = {};
    GLboolean enabled_[kCapabilities] = {};
};

// GL_OUT_OF_MEMORY, for one, is reported as "(OpenGL error 0x0505)" and returns kGPUOutOfMemory;
// other errors return kGPURenderFailed.
Status openGLFailure(ImageEffectHandle effect, const char* what, GLenum error) {
    char text[200];
    std::snprintf(text, sizeof text, "%s (OpenGL error 0x%04X)", what, static_cast<unsigned>(error));
    reportError(effect, text);
    return error == GL_OUT_OF_MEMORY ? kGPUOutOfMemory : kGPURenderFailed;
}

}  // namespace

// The lock is held through the build, so two threads asking for the same pair do not both compile
// it. A failed build is not stored: the next render tries again and gets a log of its own.
GLuint OpenGLPrograms::programFor(const OpenGLApi& gl, void* context, GLenum target, std::string& log) {
    std::lock_guard<std::mutex> hold(lock_);
    for (const Built& built : built_) {
        if (built.context == context && built.target == target) return built.program;
    }
    // Room is made before the program exists: if memory runs out it throws here, and the push_back
    // below cannot throw and lose a program just linked.
    built_.reserve(built_.size() + 1);
    const GLuint program = linked(gl, target, log);
    if (program) built_.push_back({context, target, program});
    return program;
}

void OpenGLPrograms::releaseCurrent() {
    OpenGLApi gl{};
    if (!loadOpenGL(gl)) return;
    void* context = currentOpenGLContext();
    std::lock_guard<std::mutex> hold(lock_);
    for (auto built = built_.begin(); built != built_.end();) {
        // Program names belong to their context. Deleting another context's name here could hit an
        // unrelated program of this one, so those entries stay until their own context is current.
        if (built->context != context) {
            ++built;
            continue;
        }
        gl.deleteProgram(built->program);
        built = built_.erase(built);
    }
}

Status renderOpenGL(ImageEffectHandle effect, const WindowRender& render, OpenGLPrograms& programs) {
    OpenGLApi gl{};
    if (!loadOpenGL(gl)) {
        reportError(effect, "the OpenGL render came without a current OpenGL context of version 3.1 or later");
        return kGPURenderFailed;
    }
    const GLenum target = static_cast<GLenum>(render.from.textureTarget);
    for (const ClipImage* source : {&render.from, &render.to}) {
        if (source->textureTarget != GL_TEXTURE_2D && source->textureTarget != GL_TEXTURE_RECTANGLE) {
            reportError(effect, "the sources' textures are neither 2D nor rectangle textures");
            return kGPURenderFailed;
        }
    }
    // The shader is built with one sampler type for both sources, so a mixed pair has no program.
    if (render.to.textureTarget != render.from.textureTarget) {
        reportError(effect, "SourceFrom's and SourceTo's textures are of different targets");
        return kGPURenderFailed;
    }
    // Errors from before this render are not its own.
    for (int pending = 0; gl.getError() != GL_NO_ERROR && pending < 64; ++pending) {
    }
    std::string log;
    const GLuint program = programs.programFor(gl, currentOpenGLContext(), target, log);
    if (!program) {
        char text[600];
        std::snprintf(text, sizeof text, "the OpenGL shaders do not build in this context: %.500s", log.c_str());
        reportError(effect, text);
        return kGPURenderFailed;
    }
    {
        // Taken before the first change below. Its destructor runs at the end of this block, ahead
        // of the final getError, so an error in restoring fails the render too.
        const SavedState saved(gl, target);
        gl.useProgram(program);
        const TileChoice& choice = render.choice;
        const RectI& out = render.output.bounds;
        // A name the linked program does not use gives -1, which the uniform calls ignore.
        auto at = [&](const char* name) { return gl.getUniformLocation(program, name); };
        gl.uniform1i(at("va"), 0);
        gl.uniform1i(at("vb"), 1);
        gl.uniform2i(at("outputOrigin"), out.x1, out.y1);
        // Bounds exclude their upper edge and y grows upward, so the top row is y2 - 1: a window
        // with y from 0 to 1080 starts at row 1079.
        gl.uniform2i(at("windowTopLeft"), render.area.x1, render.area.y2 - 1);
        for (const auto& [name, source] : {std::pair{"vaBounds", &render.from}, std::pair{"vbBounds", &render.to}}) {
            gl.uniform4i(at(name), source->bounds.x1, source->bounds.y1, source->bounds.x2, source->bounds.y2);
        }
        gl.uniform1ui(at("revealedCells"), choice.revealedCells);
        gl.uniform1i(at("cellSize"), choice.cellSize);
        gl.uniform2i(at("tile"), choice.firstColumn, choice.firstLine);

        GLuint sampler = 0;
        if (gl.genSamplers) {
            // A new sampler's default minifying filter expects mipmaps, without which a texture of
            // a single level counts as incomplete; nearest filtering needs none.
            gl.genSamplers(1, &sampler);
            gl.samplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gl.samplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        // Units 0 and 1 match the values given to va and vb above. A bound sampler overrides the
        // texture's own parameters, so the host's textures are not modified.
        for (const auto& [unit, source] : {std::pair{0, &render.from}, std::pair{1, &render.to}}) {
            gl.activeTexture(GL_TEXTURE0 + unit);
            gl.bindTexture(target, source->texture);
            if (sampler) gl.bindSampler(unit, sampler);
        }
        for (GLenum capability : SavedState::kCapability) gl.disable(capability);
        gl.colorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The viewport counts from the output texture's corner, not from absolute pixels: a window
        // starting at x 100 in an output starting at x 40 gives 60. With the scissor test off, it
        // is what confines the triangle to the window.
        gl.viewport(render.area.x1 - out.x1, render.area.y1 - out.y1, render.width(), render.height());
        // A core profile context refuses to draw without a vertex array bound. This one stays
        // empty, as no vertex attributes are set up for the three vertices.
        GLuint vertexArray = 0;
        gl.genVertexArrays(1, &vertexArray);
        gl.bindVertexArray(vertexArray);
        gl.drawArrays(GL_TRIANGLES, 0, 3);
        gl.bindVertexArray(0);
        gl.deleteVertexArrays(1, &vertexArray);
        if (sampler) {
            // Unbound before deletion; SavedState then binds the host's samplers again.
            for (GLuint unit : {0u, 1u}) gl.bindSampler(unit, 0);
            gl.deleteSamplers(1, &sampler);
        }
    }
    if (const GLenum error = gl.getError(); error != GL_NO_ERROR) {
        return openGLFailure(effect, "the OpenGL render failed", error);
    }
    return kOK;
}

}  // namespace pebblize::ofx
