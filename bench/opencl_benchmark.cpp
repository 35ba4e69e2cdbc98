// The OpenFX bundle's OpenCL render beside the limit on the same device: the
// simplest kernel that moves the same bytes (reads both pictures whole and writes the
// output, 16 bytes a work item), enqueued on the same queue over the same buffers.
// The render goes through the bundle's render action in the test host, as a host
// calls it; each figure is the best of several rounds, each round a run of frames
// rotating through enough buffers that every frame reads from memory, not from
// cache, then the queue finished.
//
//     opencl_benchmark BUNDLE [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/ofx/opencl_device.h"
#include "tests/ofx/session.h"
#include "tests/support/test_paths.h"

using namespace testhost;

namespace {

// Filled once by main before the session is used; testPath(0) reads it with at(), which throws
// while it is empty.
std::vector<std::string> arguments;

// A uint4 is 16 bytes, and the OR depends on every bit of both inputs, so neither read can be
// dropped.
constexpr char kLimitKernel[] = R"(
__kernel void limit(__global uint4* out, __global const uint4* va, __global const uint4* vb) {
    const size_t i = get_global_id(0);
    out[i] = va[i] | vb[i];
})";

// Plain handles with no destructor: whoever takes the frames from framesOf must release all three
// buffers of each.
struct Frame {
    cl_mem out, va, vb;
};

// Sets of three buffers of one picture size, enough of them to be out of every cache.
std::vector<Frame> framesOf(const OpenCLDevice& device, size_t bytes) {
    const size_t outOfCache = size_t{512} << 20;
    // Rounds up, so the sets together fill at least 512 MiB. 1920x1080 rgba8 is 8,294,400 bytes a
    // buffer and 24,883,200 a set, giving 22 sets; 3840x2160 rgba32f gives 2.
    std::vector<Frame> frames((outOfCache + 3 * bytes - 1) / (3 * bytes));
    std::vector<uint8_t> pattern(bytes);
    // 37 is odd, so each 256-byte stretch runs through all byte values, and i / 4096 shifts the
    // sequence by one every 4096 bytes so that blocks differ.
    for (size_t i = 0; i < bytes; ++i) pattern[i] = uint8_t(i * 37 + i / 4096);
    for (Frame& frame : frames) {
        // Pointers to the members, so that each new handle lands in the frame itself.
        // CL_MEM_COPY_HOST_PTR copies the pattern during creation, which lets the vector go when
        // the function returns.
        for (cl_mem* buffer : {&frame.out, &frame.va, &frame.vb}) {
            cl_int error = CL_SUCCESS;
            *buffer = clCreateBuffer(device.context, CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, bytes, pattern.data(), &error);
            if (error != CL_SUCCESS) {
                std::fprintf(stderr, "opencl_benchmark: no buffer of %zu bytes (error %d)\n", bytes, error);
                std::exit(1);
            }
        }
    }
    return frames;
}

