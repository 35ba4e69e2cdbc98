#include "render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "describe.h"
#include "image.h"
#include "instance.h"
#include "ofx/ofx_names.h"
#include "opencl_render.h"
#include "opengl_render.h"
#include "render/progress.h"
#include "render/region_render.h"
#include "render/reveal_matrix.h"
#include "render/tile_choice.h"
#include "suites.h"
#include "window_render.h"

namespace pebblize::ofx {
namespace {

// A parameter's value at time into value (a double* or an int*, by its type); false
// where the effect has no such parameter or the host cannot say.
template <typename Value>
bool parameterAt(ImageEffectHandle effect, const char* name, Time time, Value& value) {
    const Suites& s = suites();
    ParamSetHandle params = nullptr;
    ParamHandle param = nullptr;
    return s.effect->getParamSet(effect, &params) == kOK &&
           s.parameter->paramGetHandle(params, name, &param, nullptr) == kOK && param &&
           s.parameter->paramGetValueAtTime(param, time, &value) == kOK;
}

// The Transition parameter at time, taken to 0 to 1 and to the nearest float.
Status progressAt(ImageEffectHandle effect, Time time, float& progress) {
    double value = 0;
    if (!parameterAt(effect, kParamTransition, time, value)) {
        reportError(effect, "the Transition parameter cannot be read");
        return kFailed;
    }
    progress = saturatedProgress(value);
    return kOK;
}

// Pixels a side of a cell at this render scale: the full-resolution size scaled and
// rounded, at least 1. Projects from before the parameter existed get cells of one
// pixel.
int32_t cellPixelsAt(ImageEffectHandle effect, Time time, double scale) {
    int cell = 1;
    if (!parameterAt(effect, kParamPebbleSize, time, cell)) cell = 1;
    cell = std::clamp(cell, 1, kLargestCellSize);
    return std::max(1, static_cast<int32_t>(std::lround(cell * scale)));
}

// A source's pixels over the window, each row where the output's row is, so that one
// row step serves all three: the source image itself where it covers the window with
// the output's row bytes, else a copy of what it covers, transparent black elsewhere.
class SourceView {
public:
    SourceView(const ClipImage& source, const ClipImage& output, const RectI& window) {
        const bool covers = source.bounds.x1 <= window.x1 && source.bounds.y1 <= window.y1 &&
                            source.bounds.x2 >= window.x2 && source.bounds.y2 >= window.y2;
        if (covers && source.rowBytes == output.rowBytes) {
            top_ = source.at(window.x1, window.y2 - 1);
            return;
        }
        const int rows = window.y2 - window.y1;
        const size_t step = static_cast<size_t>(std::abs(output.rowBytes));
        copy_.assign(step * static_cast<size_t>(rows), 0);
        // Row y of the window at the offset that the output's row step gives it.
        auto rowOf = [&](int y) {
            const int64_t fromTop = int64_t{window.y2} - 1 - y;
            const int64_t index = output.rowBytes > 0 ? rows - 1 - fromTop : fromTop;
            return copy_.data() + index * static_cast<int64_t>(step);
        };
        top_ = rowOf(window.y2 - 1);
        const int x1 = std::max(window.x1, source.bounds.x1), x2 = std::min(window.x2, source.bounds.x2);
        const int y1 = std::max(window.y1, source.bounds.y1), y2 = std::min(window.y2, source.bounds.y2);
        for (int y = y1; y < y2 && x1 < x2; ++y) {
            std::memcpy(rowOf(y) + int64_t{x1 - window.x1} * source.pixelBytes, source.at(x1, y),
                        static_cast<size_t>(x2 - x1) * source.pixelBytes);
        }
    }
    const uint8_t* top() const { return top_; }

private:
    std::vector<uint8_t> copy_;
    const uint8_t* top_ = nullptr;
};

// The window's rows, top to bottom, shared among threads: each slice renders its own
// rows, anchored at their absolute rows.
struct Frame {
    RegionBuffers region;  // the whole window, from its top row down
    int pixelBytes;
    float progress;
    Stores stores;
};

void renderSlice(unsigned int index, unsigned int count, void* argument) {
    const Frame& frame = *static_cast<const Frame*>(argument);
    const RowRange rows = sliceRows(frame.region.height, static_cast<int>(index), static_cast<int>(count));
    if (rows.count <= 0) return;
    const RegionBuffers slice = rowsOf(frame.region, rows);
    switch (frame.pixelBytes) {
    case 4: return renderRegion<WholePixels<4>>(slice, frame.progress, FullFrame, frame.stores);
    case 8: return renderRegion<WholePixels<8>>(slice, frame.progress, FullFrame, frame.stores);
    default: return renderRegion<WholePixels<16>>(slice, frame.progress, FullFrame, frame.stores);
    }
}

// Windows of less than this render on the calling thread: splitting costs more.
constexpr int64_t kThreadedFromBytes = int64_t{1} << 20;
constexpr int kRowsPerSliceAtLeast = 16;

void renderFrame(Frame& frame) {
    const Suites& s = suites();
    const int64_t bytes = int64_t{frame.region.width} * frame.pixelBytes * frame.region.height;
    unsigned int threads = 1;
    if (s.multiThread && bytes >= kThreadedFromBytes && s.multiThread->multiThreadNumCPUs(&threads) == kOK) {
        threads = std::min<unsigned int>(threads, static_cast<unsigned int>(frame.region.height / kRowsPerSliceAtLeast));
    }
    if (threads > 1 && s.multiThread->multiThread(renderSlice, threads, &frame) == kOK) return;
    renderSlice(0, 1, &frame);
}

// The render scale of the action's arguments; 1 where a host leaves it out, as
// hosts that render at one resolution may, or hands over one that is not positive.
struct RenderScale {
    double x = 1, y = 1;
};
RenderScale renderScaleOf(PropertySetHandle inArgs) {
    double given[2] = {};
    if (suites().property->propGetDoubleN(inArgs, prop::kRenderScale, 2, given) != kOK || !(given[0] > 0) ||
        !(given[1] > 0)) {
        return {};
    }
    return {given[0], given[1]};
}

// The output image's stores, whatever window of it a call renders: a host that tiles a
// frame, or renders its windows at once, gets the stores of the whole image in every
// tile.
Stores storesOf(const ClipImage& output) {
    return storesFor((int64_t{output.bounds.x2} - output.bounds.x1) * output.pixelBytes *
                     (int64_t{output.bounds.y2} - output.bounds.y1));
}

// Pixel coordinates of a canonical edge at this scale, rounded outward.
int leftPixel(double x, double scale, double pixelAspectRatio) {
    return static_cast<int>(std::floor(x * scale / pixelAspectRatio + 1e-9));
}
int topPixelRow(double y, double scale) { return static_cast<int>(std::ceil(y * scale - 1e-9)) - 1; }

// Where this render's images are: on a device where the host enabled its render.
ImageMemory memoryOf(PropertySetHandle inArgs) {
    const PropertySuiteV1& p = *suites().property;
    int enabled = 0;
    if (p.propGetInt(inArgs, prop::kOpenCLEnabled, 0, &enabled) == kOK && enabled) return ImageMemory::OpenCL;
    if (p.propGetInt(inArgs, prop::kOpenGLEnabled, 0, &enabled) == kOK && enabled) return ImageMemory::OpenGL;
    return ImageMemory::Host;
}

// The window in memory, over the host's threads where it has them.
Status renderOnCpu(const WindowRender& window, float progress) {
    const ClipImage& output = window.output;
    const RectI& area = window.area;
    const SourceView fromView(window.from, output, area), toView(window.to, output, area);
    // From the window's top row down: the next row is a row step lower in memory.
    Frame frame{{output.at(area.x1, area.y2 - 1), fromView.top(), toView.top(), -output.rowBytes, window.width(),
                 window.height(), window.choice.firstLine, window.choice.firstColumn, window.choice.cellSize},
                output.pixelBytes, progress, storesOf(output)};
    renderFrame(frame);
    return kOK;
}

}  // namespace

Status render(ImageEffectHandle effect, PropertySetHandle inArgs) {
    const Suites& s = suites();
    double time = 0;
    int window[4] = {};
    if (!inArgs || s.property->propGetDouble(inArgs, prop::kTime, 0, &time) != kOK ||
        s.property->propGetIntN(inArgs, prop::kRenderWindow, 4, window) != kOK) {
        reportError(effect, "the render action came without its time or render window");
        return kFailed;
    }
    const RenderScale scale = renderScaleOf(inArgs);

    float progress = 0;
    if (const Status status = progressAt(effect, time, progress); status != kOK) return status;
    const ImageMemory memory = memoryOf(inArgs);
    if (memory == ImageMemory::OpenGL && !s.openGL) {
        reportError(effect, "the host asked for an OpenGL render and has no OpenGL render suite");
        return kGPURenderFailed;
    }
    ClipImage output, from, to;
    for (auto& [image, name] : {std::pair{&output, kClipOutput}, std::pair{&from, kClipSourceFrom},
                                std::pair{&to, kClipSourceTo}}) {
        if (const Status status = image->fetch(effect, name, time, memory); status != kOK) return status;
    }
    if (from.pixelBytes != output.pixelBytes || to.pixelBytes != output.pixelBytes) {
        reportError(effect, "SourceFrom, SourceTo and Output must be of one pixel depth");
        return kFailed;
    }

    // Never a pixel outside the output image.
    const RectI area{std::max(window[0], output.bounds.x1), std::max(window[1], output.bounds.y1),
                     std::min(window[2], output.bounds.x2), std::min(window[3], output.bounds.y2)};
    if (area.x2 <= area.x1 || area.y2 <= area.y1) return kOK;

    // The tile is anchored at the top-left pixel of the output's region of definition.
    RectD definition{};
    if (s.effect->clipGetRegionOfDefinition(output.clip, time, &definition) != kOK) {
        reportError(effect, "the output's region of definition is unknown");
        return kFailed;
    }
    const int anchorLeft = leftPixel(definition.x1, scale.x, output.pixelAspectRatio);
    const int anchorTop = topPixelRow(definition.y2, scale.y);
    const WindowRender windowRender{output, from, to, area,
                                    tileChoiceFor(progress, cellPixelsAt(effect, time, scale.x),
                                                  int64_t{area.x1} - anchorLeft, int64_t{anchorTop} - (area.y2 - 1))};
    // Without the instance's data, a device render's programs are its own.
    Instance* instance = instanceOf(effect);
    switch (memory) {
    case ImageMemory::OpenCL: {
        OpenCLPrograms ownPrograms;
        return renderOpenCL(effect, inArgs, windowRender, instance ? instance->openCL : ownPrograms);
    }
    case ImageMemory::OpenGL: {
        OpenGLPrograms ownPrograms;
        const Status status = renderOpenGL(effect, windowRender, instance ? instance->openGL : ownPrograms);
        if (!instance) ownPrograms.releaseCurrent();
        return status;
    }
    case ImageMemory::Host: break;
    }
    return renderOnCpu(windowRender, progress);
}

Status isIdentity(ImageEffectHandle effect, PropertySetHandle inArgs, PropertySetHandle outArgs) {
    const Suites& s = suites();
    double time = 0;
    if (!inArgs || !outArgs || s.property->propGetDouble(inArgs, prop::kTime, 0, &time) != kOK) return kReplyDefault;
    float progress = 0;
    if (progressAt(effect, time, progress) != kOK) return kFailed;
    const char* shown = showsVaWhole(progress) ? kClipSourceFrom : showsVbWhole(progress) ? kClipSourceTo : nullptr;
    if (!shown) return kReplyDefault;
    s.property->propSetString(outArgs, prop::kName, 0, shown);
    s.property->propSetDouble(outArgs, prop::kTime, 0, time);
    return kOK;
}

}  // namespace pebblize::ofx
