/*
 * Gives the test host an OpenCL device and runs renders on it. The device, its context and queue
 * are made at the first request and then shared. For a render, each clip's image is copied into
 * device memory and its properties are changed to hand over that memory; the plug-in's render
 * action is then called with the queue in its arguments. Afterwards the output is read back and
 * the properties are restored, which has to happen before host code looks at the pixels again.
 */
#include "opencl_device.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace testhost {
namespace {

// The last byte is never offered to the query, so the text always ends in a zero.
std::string infoText(cl_device_id device, cl_device_info what) {
    char text[256] = {};
    clGetDeviceInfo(device, what, sizeof text - 1, text, nullptr);
    return text;
}

// Takes the first device of the first platform, whatever its type. A failure is returned as text
// in fault.
OpenCLDevice makeDevice() {
    OpenCLDevice made;
    cl_platform_id platform = nullptr;
    cl_uint platforms = 0;
    if (clGetPlatformIDs(1, &platform, &platforms) != CL_SUCCESS || platforms == 0) {
        made.fault = "this machine has no OpenCL platform";
        return made;
    }
    if (clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &made.device, nullptr) != CL_SUCCESS) {
        made.fault = "the OpenCL platform has no device";
        return made;
    }
    char platformName[128] = {};
    clGetPlatformInfo(platform, CL_PLATFORM_NAME, sizeof platformName - 1, platformName, nullptr);
    made.name = infoText(made.device, CL_DEVICE_NAME) + " (" + platformName + ")";
    cl_uint alignmentBits = 0;
    clGetDeviceInfo(made.device, CL_DEVICE_MEM_BASE_ADDR_ALIGN, sizeof alignmentBits, &alignmentBits, nullptr);
    // The device gives its alignment in bits, and a sub-buffer's origin has to be a multiple of
    // it: 1024 bits need a guard that is a multiple of 128 bytes. The zero test comes first so
    // that a failed query does not divide by zero.
    if (alignmentBits == 0 || Image::kGuard % (alignmentBits / 8) != 0) {
        made.fault = made.name + " aligns sub-buffers to " + std::to_string(alignmentBits / 8) +
                     " bytes, which the images' guards are not a multiple of";
        return made;
    }
    cl_int error = CL_SUCCESS;
    made.context = clCreateContext(nullptr, 1, &made.device, nullptr, nullptr, &error);
    if (made.context) made.queue = clCreateCommandQueue(made.context, made.device, 0, &error);
    if (!made.queue) made.fault = "no OpenCL context and queue on " + made.name + " (error " + std::to_string(error) + ")";
    return made;
}

cl_image_format formatOf(int pixelBytes) {
    return {CL_RGBA, cl_channel_type(pixelBytes == 4 ? CL_UNORM_INT8 : pixelBytes == 8 ? CL_UNORM_INT16 : CL_FLOAT)};
}

// A host with OpenCL says so in its properties, which it makes when it loads the bundle.
const bool kOffered = (offerOpenCL(), true);

}  // namespace

// A fault is kept as well: later calls return the same result without trying again.
const OpenCLDevice& openCLDevice() {
    static const OpenCLDevice device = makeDevice();
    return device;
}

ImagesOnDevice::ImagesOnDevice(const OpenCLDevice& device, Effect& instance, OpenCLMemory memory)
    : device_(device), memory_(memory) {
    for (auto& [name, clip] : instance.clips) {
        if (!clip.image) continue;
        Image& image = *clip.image;
        if (name == kOutput) output_ = &image;
        // The properties are copied here, before the handles below replace them, so that takeBack
        // can restore them.
        OnDevice& on = images_.emplace_back(OnDevice{&image, image.properties});
        cl_int error = CL_SUCCESS;
        if (memory == OpenCLMemory::Buffers) {
            // The guards are uploaded along with the rows, so a write just outside the rows lands
            // in memory that takeBack reads back.
            on.whole = clCreateBuffer(device.context, CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, image.storage.size(),
                                      image.storage.data(), &error);
            // The plug-in is handed the storage without its two guards: with guards of 128 bytes
            // and 1256 bytes of storage, the region starts at 128 and is 1000 long.
            const cl_buffer_region rows{Image::kGuard, image.storage.size() - 2 * Image::kGuard};
            if (on.whole) {
                on.handed = clCreateSubBuffer(on.whole, CL_MEM_READ_WRITE, CL_BUFFER_CREATE_TYPE_REGION, &rows, &error);
            }
            image.properties.assign(kOfxImagePropData, {pointer(on.handed)});
        } else {
            // The description's row pitch stays zero, which tells OpenCL that the rows lie without
            // gaps. The pixels are copied during creation, so this vector need not outlive it.
            std::vector<uint8_t> packed = packedRows(image);
            const cl_image_format format = formatOf(image.pixelBytes);
            cl_image_desc description{};
            description.image_type = CL_MEM_OBJECT_IMAGE2D;
            description.image_width = size_t(image.bounds.x2 - image.bounds.x1);
            description.image_height = size_t(image.bounds.y2 - image.bounds.y1);
            on.handed = clCreateImage(device.context, CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, &format, &description,
                                      packed.data(), &error);
            image.properties.assign(kOfxImagePropData, {pointer(nullptr)});
            image.properties.assign(kOfxImageEffectPropOpenCLImage, {pointer(on.handed)});
        }
        // The first error is the one kept; the loop goes on with the remaining images.
        if (error != CL_SUCCESS && error_ == CL_SUCCESS) error_ = error;
    }
}

