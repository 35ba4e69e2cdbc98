// The OpenFX bundle's OpenCL renders in the strict host, with a context and queue of
// the host's on the machine's first OpenCL device: the clips' images handed over as
// buffers and as images, every case rendered as the CPU renders it, byte for byte
// and with nothing written outside the output's pixels; its programs built once per
// context and released with the instance; OpenCL's failures ending the render with
// a GPU status and a message. The checks are tried on kernels with planted faults.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <limits>
#include <utility>
#include <string>
#include <vector>

#include "failing_opencl_layer.h"
#include "opencl_device.h"
#include "render/progress.h"
#include "session.h"

using namespace testhost;

namespace {

#define SKIP_WITHOUT_OPENCL()                                                        \
    ASSERT_NE(session().plugin(), nullptr) << session().fault();                     \
    if (!openCLDevice().fault.empty()) GTEST_SKIP() << openCLDevice().fault

void expectEveryCaseAsTheCpu(OpenCLMemory memory) {
    const std::vector<std::string> wrong = wrongDeviceCases(openCLRenderer(memory));
    for (size_t i = 0; i < wrong.size() && i < 10; ++i) ADD_FAILURE() << wrong[i];
    EXPECT_EQ(wrong.size(), 0u) << "on " << openCLDevice().name;
    EXPECT_EQ(record().imagesFetched.load(), record().imagesReleased.load());
    EXPECT_EQ(unexpectedRefusals(), "");
}

// Renders the default setting on the device with the render's arguments spoilt as a
// case says, and expects the render to end with the case's status and one message
// that says what it says, the output as it was.
void expectFailedRender(const std::string& name, OpenCLMemory memory,
                        const std::function<void(Effect&, PropertySet& args)>& spoil, OfxStatus status,
                        const char* message) {
    const Setting s;
    auto out = imageOf(4, s.frame(), 0, false), from = imageOf(4, s.frame(), 0, false), to = imageOf(4, s.frame(), 0, false);
    fill(*from, 1);
    fill(*to, 2);
    setImages(s, out, from, to);
    const std::vector<uint8_t> before = out->storage;
    record().messages.clear();
    {
        ImagesOnDevice onDevice(openCLDevice(), session().instance, memory);
        ASSERT_EQ(onDevice.error(), CL_SUCCESS) << name;
        PropertySet args = openCLRenderArgs(s, s.frame(), kTime, kOfxImageFieldNone, openCLDevice());
        spoil(session().instance, args);
        EXPECT_EQ(session().plugin()->mainEntry(kOfxImageEffectActionRender, session().instance.handle(), args.handle(),
                                                nullptr),
                  status)
            << name;
        EXPECT_EQ(onDevice.takeBack(), CL_SUCCESS) << name;
    }
    EXPECT_EQ(out->storage, before) << name;
    ASSERT_EQ(record().messages.size(), 1u) << name;
    EXPECT_NE(record().messages[0].find(message), std::string::npos) << name << ": " << record().messages[0];
}

}  // namespace

TEST(OfxOpenCL, DescribesBothItsRenders) {
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
    const PropertySet& effect = session().descriptor.properties;
    EXPECT_EQ(effect.text(kOfxImageEffectPropOpenCLRenderSupported), "true");
    EXPECT_EQ(effect.text(kOfxImageEffectPropOpenCLSupported), "true");
}

TEST(OfxOpenCL, BuffersRenderEveryCaseAsTheCpuDoes) {
    SKIP_WITHOUT_OPENCL();
    expectEveryCaseAsTheCpu(OpenCLMemory::Buffers);
}

TEST(OfxOpenCL, ImagesRenderEveryCaseAsTheCpuDoes) {
    SKIP_WITHOUT_OPENCL();
    expectEveryCaseAsTheCpu(OpenCLMemory::Images);
}

