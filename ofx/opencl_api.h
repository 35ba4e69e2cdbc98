#pragma once

#define CL_TARGET_OPENCL_VERSION 120
#include <CL/cl.h>

// The OpenCL functions the plug-in calls, taken from the machine's OpenCL library the
// first time they are asked for: a host that hands over OpenCL images has loaded it
// already, and a machine without one still loads the binary and renders on the CPU.
namespace pebblize::ofx {

struct OpenCLApi {
    decltype(&clGetCommandQueueInfo) getCommandQueueInfo;
    decltype(&clCreateProgramWithSource) createProgramWithSource;
    decltype(&clBuildProgram) buildProgram;
    decltype(&clGetProgramBuildInfo) getProgramBuildInfo;
    decltype(&clReleaseProgram) releaseProgram;
    decltype(&clCreateKernel) createKernel;
    decltype(&clSetKernelArg) setKernelArg;
    decltype(&clReleaseKernel) releaseKernel;
    decltype(&clEnqueueNDRangeKernel) enqueueNDRangeKernel;
    decltype(&clGetMemObjectInfo) getMemObjectInfo;
    decltype(&clGetImageInfo) getImageInfo;
    decltype(&clCreateBuffer) createBuffer;
    decltype(&clReleaseMemObject) releaseMemObject;
};

// Every function found, or null where the library or one of them is missing.
const OpenCLApi* openCL();

}  // namespace pebblize::ofx
