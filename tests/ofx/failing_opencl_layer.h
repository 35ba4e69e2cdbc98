#pragma once

/* What a test asks of the failing OpenCL layer, found in the loaded layer by name. */
#ifndef CL_TARGET_OPENCL_VERSION
#define CL_TARGET_OPENCL_VERSION 120
#endif
#include <CL/cl.h>

enum FailingOpenCLCall { kFailNothing, kFailCreateBuffer, kFailBuildProgram, kFailEnqueueNDRangeKernel };

#ifdef __cplusplus
extern "C" {
#endif

/* The next call to `call` returns `error`, whoever makes it. */
void failNextOpenCLCall(enum FailingOpenCLCall call, cl_int error);
typedef void (*FailNextOpenCLCall)(enum FailingOpenCLCall call, cl_int error);

#ifdef __cplusplus
}
#endif