// The instance builds one program per context at its first render there, and lets go
// of them all when it is destroyed; followed by the contexts' reference counts, which
// an implementation that keeps a context for its programs raises.
TEST(OfxOpenCL, ProgramsAreBuiltOncePerContextAndReleasedWithTheInstance) {
    SKIP_WITHOUT_OPENCL();
    OfxPlugin& plugin = *session().plugin();
    Effect& instance = session().instance;
    const OtherContext other(openCLDevice());
    ASSERT_EQ(other.fault, "");
    ASSERT_EQ(plugin.mainEntry(kOfxActionDestroyInstance, instance.handle(), nullptr, nullptr), kOfxStatOK);
    const cl_uint first = referencesTo(openCLDevice().context), second = referencesTo(other.context);
    ASSERT_EQ(plugin.mainEntry(kOfxActionCreateInstance, instance.handle(), nullptr, nullptr), kOfxStatOK);

    const Setting s;
    EXPECT_EQ(renderedWrong(s, Layout::Whole, openCLRenderer(OpenCLMemory::Buffers)), "");
    const cl_uint withProgram = referencesTo(openCLDevice().context);
    if (withProgram == first) {
        GTEST_SKIP() << openCLDevice().name << " keeps no reference to a context for its programs: nothing to follow";
    }
    EXPECT_EQ(renderedWrong(s, Layout::Tiles, openCLRenderer(OpenCLMemory::Images)), "");
    EXPECT_EQ(referencesTo(openCLDevice().context), withProgram) << "a second program for the same context";
    EXPECT_EQ(renderedWrong(s, Layout::Whole, openCLRenderer(OpenCLMemory::Buffers, other)), "");
    EXPECT_EQ(referencesTo(other.context), second + (withProgram - first)) << "no program of its own for a second context";

    ASSERT_EQ(plugin.mainEntry(kOfxActionDestroyInstance, instance.handle(), nullptr, nullptr), kOfxStatOK);
    EXPECT_EQ(referencesTo(openCLDevice().context), first);
    EXPECT_EQ(referencesTo(other.context), second);
    ASSERT_EQ(plugin.mainEntry(kOfxActionCreateInstance, instance.handle(), nullptr, nullptr), kOfxStatOK);
}

// What a host or device can get wrong ends the render with the standard's status and
// one message that names it, and the output as it was.
TEST(OfxOpenCL, FailuresEndTheRenderWithAStatusAndAMessage) {
    SKIP_WITHOUT_OPENCL();
    const OtherContext other(openCLDevice());
    ASSERT_EQ(other.fault, "");
    struct Case {
        const char* name;
        OpenCLMemory memory;
        std::function<void(Effect&, PropertySet& args)> spoil;
        OfxStatus status;
        const char* message;
    };
    auto image = [](Effect& e, const char* clip) -> PropertySet& { return e.clips.at(clip).image->properties; };
    cl_mem foreign = clCreateBuffer(other.context, CL_MEM_READ_WRITE, 1 << 16, nullptr, nullptr);

    const Case cases[] = {
        {"no command queue", OpenCLMemory::Buffers,
         [](Effect&, PropertySet& args) { args.assign(kOfxImageEffectPropOpenCLCommandQueue, {pointer(nullptr)}); },
         kOfxStatGPURenderFailed, "without its command queue"},
        {"a buffer smaller than its bounds", OpenCLMemory::Buffers,
         [&](Effect& e, PropertySet&) {
             image(e, kSourceFrom).assign(kOfxImagePropBounds, {number(0), number(0), number(47), number(400)});
         },
         kOfxStatFailed, "SourceFrom is not an OpenCL buffer that holds its bounds' rows"},
        {"row bytes not whole words", OpenCLMemory::Buffers,
         [&](Effect& e, PropertySet&) { image(e, kOutput).assign(kOfxImagePropRowBytes, {number(47 * 4 + 2)}); },
         kOfxStatGPURenderFailed, "Output's row bytes (190) are not whole 32-bit words"},
        {"a buffer among images", OpenCLMemory::Images,
         [&](Effect& e, PropertySet&) {
             image(e, kSourceTo).assign(kOfxImageEffectPropOpenCLImage, {pointer(nullptr)});
             image(e, kSourceTo).assign(kOfxImagePropData, {pointer(foreign)});
         },
         kOfxStatFailed, "SourceTo is not of the output's kind"},
    };
    for (const Case& c : cases) expectFailedRender(c.name, c.memory, c.spoil, c.status, c.message);
    clReleaseMemObject(foreign);
    EXPECT_EQ(record().imagesFetched.load(), record().imagesReleased.load());
}

