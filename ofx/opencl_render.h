#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "ofx/ofx_core.h"
#include "opencl_api.h"
#include "window_render.h"

// The render on the host's OpenCL command queue, over OpenCL buffers or images: one
// kernel enqueued, not waited for, as the standard asks.
namespace pebblize::ofx {

// The program of each OpenCL context an instance rendered in, built the first time,
// released with the instance. Any render thread may ask.
class OpenCLPrograms {
public:
    OpenCLPrograms() = default;
    ~OpenCLPrograms();
    OpenCLPrograms(const OpenCLPrograms&) = delete;
    OpenCLPrograms& operator=(const OpenCLPrograms&) = delete;

    // The program for this context; null with error set where it cannot be made, and
    // where it does not build, the build's log (empty where the device gave none).
    cl_program programFor(cl_context context, cl_device_id device, cl_int& error, std::vector<char>& log);

private:
    std::mutex lock_;
    std::vector<std::pair<cl_context, cl_program>> built_;
};

// Renders the window on the queue the arguments name. Where OpenCL fails, the status
// is kGPUOutOfMemory or kGPURenderFailed and a message says which call.
Status renderOpenCL(ImageEffectHandle effect, PropertySetHandle inArgs, const WindowRender& render,
                    OpenCLPrograms& programs);

}  // namespace pebblize::ofx