// Waits for the queue, reads back the output alone, then restores and releases every image even
// after an error. The list ends up empty, so a second call only waits for the queue.
cl_int ImagesOnDevice::takeBack() {
    cl_int error = clFinish(device_.queue);
    for (OnDevice& on : images_) {
        if (on.image == output_ && on.handed && error == CL_SUCCESS) {
            if (memory_ == OpenCLMemory::Buffers) {
                error = clEnqueueReadBuffer(device_.queue, on.whole, CL_TRUE, 0, on.image->storage.size(),
                                            on.image->storage.data(), 0, nullptr, nullptr);
            } else {
                // Packed here for its size; the read overwrites the contents.
                std::vector<uint8_t> packed = packedRows(*on.image);
                const size_t origin[3] = {0, 0, 0};
                const size_t region[3] = {size_t(on.image->bounds.x2 - on.image->bounds.x1),
                                          size_t(on.image->bounds.y2 - on.image->bounds.y1), 1};
                error = clEnqueueReadImage(device_.queue, on.handed, CL_TRUE, origin, region, 0, 0, packed.data(), 0,
                                           nullptr, nullptr);
                if (error == CL_SUCCESS) unpackRows(packed, *on.image);
            }
        }
        on.image->properties = on.kept;
        if (on.handed) clReleaseMemObject(on.handed);
        if (on.whole) clReleaseMemObject(on.whole);
        on.handed = on.whole = nullptr;
    }
    images_.clear();
    return error;
}

// Covers a caller that leaves early, such as the renderer when an upload failed; the error is
// dropped.
ImagesOnDevice::~ImagesOnDevice() { takeBack(); }

// A second context on the same device, with its own queue. Memory objects of one context cannot be
// used in the other.
OtherContext::OtherContext(const OpenCLDevice& device) {
    this->device = device.device;
    name = device.name;
    cl_int error = CL_SUCCESS;
    context = clCreateContext(nullptr, 1, &this->device, nullptr, nullptr, &error);
    if (context) queue = clCreateCommandQueue(context, this->device, 0, &error);
    if (!queue) fault = "no second OpenCL context on " + name;
}

OtherContext::~OtherContext() {
    if (queue) clReleaseCommandQueue(queue);
    if (context) clReleaseContext(context);
}

cl_uint referencesTo(cl_context context) {
    using namespace std::chrono_literals;
    const auto read = [context] {
        cl_uint count = 0;
        clGetContextInfo(context, CL_CONTEXT_REFERENCE_COUNT, sizeof count, &count, nullptr);
        return count;
    };
    // An implementation's own threads let go of what they held for finished commands
    // a little after them (pocl's, later still on a busy machine), so the count is the
    // one that has stayed put for 200 ms, read for 10 s at the most.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    cl_uint count = read();
    auto since = std::chrono::steady_clock::now();
    // Each change restarts the wait: a count that drops at 30 ms is returned at about 230 ms. At
    // the deadline the latest reading is returned, settled or not.
    while (std::chrono::steady_clock::now() < deadline && std::chrono::steady_clock::now() - since < 200ms) {
        std::this_thread::sleep_for(10ms);
        if (const cl_uint now = read(); now != count) {
            count = now;
            since = std::chrono::steady_clock::now();
        }
    }
    return count;
}

PropertySet openCLRenderArgs(const Setting& setting, OfxRectI window, OfxTime time, const char* field,
                             const OpenCLDevice& device) {
    PropertySet args = renderArgs(setting, window, time, field);
    args.assign(kOfxImageEffectPropOpenCLEnabled, {number(1)});
    args.assign(kOfxImageEffectPropOpenCLCommandQueue, {pointer(device.queue)});
    return args;
}

// The device is captured by reference and must outlive the renderer.
Renderer openCLRenderer(OpenCLMemory memory, const OpenCLDevice& device) {
    return [memory, &device](const Setting& setting, OfxRectI window, OfxTime time, const char* field) {
        ImagesOnDevice onDevice(device, session().instance, memory);
        if (onDevice.error() != CL_SUCCESS) return kOfxStatErrFatal;
        const PropertySet args = openCLRenderArgs(setting, window, time, field, device);
        const OfxStatus status = session().plugin()->mainEntry(kOfxImageEffectActionRender, session().instance.handle(),
                                                               args.handle(), nullptr);
        // The action may return with commands still queued, so its status counts only once
        // takeBack has waited for them and fetched the output.
        return onDevice.takeBack() == CL_SUCCESS ? status : kOfxStatErrFatal;
    };
}

}  // namespace testhost