// An image of the instance's clip whose pixels are the buffer.
std::shared_ptr<Image> imageIn(cl_mem buffer, int width, int height, int pixelBytes) {
    auto image = imageOf(pixelBytes, {0, 0, 1, 1}, 0, false);  // properties only; the pixels are the buffer's
    // Replaces the one-pixel bounds given to imageOf above; bounds and region of definition must
    // both span the whole picture, as the render window does.
    image->properties.assign(kOfxImagePropBounds, {number(0), number(0), number(width), number(height)});
    image->properties.assign(kOfxImagePropRegionOfDefinition, {number(0), number(0), number(width), number(height)});
    // Rows are packed without padding, 7680 bytes for 1920 rgba8 pixels, which matches the size
    // framesOf allocates.
    image->properties.assign(kOfxImagePropRowBytes, {number(width * pixelBytes)});
    // In an OpenCL render this property carries the cl_mem handle instead of a host address.
    image->properties.assign(kOfxImagePropData, {pointer(buffer)});
    return image;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Outside the unnamed namespace, so other translation units can link to it. Index 0 is the bundle
// from the command line and any other index yields "standard", static so that the returned
// reference stays valid.
const std::string& testPath(size_t index) {
    static const std::string standard = "standard";
    return index == 0 ? arguments.at(0) : standard;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: opencl_benchmark BUNDLE [ROUNDS]\n");
        return 2;
    }
    arguments.assign(argv + 1, argv + argc);
    // atoi gives 0 for text that is not a number, and max lifts that or a negative count to one
    // round.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const OpenCLDevice& device = openCLDevice();
    if (!device.fault.empty()) {
        std::fprintf(stderr, "opencl_benchmark: %s\n", device.fault.c_str());
        return 1;
    }
    if (!session().plugin()) {
        std::fprintf(stderr, "opencl_benchmark: %s\n", session().fault().c_str());
        return 1;
    }
    cl_int error = CL_SUCCESS;
    const char* source = kLimitKernel;
    cl_program program = clCreateProgramWithSource(device.context, 1, &source, nullptr, &error);
    if (!program || clBuildProgram(program, 1, &device.device, "", nullptr, nullptr) != CL_SUCCESS) {
        std::fprintf(stderr, "opencl_benchmark: the limit kernel does not build\n");
        return 1;
    }
    cl_kernel limit = clCreateKernel(program, "limit", &error);

    std::printf("OpenCL render beside the limit on %s, best of %d rounds\n", device.name.c_str(), rounds);
    std::printf("%-22s %12s %12s %10s\n", "case", "render GB/s", "limit GB/s", "x limit");
    const struct { int width, height; const char* name; } sizes[] = {{1920, 1080, "1920x1080"}, {3840, 2160, "3840x2160"}};
    for (const auto& size : sizes) {
        for (const auto& [pixelBytes, depth] : {std::pair{4, "rgba8"}, std::pair{16, "rgba32f"}}) {
            const size_t bytes = size_t(size.width) * size.height * pixelBytes;
            std::vector<Frame> frames = framesOf(device, bytes);
            const Setting setting{pixelBytes, size.width, size.height, 1, 0, false, 0.55};
            const OfxRectI window{0, 0, size.width, size.height};
            // Both sizes divide evenly by 16 in both depths, so the kernel covers every byte
            // without a tail: 518,400 items for 1920x1080 rgba8.
            const size_t items = bytes / 16;
            // At least 8 frames even where there are fewer sets; with 6 sets, frames 6 and 7 reuse
            // sets 0 and 1.
            const int perRound = std::max<int>(8, int(frames.size()));
            double renderBest = 1e30, limitBest = 1e30;
            for (int round = 0; round < rounds; ++round) {
                auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < perRound; ++i) {
                    const Frame& frame = frames[size_t(i) % frames.size()];
                    // Images and arguments are built anew for every frame inside the timed span,
                    // so the render figure includes this host-side work.
                    setImages(setting, imageIn(frame.out, size.width, size.height, pixelBytes),
                              imageIn(frame.va, size.width, size.height, pixelBytes),
                              imageIn(frame.vb, size.width, size.height, pixelBytes));
                    PropertySet args = renderArgs(setting, window, kTime, kOfxImageFieldNone);
                    args.assign(kOfxImageEffectPropOpenCLEnabled, {number(1)});
                    // The same queue the limit uses, so the clFinish after the loop waits for the
                    // plugin's commands too.
                    args.assign(kOfxImageEffectPropOpenCLCommandQueue, {pointer(device.queue)});
                    if (session().plugin()->mainEntry(kOfxImageEffectActionRender, session().instance.handle(),
                                                      args.handle(), nullptr) != kOfxStatOK) {
                        std::fprintf(stderr, "opencl_benchmark: the render failed\n");
                        return 1;
                    }
                }
                // Enqueued commands may still be running here; without this wait the time would
                // cover little more than submission, and leftover render work would run into the
                // limit's time.
                clFinish(device.queue);
                renderBest = std::min(renderBest, secondsSince(start) / perRound);

                start = std::chrono::steady_clock::now();
                for (int i = 0; i < perRound; ++i) {
                    const Frame& frame = frames[size_t(i) % frames.size()];
                    // An enqueued kernel keeps the argument values it had at the enqueue, so
                    // setting them again for the next frame leaves pending ones untouched.
                    clSetKernelArg(limit, 0, sizeof(cl_mem), &frame.out);
                    clSetKernelArg(limit, 1, sizeof(cl_mem), &frame.va);
                    clSetKernelArg(limit, 2, sizeof(cl_mem), &frame.vb);
                    clEnqueueNDRangeKernel(device.queue, limit, 1, nullptr, &items, nullptr, 0, nullptr, nullptr);
                }
                clFinish(device.queue);
                limitBest = std::min(limitBest, secondsSince(start) / perRound);
            }
            const std::string name = std::string(size.name) + " " + depth;
            // Three buffers' bytes per frame, two read and one written: 24,883,200 bytes in 1 ms
            // print as 24.88 GB/s. The last column divides times, so 2.000 means the render took
            // twice as long as the limit.
            std::printf("%-22s %12.2f %12.2f %10.3f\n", name.c_str(), 3 * bytes / renderBest / 1e9,
                        3 * bytes / limitBest / 1e9, renderBest / limitBest);
            // Each case frees its buffers before the next allocates another 512 MiB or more; the
            // last clFinish has already drained the queue.
            for (Frame& frame : frames) {
                for (cl_mem buffer : {frame.out, frame.va, frame.vb}) clReleaseMemObject(buffer);
            }
        }
    }
    clReleaseKernel(limit);
    clReleaseProgram(program);
    return 0;
}
