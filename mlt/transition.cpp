// The transition as an MLT service: it takes its progress from its place between in
// and out (or from a keyframed "progress"), asks both frames for the format its
// caller asked for, and renders A's image into the output, sliced as "threads" says.
#include <framework/mlt.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "frame_render.h"
#include "render/progress.h"
#include "render/reveal_matrix.h"
#include "transition_service.h"

namespace pebblize::mlt {
namespace {

bool nativeFormat(mlt_image_format format, ImageFormat& native) {
    switch (format) {
    case mlt_image_rgba: native = ImageFormat::Rgba; return true;
    case mlt_image_rgb: native = ImageFormat::Rgb; return true;
    case mlt_image_yuv422: native = ImageFormat::Yuv422; return true;
    case mlt_image_yuv420p: native = ImageFormat::Yuv420p; return true;
    default: return false;
    }
}

// The progress of this frame and of the moment half a frame later, from the
// keyframed "progress" where it is set, else from the frame's place in the transition.
FrameTiming timingOf(mlt_transition transition, mlt_frame frame) {
    mlt_properties properties = MLT_TRANSITION_PROPERTIES(transition);
    double now, later;
    if (mlt_properties_get(properties, "progress")) {
        const int position = mlt_transition_get_position(transition, frame);
        const int length = mlt_transition_get_length(transition);
        now = mlt_properties_anim_get_double(properties, "progress", position, length);
        later = (now + mlt_properties_anim_get_double(properties, "progress", position + 1, length)) / 2;
    } else {
        now = mlt_transition_get_progress(transition, frame);
        later = now + mlt_transition_get_progress_delta(transition, frame);
    }
    // The consumer says whether it renders fields and in which order; frames rendered
    // through the API have no consumer, and the profile says.
    mlt_properties frameProperties = MLT_FRAME_PROPERTIES(frame);
    const bool progressive = mlt_properties_get(frameProperties, "consumer.progressive")
                                 ? mlt_properties_get_int(frameProperties, "consumer.progressive") != 0
                                 : mlt_service_profile(MLT_TRANSITION_SERVICE(transition))->progressive != 0;
    // MLT's default field order is the lower field first.
    const bool topFieldFirst = mlt_properties_get_int(frameProperties, "consumer.top_field_first") == 1;
    return {saturatedProgress(now), saturatedProgress(later), !progressive, topFieldFirst};
}

// The bytes MLT keeps with a frame's image, 0 where it does not know them.
int64_t imageAllocation(mlt_frame frame, const uint8_t* image) {
    int size = 0;
    const void* data = mlt_properties_get_data(MLT_FRAME_PROPERTIES(frame), "image", &size);
    return data == image ? size : 0;
}

// libav's chroma planes where both images as allocated hold them (MLT's converter and
// its avformat producer make them); else the whole blocks, which never reach past a
// 4:2:0 image of any layout.
ChromaPlanes chromaPlanesOf(int64_t aBytes, int64_t bBytes, int32_t width, int32_t height) {
    const int64_t roundedUp = yuv420pBytes(width, height, ChromaPlanes::RoundedUp);
    return aBytes >= roundedUp && bBytes >= roundedUp ? ChromaPlanes::RoundedUp : ChromaPlanes::WholeBlocks;
}

// Once a value, not once a frame: warns that a property had to be taken into its range.
void warnOnce(mlt_transition transition, const char* name, int asked, int least, int most, int used) {
    mlt_properties properties = MLT_TRANSITION_PROPERTIES(transition);
    const std::string warned = std::string("_") + name + "_warned";
    if (mlt_properties_get(properties, warned.c_str()) && mlt_properties_get_int(properties, warned.c_str()) == asked) return;
    mlt_properties_set_int(properties, warned.c_str(), asked);
    mlt_log_warning(MLT_TRANSITION_SERVICE(transition), "%s=%d is outside %d to %d; using %d\n", name, asked, least,
                    most, used);
}

// The cell size at this frame: "cell", keyframes allowed, taken into 1 to 64.
int cellSizeAt(mlt_transition transition, mlt_frame frame) {
    mlt_properties properties = MLT_TRANSITION_PROPERTIES(transition);
    if (!mlt_properties_get(properties, "cell")) return 1;
    const int asked = mlt_properties_anim_get_int(properties, "cell", mlt_transition_get_position(transition, frame),
                                                  mlt_transition_get_length(transition));
    const int cell = std::clamp(asked, 1, kLargestCellSize);
    if (cell != asked) warnOnce(transition, "cell", asked, 1, kLargestCellSize, cell);
    return cell;
}

// The slices "threads" asks for, taken into the range the description states (0, one
// a thread of MLT's slice pool, to 256), with a warning where it had to be, and to no
// more than there are rows.
constexpr int kMostThreads = 256;

int sliceCount(mlt_transition transition, int rows) {
    const int asked = mlt_properties_get_int(MLT_TRANSITION_PROPERTIES(transition), "threads");
    const int threads = std::clamp(asked, 0, kMostThreads);
    if (threads != asked) warnOnce(transition, "threads", asked, 0, kMostThreads, threads);
    return std::clamp(threads == 0 ? mlt_slices_count_normal() : threads, 1, std::max(rows, 1));
}

struct SliceJob {
    const FrameImages* frame;
    const FrameTiming* timing;
};

int renderSlice(int /*id*/, int index, int count, void* cookie) {
    const auto* job = static_cast<const SliceJob*>(cookie);
    renderFrameSlice(*job->frame, *job->timing, index, count, mlt_slices_size_slice);
    return 0;
}

// An alpha plane of every pixel opaque, from MLT's pool, for a frame without one.
uint8_t* opaquePlane(int64_t bytes) {
    auto* plane = static_cast<uint8_t*>(mlt_pool_alloc(static_cast<int>(bytes)));
    if (plane) std::memset(plane, 255, static_cast<size_t>(bytes));
    return plane;
}

bool hasAlphaPlane(mlt_frame frame, int64_t bytes) {
    int size = 0;
    return mlt_frame_get_alpha_size(frame, &size) && size >= bytes;
}

int getImage(mlt_frame aFrame, uint8_t** image, mlt_image_format* format, int* width, int* height, int /*writable*/) {
    mlt_frame bFrame = mlt_frame_pop_frame(aFrame);
    auto transition = static_cast<mlt_transition>(mlt_frame_pop_service(aFrame));
    ImageFormat native;
    if (!nativeFormat(*format, native)) {
        *format = mlt_image_yuv422;  // MLT converts to and from it
        native = ImageFormat::Yuv422;
    }
    int error = mlt_frame_get_image(aFrame, image, format, width, height, 1);
    if (error || !*image) return error;
    uint8_t* bImage = nullptr;
    mlt_image_format bFormat = *format;
    int bWidth = *width, bHeight = *height;
    if (mlt_frame_get_image(bFrame, &bImage, &bFormat, &bWidth, &bHeight, 0) || !bImage) return 0;  // A stays
    if (bFormat != *format || bWidth != *width || bHeight != *height) {
        mlt_log_warning(MLT_TRANSITION_SERVICE(transition), "B's image is %dx%d %s where A's is %dx%d %s; showing A\n",
                        bWidth, bHeight, mlt_image_format_name(bFormat), *width, *height, mlt_image_format_name(*format));
        return 0;
    }

    const ChromaPlanes chromaPlanes = native == ImageFormat::Yuv420p
                                          ? chromaPlanesOf(imageAllocation(aFrame, *image), imageAllocation(bFrame, bImage),
                                                           *width, *height)
                                          : ChromaPlanes::WholeBlocks;
    FrameImages frame{native, chromaPlanes, *width, *height, *image, bImage, nullptr, nullptr,
                      cellSizeAt(transition, aFrame)};
    // Alpha planes follow the same choice; a frame without one counts as opaque.
    const int64_t alphaBytes = int64_t{*width} * *height;
    uint8_t* opaqueB = nullptr;
    if (native != ImageFormat::Rgba && alphaBytes > 0) {
        const bool aHasAlpha = hasAlphaPlane(aFrame, alphaBytes), bHasAlpha = hasAlphaPlane(bFrame, alphaBytes);
        if (bHasAlpha && !aHasAlpha) {
            if (uint8_t* plane = opaquePlane(alphaBytes)) mlt_frame_set_alpha(aFrame, plane, static_cast<int>(alphaBytes), mlt_pool_release);
        }
        if (aHasAlpha && !bHasAlpha) opaqueB = opaquePlane(alphaBytes);
        uint8_t* alphaA = mlt_frame_get_alpha(aFrame);
        const uint8_t* alphaB = bHasAlpha ? mlt_frame_get_alpha(bFrame) : opaqueB;
        if (alphaA && alphaB) {
            frame.alphaA = alphaA;
            frame.alphaB = alphaB;
        }
    }

    const FrameTiming timing = timingOf(transition, aFrame);
    const int slices = sliceCount(transition, *height);
    if (slices == 1) {
        renderFrameSlice(frame, timing, 0, 1, mlt_slices_size_slice);
    } else {
        SliceJob job{&frame, &timing};
        mlt_slices_run_normal(slices, renderSlice, &job);
    }
    if (opaqueB) mlt_pool_release(opaqueB);
    return 0;
}

mlt_frame process(mlt_transition transition, mlt_frame aFrame, mlt_frame bFrame) {
    mlt_frame_push_service(aFrame, transition);
    mlt_frame_push_frame(aFrame, bFrame);
    mlt_frame_push_get_image(aFrame, getImage);
    return aFrame;
}

}  // namespace

mlt_transition makeTransition() {
    mlt_transition transition = mlt_transition_new();
    if (!transition) return nullptr;
    transition->process = process;
    mlt_properties properties = MLT_TRANSITION_PROPERTIES(transition);
    mlt_properties_set_int(properties, "threads", 1);
    mlt_properties_set_int(properties, "_transition_type", 1);  // video only
    return transition;
}

}  // namespace pebblize::mlt
