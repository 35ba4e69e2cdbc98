#pragma once

// The test host's OpenCL: a context and an in-order command queue on the machine's
// first OpenCL device, and the clips' images handed over on it for a render, as
// buffers or as images, the output taken back after.
#define CL_TARGET_OPENCL_VERSION 120
#include <CL/cl.h>

#include <string>
#include <vector>

#include "session.h"

namespace testhost {

struct OpenCLDevice {
    cl_device_id device = nullptr;
    cl_context context = nullptr;
    cl_command_queue queue = nullptr;
    std::string name;   // the device's and its platform's, for the figures and messages
    std::string fault;  // why there is none
};

// Made once; fault says why where the machine has no OpenCL device.
const OpenCLDevice& openCLDevice();

enum class OpenCLMemory { Buffers, Images };

// The instance's clips' images on the device while this lives: buffers of the rows
// with the guard bytes around them (so that a write outside them shows), or images of
// RGBA texels of the depth's channel type. Taking back waits for the queue and copies
// the output's pixels back into its image; the images' properties are restored.
class ImagesOnDevice {
public:
    ImagesOnDevice(const OpenCLDevice& device, Effect& instance, OpenCLMemory memory);
    ~ImagesOnDevice();
    ImagesOnDevice(const ImagesOnDevice&) = delete;
    ImagesOnDevice& operator=(const ImagesOnDevice&) = delete;
    // The first OpenCL error, or CL_SUCCESS.
    cl_int takeBack();
    cl_int error() const { return error_; }

private:
    struct OnDevice {
        Image* image;
        PropertySet kept;  // the image's properties as the host had them
        cl_mem whole = nullptr;  // buffers: the storage with its guards
        cl_mem handed = nullptr; // what the plug-in gets: the rows alone, or the image
    };
    const OpenCLDevice& device_;
    OpenCLMemory memory_;
    Image* output_ = nullptr;
    std::vector<OnDevice> images_;
    cl_int error_ = CL_SUCCESS;
};

// Another context and queue on the same device, released with this.
struct OtherContext : OpenCLDevice {
    explicit OtherContext(const OpenCLDevice& device);
    ~OtherContext();
    OtherContext(const OtherContext&) = delete;
    OtherContext& operator=(const OtherContext&) = delete;
};

// A context's reference count, as OpenCL reports it once it has settled (for
// following the programs an implementation holds on it).
cl_uint referencesTo(cl_context context);

// The render action as a host with OpenCL renders calls it: the images on the device
// in this memory, the queue and the switch in the arguments.
Renderer openCLRenderer(OpenCLMemory memory, const OpenCLDevice& device = openCLDevice());

// The render action's arguments for an OpenCL render on the device's queue.
PropertySet openCLRenderArgs(const Setting& setting, OfxRectI window, OfxTime time, const char* field,
                             const OpenCLDevice& device);

}  // namespace testhost