#ifndef _WIN32
// Errors of the device itself, made by the failing layer where the test runs with it
// (natively, OPENCL_LAYERS naming it): each ends the render with its status and one
// message that names the call and the error, and the output as it was.
TEST(OfxOpenCL, DeviceErrorsEndTheRenderWithTheirStatus) {
    SKIP_WITHOUT_OPENCL();
    const char* layers = std::getenv("OPENCL_LAYERS");
    void* layer = layers ? dlopen(layers, RTLD_NOW | RTLD_NOLOAD) : nullptr;
    if (!layer) GTEST_SKIP() << "the failing OpenCL layer is not loaded";
    const auto failNext = reinterpret_cast<FailNextOpenCLCall>(dlsym(layer, "failNextOpenCLCall"));
    ASSERT_NE(failNext, nullptr);
    struct Case {
        const char* name;
        FailingOpenCLCall call;
        cl_int error;
        OpenCLMemory memory;
        OfxStatus status;
        const char* message;
    };
    const Case cases[] = {
        {"no memory for the masks", kFailCreateBuffer, CL_MEM_OBJECT_ALLOCATION_FAILURE, OpenCLMemory::Buffers,
         kOfxStatGPUOutOfMemory, "OpenCL's clCreateBuffer failed (error -4)"},
        {"a device out of resources", kFailEnqueueNDRangeKernel, CL_OUT_OF_RESOURCES, OpenCLMemory::Buffers,
         kOfxStatGPUOutOfMemory, "OpenCL's clEnqueueNDRangeKernel failed (error -5)"},
        {"a kernel the device refuses", kFailEnqueueNDRangeKernel, CL_INVALID_WORK_GROUP_SIZE, OpenCLMemory::Images,
         kOfxStatGPURenderFailed, "OpenCL's clEnqueueNDRangeKernel failed (error -54)"},
        {"kernels that do not build", kFailBuildProgram, CL_BUILD_PROGRAM_FAILURE, OpenCLMemory::Buffers,
         kOfxStatGPURenderFailed, "the OpenCL kernels do not build on this device (error -11)"},
    };
    OfxPlugin& plugin = *session().plugin();
    Effect& instance = session().instance;
    for (const Case& c : cases) {
        // A new instance has no program yet: its first render builds one.
        ASSERT_EQ(plugin.mainEntry(kOfxActionDestroyInstance, instance.handle(), nullptr, nullptr), kOfxStatOK);
        ASSERT_EQ(plugin.mainEntry(kOfxActionCreateInstance, instance.handle(), nullptr, nullptr), kOfxStatOK);
        expectFailedRender(c.name, c.memory, [&](Effect&, PropertySet&) { failNext(c.call, c.error); }, c.status,
                           c.message);
        // A failure the render did not meet must not wait for the next caller.
        failNext(kFailNothing, CL_SUCCESS);
        // ... and the next render, the device as it was, is right.
        EXPECT_EQ(renderedWrong(Setting{}, Layout::Whole, openCLRenderer(c.memory)), "") << c.name;
    }
    dlclose(layer);
}
#endif

namespace {

// Kernels of the test's own in place of the bundle's, over the same buffers: one that
// follows the rule, and the same with a fault planted, each of which the cases must
// catch. 8-bit pixels, rows going up, the tile anchored at the frame's top-left.
constexpr char kPlantedKernels[] = R"(
__constant int kThresholds[9] = {7, 9, 5, 2, 1, 4, 6, 3, 8};
__kernel void planted(__global uint* out, __global const uint* va, __global const uint* vb, int rowWords, int x1,
                      int top, int frameTop, float progress, int level, int whole, int cell) {
    const int x = x1 + get_global_id(0), y = top - get_global_id(1);
#ifdef TILE_AT_WINDOW_CORNER
    const int column = get_global_id(0), line = get_global_id(1);
#else
    const int column = x, line = frameTop - y;
#endif
#ifdef LEVEL_PER_PIXEL_IN_FLOAT
    level = (int)(progress * 10.0f);
#endif
    const bool fromVb = whole == 1 || (whole == 0 && level >= kThresholds[3 * (line / cell % 3) + column / cell % 3]);
    out[y * rowWords + x] = fromVb ? vb[y * rowWords + x] : va[y * rowWords + x];
})";

