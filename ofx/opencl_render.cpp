#include "opencl_render.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "device_sources.h"
#include "ofx/ofx_names.h"
#include "suites.h"

namespace pebblize::ofx {
namespace {

Status openCLFailure(ImageEffectHandle effect, const char* call, cl_int error) {
    char text[160];
    std::snprintf(text, sizeof text, "OpenCL's %s failed (error %d)", call, static_cast<int>(error));
    reportError(effect, text);
    const bool outOfMemory =
        error == CL_OUT_OF_RESOURCES || error == CL_OUT_OF_HOST_MEMORY || error == CL_MEM_OBJECT_ALLOCATION_FAILURE;
    return outOfMemory ? kGPUOutOfMemory : kGPURenderFailed;
}

Status inputFailure(ImageEffectHandle effect, const char* clipName, const char* fault) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %s", clipName, fault);
    reportError(effect, text);
    return kFailed;
}

// A kernel's arguments in order; the first failure is kept.
class KernelArguments {
public:
    KernelArguments(const OpenCLApi& cl, cl_kernel kernel) : cl_(cl), kernel_(kernel) {}
    template <typename Value>
    KernelArguments& operator<<(const Value& value) {
        if (error_ == CL_SUCCESS) error_ = cl_.setKernelArg(kernel_, index_++, sizeof value, &value);
        return *this;
    }
    cl_int error() const { return error_; }

private:
    const OpenCLApi& cl_;
    cl_kernel kernel_;
    cl_uint index_ = 0;
    cl_int error_ = CL_SUCCESS;
};

// An OpenCL object the render makes, released on every path; the enqueued work keeps
// its own reference. Made by kernelOf and wordsOnDevice.
template <typename Handle>
class Owned {
public:
    using Release = cl_int(CL_API_CALL*)(Handle);
    Owned(Handle handle, cl_int error, Release release) : handle_(handle), error_(error), release_(release) {}
    ~Owned() {
        if (handle_) release_(handle_);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Handle get() const { return handle_; }
    cl_int error() const { return error_; }

private:
    Handle handle_;
    cl_int error_;
    Release release_;
};

// The program's kernel of this name.
Owned<cl_kernel> kernelOf(const OpenCLApi& cl, cl_program program, const char* name) {
    cl_int error = CL_SUCCESS;
    cl_kernel kernel = cl.createKernel(program, name, &error);
    return {kernel, error, cl.releaseKernel};
}

// A buffer of the context's holding these words, for kernels to read.
Owned<cl_mem> wordsOnDevice(const OpenCLApi& cl, cl_context context, const std::vector<cl_uint>& words) {
    cl_int error = CL_SUCCESS;
    cl_mem buffer = cl.createBuffer(context, CL_MEM_READ_ONLY | CL_MEM_COPY_HOST_PTR, words.size() * sizeof(cl_uint),
                                    const_cast<cl_uint*>(words.data()), &error);
    return {buffer, error, cl.releaseMemObject};
}

cl_int4 rectangle(const RectI& rect) { return {{rect.x1, rect.y1, rect.x2, rect.y2}}; }

// A picture in its buffer, in 32-bit words: the offset of the window's top-left pixel,
// which may lie outside the buffer for a source that does not cover the window, and
// the words from a window row to the one below. Its row bytes are whole words.
cl_long2 bufferPlace(const WindowRender& render, const ClipImage& image) {
    const int64_t rows = int64_t{image.bounds.y2} - image.bounds.y1;
    // Pixel (x1, y1) is the buffer's first pixel where rows go up, its last row's where they go down.
    const int64_t first = image.rowBytes < 0 ? (rows - 1) * -int64_t{image.rowBytes} : 0;
    const int64_t top = int64_t{render.area.y2} - 1;
    const int64_t offset = first + (top - image.bounds.y1) * image.rowBytes +
                           (int64_t{render.area.x1} - image.bounds.x1) * image.pixelBytes;
    return {{static_cast<cl_long>(offset / 4), static_cast<cl_long>(-int64_t{image.rowBytes} / 4)}};
}

// Whether the image's buffer holds its bounds' rows as its row bytes lay them out.
bool bufferHoldsImage(const OpenCLApi& cl, const ClipImage& image) {
    cl_mem_object_type type = 0;
    size_t size = 0;
    const auto buffer = reinterpret_cast<cl_mem>(image.data);
    if (cl.getMemObjectInfo(buffer, CL_MEM_TYPE, sizeof type, &type, nullptr) != CL_SUCCESS ||
        type != CL_MEM_OBJECT_BUFFER || cl.getMemObjectInfo(buffer, CL_MEM_SIZE, sizeof size, &size, nullptr) != CL_SUCCESS) {
        return false;
    }
    const int64_t rows = int64_t{image.bounds.y2} - image.bounds.y1;
    const int64_t width = int64_t{image.bounds.x2} - image.bounds.x1;
    const int64_t needed = rows <= 0 || width <= 0 ? 0 : (rows - 1) * std::llabs(image.rowBytes) + width * image.pixelBytes;
    return static_cast<uint64_t>(needed) <= size;
}

// Whether the image is a 2D image of RGBA texels covering its bounds; float says
// whether its texels read as floats (normalized or float channels) or as unsigned
// integers.
bool imageHoldsImage(const OpenCLApi& cl, const ClipImage& image, bool& floats) {
    cl_mem_object_type type = 0;
    cl_image_format format{};
    size_t width = 0, height = 0;
    const auto memory = static_cast<cl_mem>(image.openCLImage);
    if (cl.getMemObjectInfo(memory, CL_MEM_TYPE, sizeof type, &type, nullptr) != CL_SUCCESS ||
        type != CL_MEM_OBJECT_IMAGE2D ||
        cl.getImageInfo(memory, CL_IMAGE_FORMAT, sizeof format, &format, nullptr) != CL_SUCCESS ||
        cl.getImageInfo(memory, CL_IMAGE_WIDTH, sizeof width, &width, nullptr) != CL_SUCCESS ||
        cl.getImageInfo(memory, CL_IMAGE_HEIGHT, sizeof height, &height, nullptr) != CL_SUCCESS ||
        format.image_channel_order != CL_RGBA) {
        return false;
    }
    switch (format.image_channel_data_type) {
    case CL_UNORM_INT8: case CL_UNORM_INT16: case CL_HALF_FLOAT: case CL_FLOAT: floats = true; break;
    case CL_UNSIGNED_INT8: case CL_UNSIGNED_INT16: case CL_UNSIGNED_INT32: floats = false; break;
    default: return false;
    }
    return int64_t{image.bounds.x2} - image.bounds.x1 <= static_cast<int64_t>(width) &&
           int64_t{image.bounds.y2} - image.bounds.y1 <= static_cast<int64_t>(height);
}

// An image's texel of the window's top-left pixel.
cl_int2 texelOf(const WindowRender& render, const ClipImage& image) {
    return {{render.area.x1 - image.bounds.x1, render.area.y2 - 1 - image.bounds.y1}};
}

// A kernel over a rectangle of the window, a work item a pixel: columns and rows
// from its top-left.
cl_int enqueue(const OpenCLApi& cl, cl_command_queue queue, const Owned<cl_kernel>& kernel, const RectI& over) {
    const size_t offset[2] = {static_cast<size_t>(over.x1), static_cast<size_t>(over.y1)};
    const size_t items[2] = {static_cast<size_t>(over.x2 - over.x1), static_cast<size_t>(over.y2 - over.y1)};
    return cl.enqueueNDRangeKernel(queue, kernel.get(), 2, offset, items, nullptr, 0, nullptr, nullptr);
}

// The choice's arguments, last in every kernel's list.
KernelArguments& operator<<(KernelArguments& arguments, const TileChoice& choice) {
    return arguments << cl_uint{choice.revealedCells} << cl_uint(choice.cellSize)
                     << cl_int2{{choice.firstColumn, choice.firstLine}} << cl_ulong{choice.tileReciprocal};
}

// Images: a work item a pixel, read and written as the images' channels are.
Status enqueueImages(ImageEffectHandle effect, const OpenCLApi& cl, cl_command_queue queue, cl_program program,
                     const WindowRender& render, bool floats) {
    const auto kernel = kernelOf(cl, program, floats ? "pebblize_images_float" : "pebblize_images_uint");
    if (!kernel.get()) return openCLFailure(effect, "clCreateKernel", kernel.error());
    KernelArguments arguments(cl, kernel.get());
    arguments << static_cast<cl_mem>(render.output.openCLImage) << texelOf(render, render.output);
    for (const ClipImage* source : {&render.from, &render.to}) {
        arguments << static_cast<cl_mem>(source->openCLImage) << texelOf(render, *source)
                  << rectangle(sourcePixelsOver(render, *source));
    }
    arguments << render.choice;
    if (arguments.error() != CL_SUCCESS) return openCLFailure(effect, "clSetKernelArg", arguments.error());
    const cl_int error = enqueue(cl, queue, kernel, {0, 0, render.width(), render.height()});
    return error == CL_SUCCESS ? kOK : openCLFailure(effect, "clEnqueueNDRangeKernel", error);
}

// For each tile row, the select's mask of every word of a row of the span, which
// starts `column` pixels right of the window's first: all ones where the word's pixel
// shows Vb.
std::vector<cl_uint> rowMasks(const TileChoice& choice, int column, int pixels, int pixelWords) {
    const int tile = 3 * choice.cellSize;
    std::vector<cl_uint> masks(size_t{3} * size_t(pixels) * size_t(pixelWords));
    cl_uint* word = masks.data();
    for (uint32_t tileRow = 0; tileRow < 3; ++tileRow) {
        int place = (choice.firstColumn + column) % tile;
        for (int pixel = 0; pixel < pixels; ++pixel) {
            const uint32_t tileColumn = uint32_t(place >= choice.cellSize) + uint32_t(place >= 2 * choice.cellSize);
            const cl_uint mask = (choice.revealedCells >> (3 * tileRow + tileColumn) & 1u) ? ~cl_uint{0} : 0;
            word = std::fill_n(word, pixelWords, mask);
            place = place + 1 == tile ? 0 : place + 1;
        }
    }
    return masks;
}

// Buffers: where both sources have every pixel, one select of their words for every
// 16 bytes; around it, where a source ends and where a row's last words are fewer
// than 16 bytes, pixel by pixel with black outside the source, in at most four
// rectangles.
Status enqueueBuffers(ImageEffectHandle effect, const OpenCLApi& cl, cl_command_queue queue, cl_context context,
                      cl_program program, const WindowRender& render) {
    const int pixelWords = render.output.pixelBytes / 4;
    const RectI fromHas = sourcePixelsOver(render, render.from), toHas = sourcePixelsOver(render, render.to);
    RectI inside{std::max(fromHas.x1, toHas.x1), std::max(fromHas.y1, toHas.y1), std::min(fromHas.x2, toHas.x2),
                 std::min(fromHas.y2, toHas.y2)};
    if (inside.x2 <= inside.x1 || inside.y2 <= inside.y1) inside = {0, 0, 0, 0};
    const int groupPixels = 4 / pixelWords, groups = (inside.x2 - inside.x1) / groupPixels;
    const RectI selected{inside.x1, inside.y1, inside.x1 + groups * groupPixels, inside.y2};
    const RectI edges[] = {{0, 0, render.width(), inside.y1},
                           {0, inside.y2, render.width(), render.height()},
                           {0, inside.y1, inside.x1, inside.y2},
                           {selected.x2, inside.y1, render.width(), inside.y2}};

    const cl_long2 places[] = {bufferPlace(render, render.output), bufferPlace(render, render.from),
                               bufferPlace(render, render.to)};
    auto pictures = [&](KernelArguments& arguments, cl_long firstWord) -> KernelArguments& {
        auto from = [firstWord](cl_long2 place) { return cl_long2{{place.s[0] + firstWord, place.s[1]}}; };
        return arguments << reinterpret_cast<cl_mem>(render.output.data) << from(places[0])
                         << reinterpret_cast<cl_mem>(render.from.data) << from(places[1])
                         << reinterpret_cast<cl_mem>(render.to.data) << from(places[2]) << render.choice;
    };
    if (groups > 0) {
        const auto masks = wordsOnDevice(cl, context, rowMasks(render.choice, selected.x1, selected.x2 - selected.x1, pixelWords));
        if (!masks.get()) return openCLFailure(effect, "clCreateBuffer", masks.error());
        const auto select = kernelOf(cl, program, "pebblize_buffers_select");
        if (!select.get()) return openCLFailure(effect, "clCreateKernel", select.error());
        KernelArguments arguments(cl, select.get());
        pictures(arguments, cl_long{selected.x1} * pixelWords) << masks.get() << cl_uint(groups * 4);
        if (arguments.error() != CL_SUCCESS) return openCLFailure(effect, "clSetKernelArg", arguments.error());
        // A work item a group of words, counted from the span's first; its rows from the window's top.
        const size_t offset[2] = {0, static_cast<size_t>(selected.y1)};
        const size_t items[2] = {static_cast<size_t>(groups), static_cast<size_t>(selected.y2 - selected.y1)};
        const cl_int error = cl.enqueueNDRangeKernel(queue, select.get(), 2, offset, items, nullptr, 0, nullptr, nullptr);
        if (error != CL_SUCCESS) return openCLFailure(effect, "clEnqueueNDRangeKernel", error);
    }
    // A window the select covers whole, as a frame's often is, needs no edge kernel.
    const auto empty = [](const RectI& over) { return over.x2 <= over.x1 || over.y2 <= over.y1; };
    if (std::all_of(std::begin(edges), std::end(edges), empty)) return kOK;
    const auto edge = kernelOf(cl, program, "pebblize_buffers_edge");
    if (!edge.get()) return openCLFailure(effect, "clCreateKernel", edge.error());
    KernelArguments arguments(cl, edge.get());
    pictures(arguments, 0) << rectangle(fromHas) << rectangle(toHas) << cl_uint(pixelWords);
    if (arguments.error() != CL_SUCCESS) return openCLFailure(effect, "clSetKernelArg", arguments.error());
    for (const RectI& over : edges) {
        if (empty(over)) continue;
        if (const cl_int error = enqueue(cl, queue, edge, over); error != CL_SUCCESS) {
            return openCLFailure(effect, "clEnqueueNDRangeKernel", error);
        }
    }
    return kOK;
}

}  // namespace

OpenCLPrograms::~OpenCLPrograms() {
    for (const auto& [context, program] : built_) openCL()->releaseProgram(program);
}

cl_program OpenCLPrograms::programFor(cl_context context, cl_device_id device, cl_int& error, std::vector<char>& log) {
    const OpenCLApi& cl = *openCL();
    std::lock_guard<std::mutex> hold(lock_);
    for (const auto& [builtFor, program] : built_) {
        if (builtFor == context) return program;
    }
    built_.reserve(built_.size() + 1);
    const char* source = kOpenCLKernels;
    cl_program program = cl.createProgramWithSource(context, 1, &source, nullptr, &error);
    if (!program) return nullptr;
    // For every device of the context: the host may hand over another of its queues.
    error = cl.buildProgram(program, 0, nullptr, "", nullptr, nullptr);
    if (error != CL_SUCCESS) {
        // A failed build always leaves a log, if only an empty one.
        size_t size = 0;
        if (cl.getProgramBuildInfo(program, device, CL_PROGRAM_BUILD_LOG, 0, nullptr, &size) != CL_SUCCESS) size = 0;
        log.assign(size + 1, '\0');
        if (size) cl.getProgramBuildInfo(program, device, CL_PROGRAM_BUILD_LOG, size, log.data(), nullptr);
        cl.releaseProgram(program);
        return nullptr;
    }
    built_.emplace_back(context, program);
    return program;
}

Status renderOpenCL(ImageEffectHandle effect, PropertySetHandle inArgs, const WindowRender& render,
                    OpenCLPrograms& programs) {
    const OpenCLApi* api = openCL();
    if (!api) {
        reportError(effect, "the host asked for an OpenCL render, and this machine's OpenCL library cannot be loaded");
        return kGPURenderFailed;
    }
    const OpenCLApi& cl = *api;
    // The kernels find a pixel's place in the tile by a multiply that is exact that far.
    const int64_t tile = 3 * int64_t{render.choice.cellSize};
    if (render.width() + tile > kTileReciprocalExactBelow || render.height() + tile > kTileReciprocalExactBelow) {
        reportError(effect, "the render window is too large for an OpenCL render: more than 16 million pixels a side");
        return kGPURenderFailed;
    }
    void* queuePointer = nullptr;
    if (suites().property->propGetPointer(inArgs, prop::kOpenCLCommandQueue, 0, &queuePointer) != kOK || !queuePointer) {
        reportError(effect, "the OpenCL render came without its command queue");
        return kGPURenderFailed;
    }
    const auto queue = static_cast<cl_command_queue>(queuePointer);
    cl_context context = nullptr;
    cl_device_id device = nullptr;
    if (const cl_int error = cl.getCommandQueueInfo(queue, CL_QUEUE_CONTEXT, sizeof context, &context, nullptr);
        error != CL_SUCCESS) {
        return openCLFailure(effect, "clGetCommandQueueInfo", error);
    }
    if (const cl_int error = cl.getCommandQueueInfo(queue, CL_QUEUE_DEVICE, sizeof device, &device, nullptr);
        error != CL_SUCCESS) {
        return openCLFailure(effect, "clGetCommandQueueInfo", error);
    }
    cl_int error = CL_SUCCESS;
    std::vector<char> log;
    cl_program program = programs.programFor(context, device, error, log);
    if (!program) {
        if (log.empty()) return openCLFailure(effect, "clCreateProgramWithSource", error);
        log.back() = '\0';
        char text[400];
        std::snprintf(text, sizeof text, "the OpenCL kernels do not build on this device (error %d)%s%.300s",
                      static_cast<int>(error), log[0] ? ": " : "", log.data());
        reportError(effect, text);
        return kGPURenderFailed;
    }

    // Buffers or images, as the output is; the sources must be the same.
    const bool images = render.output.openCLImage != nullptr;
    const ClipImage* pictures[] = {&render.output, &render.from, &render.to};
    const char* names[] = {kClipOutput, kClipSourceFrom, kClipSourceTo};
    bool floats = true;
    for (int i = 0; i < 3; ++i) {
        bool imageFloats = true;
        if (!images && pictures[i]->rowBytes % 4 != 0) {
            char text[160];
            std::snprintf(text, sizeof text, "%s's row bytes (%d) are not whole 32-bit words, as the OpenCL kernels read them",
                          names[i], pictures[i]->rowBytes);
            reportError(effect, text);
            return kGPURenderFailed;
        }
        if ((pictures[i]->openCLImage != nullptr) != images) {
            return inputFailure(effect, names[i], "is not of the output's kind: OpenCL buffers and images mixed");
        }
        if (images ? !imageHoldsImage(cl, *pictures[i], imageFloats) : !bufferHoldsImage(cl, *pictures[i])) {
            return inputFailure(effect, names[i],
                                images ? "is not an OpenCL image of RGBA texels that covers its bounds"
                                       : "is not an OpenCL buffer that holds its bounds' rows");
        }
        if (i > 0 && imageFloats != floats) {
            return inputFailure(effect, names[i], "has other channels than the output's OpenCL image");
        }
        floats = imageFloats;
    }

    return images ? enqueueImages(effect, cl, queue, program, render, floats)
                  : enqueueBuffers(effect, cl, queue, context, program, render);
}

}  // namespace pebblize::ofx
