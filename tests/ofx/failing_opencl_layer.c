/* An OpenCL layer for the tests, loaded by the OpenCL loader where OPENCL_LAYERS
   names it: every call goes through to the device, except that the test may have the
   next call to one function fail with the error it chooses, as a device that runs out
   of memory or refuses a kernel would. */
#define CL_TARGET_OPENCL_VERSION 300
#include <CL/cl_layer.h>
#include <stddef.h>
#include <string.h>

#include "failing_opencl_layer.h"

static const cl_icd_dispatch* device;
static cl_icd_dispatch layer;
static enum FailingOpenCLCall failing = kFailNothing;
static cl_int failure;

void failNextOpenCLCall(enum FailingOpenCLCall call, cl_int error) {
    failing = call;
    failure = error;
}

/* Whether this call is the one to fail; it fails once. */
static int failsNow(enum FailingOpenCLCall call) {
    if (failing != call) return 0;
    failing = kFailNothing;
    return 1;
}

static cl_mem CL_API_CALL createBuffer(cl_context context, cl_mem_flags flags, size_t size, void* host, cl_int* error) {
    if (failsNow(kFailCreateBuffer)) {
        if (error) *error = failure;
        return NULL;
    }
    return device->clCreateBuffer(context, flags, size, host, error);
}

static cl_int CL_API_CALL buildProgram(cl_program program, cl_uint devices, const cl_device_id* list, const char* options,
                                       void(CL_CALLBACK* notify)(cl_program, void*), void* data) {
    if (failsNow(kFailBuildProgram)) return failure;
    return device->clBuildProgram(program, devices, list, options, notify, data);
}

static cl_int CL_API_CALL enqueueNDRangeKernel(cl_command_queue queue, cl_kernel kernel, cl_uint dimensions,
                                               const size_t* offset, const size_t* global, const size_t* local,
                                               cl_uint waits, const cl_event* waitList, cl_event* event) {
    if (failsNow(kFailEnqueueNDRangeKernel)) return failure;
    return device->clEnqueueNDRangeKernel(queue, kernel, dimensions, offset, global, local, waits, waitList, event);
}

CL_API_ENTRY cl_int CL_API_CALL clGetLayerInfo(cl_layer_info name, size_t size, void* value, size_t* sizeReturned) {
    if (name != CL_LAYER_API_VERSION) return CL_INVALID_VALUE;
    const cl_layer_api_version version = CL_LAYER_API_VERSION_100;
    if (sizeReturned) *sizeReturned = sizeof version;
    if (value) {
        if (size < sizeof version) return CL_INVALID_VALUE;
        memcpy(value, &version, sizeof version);
    }
    return CL_SUCCESS;
}

CL_API_ENTRY cl_int CL_API_CALL clInitLayer(cl_uint entries, const cl_icd_dispatch* target, cl_uint* entriesReturned,
                                            const cl_icd_dispatch** dispatch) {
    /* The loader's table may be shorter than these headers' own: only its entries are
       copied, and the three replaced lie within every table since OpenCL 1.0. */
    const cl_uint known = sizeof(cl_icd_dispatch) / sizeof(void*);
    const cl_uint copied = entries < known ? entries : known;
    if (!target || !entriesReturned || !dispatch || copied <= offsetof(cl_icd_dispatch, clEnqueueNDRangeKernel) / sizeof(void*)) {
        return CL_INVALID_VALUE;
    }
    device = target;
    memcpy(&layer, target, copied * sizeof(void*));
    layer.clCreateBuffer = createBuffer;
    layer.clBuildProgram = buildProgram;
    layer.clEnqueueNDRangeKernel = enqueueNDRangeKernel;
    *entriesReturned = copied;
    *dispatch = &layer;
    return CL_SUCCESS;
}
