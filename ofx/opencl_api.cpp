/*
 * Looks up the OpenCL functions in the system's library at run time and hands them out as one
 * table. The first call to openCL does the work; later calls return the same result, whether table
 * or null.
 */
#include "opencl_api.h"

#include "system_library.h"

namespace pebblize::ofx {
namespace {

#if defined(_WIN32)
constexpr char kLibrary[] = "OpenCL.dll";
#else
constexpr char kLibrary[] = "libOpenCL.so.1";
#endif

// The function type is deduced from the table's field, so the cast follows the declaration in the
// OpenCL header.
template <typename Function>
bool find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(systemFunction(library, name));
    return function != nullptr;
}

const OpenCLApi* load() {
    // Static, because the returned pointer must stay valid after load returns.
    static OpenCLApi api;
    void* library = systemLibrary(kLibrary);
    if (!library) return nullptr;
    // The chain stops at the first missing name. The table may then be partly filled, so null is
    // returned in its place.
    const bool found = find(library, "clGetCommandQueueInfo", api.getCommandQueueInfo) &&
                       find(library, "clCreateProgramWithSource", api.createProgramWithSource) &&
                       find(library, "clBuildProgram", api.buildProgram) &&
                       find(library, "clGetProgramBuildInfo", api.getProgramBuildInfo) &&
                       find(library, "clReleaseProgram", api.releaseProgram) &&
                       find(library, "clCreateKernel", api.createKernel) &&
                       find(library, "clSetKernelArg", api.setKernelArg) &&
                       find(library, "clReleaseKernel", api.releaseKernel) &&
                       find(library, "clEnqueueNDRangeKernel", api.enqueueNDRangeKernel) &&
                       find(library, "clGetMemObjectInfo", api.getMemObjectInfo) &&
                       find(library, "clGetImageInfo", api.getImageInfo) &&
                       find(library, "clCreateBuffer", api.createBuffer) &&
                       find(library, "clReleaseMemObject", api.releaseMemObject);
    return found ? &api : nullptr;
}

}  // namespace

const OpenCLApi* openCL() {
    // Loaded once, by whichever thread asks first.
    static const OpenCLApi* const api = load();
    return api;
}

}  // namespace pebblize::ofx