Renderer plantedRenderer(cl_kernel kernel) {
    return [kernel](const Setting& setting, OfxRectI window, OfxTime time, const char*) {
        const OpenCLDevice& device = openCLDevice();
        ImagesOnDevice onDevice(device, session().instance, OpenCLMemory::Buffers);
        auto handed = [&](const char* clip) {
            return static_cast<cl_mem>(session().instance.clips.at(clip).image->properties.pointerValue(kOfxImagePropData));
        };
        const cl_mem out = handed(kOutput), va = handed(kSourceFrom), vb = handed(kSourceTo);
        const float progress = pebblize::saturatedProgress(setting.progressAt(time));
        const cl_int rowWords = setting.pixelWidth(), x1 = window.x1, top = window.y2 - 1, frameTop = setting.pixelHeight() - 1;
        const cl_int level = pebblize::revealLevel(progress), cell = setting.pebbleSize;
        const cl_int whole = pebblize::showsVbWhole(progress) ? 1 : pebblize::showsVaWhole(progress) ? -1 : 0;
        cl_uint index = 0;
        for (const auto& [size, value] : std::initializer_list<std::pair<size_t, const void*>>{
                 {sizeof out, &out}, {sizeof va, &va}, {sizeof vb, &vb}, {sizeof rowWords, &rowWords}, {sizeof x1, &x1},
                 {sizeof top, &top}, {sizeof frameTop, &frameTop}, {sizeof progress, &progress}, {sizeof level, &level},
                 {sizeof whole, &whole}, {sizeof cell, &cell}}) {
            if (clSetKernelArg(kernel, index++, size, value) != CL_SUCCESS) return kOfxStatErrFatal;
        }
        const size_t items[2] = {size_t(window.x2 - window.x1), size_t(window.y2 - window.y1)};
        if (clEnqueueNDRangeKernel(device.queue, kernel, 2, nullptr, items, nullptr, 0, nullptr, nullptr) != CL_SUCCESS) {
            return kOfxStatErrFatal;
        }
        return onDevice.takeBack() == CL_SUCCESS ? kOfxStatOK : kOfxStatErrFatal;
    };
}

}  // namespace

TEST(OfxOpenCL, PlantedFaultsAreCaught) {
    SKIP_WITHOUT_OPENCL();
    const OpenCLDevice& device = openCLDevice();
    struct Plant {
        const char* options;
        bool caught;
    };
    for (const Plant& plant : {Plant{"", false}, Plant{"-DLEVEL_PER_PIXEL_IN_FLOAT", true},
                               Plant{"-DTILE_AT_WINDOW_CORNER", true}}) {
        const char* source = kPlantedKernels;
        cl_int error = CL_SUCCESS;
        cl_program program = clCreateProgramWithSource(device.context, 1, &source, nullptr, &error);
        ASSERT_EQ(clBuildProgram(program, 1, &device.device, plant.options, nullptr, nullptr), CL_SUCCESS) << plant.options;
        cl_kernel kernel = clCreateKernel(program, "planted", &error);
        ASSERT_NE(kernel, nullptr);
        // The cases of 8-bit pixels, rows going up, at full scale, sources covering the
        // frame, that the planted kernel reads.
        int wrong = 0, cases = 0;
        for (const auto& [setting, layout] : deviceCases()) {
            if (setting.pixelBytes != 4 || setting.scale != 1 || setting.rowPadding != 0 || setting.topDown ||
                setting.sourceInset != 0 || layout == Layout::Fields) {
                continue;
            }
            ++cases;
            wrong += !renderedWrong(setting, layout, plantedRenderer(kernel)).empty();
        }
        EXPECT_GT(cases, 50);
        if (plant.caught) {
            EXPECT_GT(wrong, 0) << "the kernel planted with " << plant.options << " went unseen";
        } else {
            EXPECT_EQ(wrong, 0) << "the test's own kernel, which follows the rule, was taken for wrong";
        }
        clReleaseKernel(kernel);
        clReleaseProgram(program);
    }
}
