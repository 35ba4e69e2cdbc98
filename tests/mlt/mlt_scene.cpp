/*
 * Builds a two-track MLT tractor with a transition over it, then pulls single frames and copies
 * their pixels into vectors that outlive the frame. The tracks hold either colour clips or clips
 * whose bytes come from a formula, so that both inputs are known. A rendered frame and a track's
 * own image pass through the same copying code, which also settles how large the chroma planes
 * are. MLT makes an image only when it is asked for, so whatever influences a frame has to be set
 * on it before that.
 */
#include "mlt_scene.h"

#include <gtest/gtest.h>

#include <algorithm>

int chromaSamples(int pixels, bool roundedUp) { return roundedUp ? (pixels + 1) / 2 : pixels / 2; }

// For 47x31 this is 1457 luma bytes and two planes of 24 x 16, 2225 in all. Whole blocks alone
// would give planes of 23 x 15.
int64_t roundedUpYuv420pBytes(int width, int height) {
    return int64_t{width} * height + 2 * int64_t{chromaSamples(width, true)} * chromaSamples(height, true);
}

namespace {

// Any format not named here is counted as 4:2:0, the only case in which the chroma flag matters.
size_t imageBytes(mlt_image_format format, int width, int height, bool chromaRoundedUp) {
    const size_t pixels = size_t(width) * height;
    switch (format) {
    case mlt_image_rgba: return 4 * pixels;
    case mlt_image_rgb: return 3 * pixels;
    case mlt_image_yuv422: return 2 * pixels;
    default: return pixels + 2 * size_t(chromaSamples(width, chromaRoundedUp)) * chromaSamples(height, chromaRoundedUp);
    }
}

}  // namespace

Image imageOf(mlt_frame frame, mlt_image_format format, int width, int height, bool chromaRoundedUp) {
    uint8_t* data = nullptr;
    mlt_image_format got = format;
    Image image;
    image.width = width;
    image.height = height;
    // MLT may change the size through these pointers, so everything below uses the size it
    // delivered. A failed expectation doesn't stop the function.
    EXPECT_EQ(mlt_frame_get_image(frame, &data, &got, &image.width, &image.height, 0), 0);
    EXPECT_EQ(got, format);
    // The caller gets an image with empty bytes here, as there is nothing to copy or its layout is
    // not the one asked for.
    if (!data || got != format) return image;
    int size = 0;
    // The recorded size counts only if it belongs to the very buffer returned; otherwise the
    // allocation stays 0 and the caller's flag decides alone.
    if (mlt_properties_get_data(MLT_FRAME_PROPERTIES(frame), "image", &size) == data) image.allocation = size;
    // At 47x31 a buffer of w x h x 3 / 2 has 2185 bytes, short of 2225, so it is read as whole
    // blocks. At even sizes both layouts are the same.
    image.chromaRoundedUp = chromaRoundedUp || image.allocation >= roundedUpYuv420pBytes(image.width, image.height);
    image.bytes.assign(data, data + imageBytes(format, image.width, image.height, image.chromaRoundedUp));
    int alphaBytes = 0;
    if (const uint8_t* alpha = mlt_frame_get_alpha_size(frame, &alphaBytes)) {
        image.alpha.assign(alpha, alpha + std::min<size_t>(alphaBytes, size_t(image.width) * image.height));
    }
    return image;
}

namespace {

// Ignores the requested format and size and delivers the clip's own; turning rgb into another
// format is left to the attached converter.
int pictureImage(mlt_frame frame, uint8_t** image, mlt_image_format* format, int* width, int* height, int) {
    mlt_properties producer = MLT_PRODUCER_PROPERTIES(static_cast<mlt_producer>(mlt_frame_pop_service(frame)));
    const auto layout = static_cast<PictureLayout>(mlt_properties_get_int(producer, "_layout"));
    const int seed = mlt_properties_get_int(producer, "_seed");
    *width = mlt_properties_get_int(producer, "_width");
    *height = mlt_properties_get_int(producer, "_height");
    const int64_t pixels = int64_t{*width} * *height;
    const int64_t size = layout == PictureLayout::Rgb                ? 3 * pixels
                         : layout == PictureLayout::Yuv420pRoundedUp ? roundedUpYuv420pBytes(*width, *height)
                                                                     : pixels * 3 / 2;
    // MLT's converter reads a little past an rgb picture for the chroma of odd sizes'
    // last blocks: those bytes are set too, so that each conversion gives the same.
    const int64_t allocated = size + (layout == PictureLayout::Rgb ? 64 : 0);
    auto* data = static_cast<uint8_t*>(mlt_pool_alloc(static_cast<int>(allocated)));
    // The seed sets both start and step: seed 0 gives 1, 8, 15 and seed 1 gives 41, 50, 59,
    // wrapping at 256.
    for (int64_t n = 0; n < allocated; ++n) data[n] = static_cast<uint8_t>(n * (7 + 2 * seed) + 40 * seed + 1);
    // The frame takes over the buffer and releases it to the pool. It is told the size without the
    // extra bytes, since imageOf infers the chroma layout from that number.
    mlt_frame_set_image(frame, data, static_cast<int>(size), mlt_pool_release);
    *image = data;
    *format = layout == PictureLayout::Rgb ? mlt_image_rgb : mlt_image_yuv420p;
    return 0;
}

int pictureFrame(mlt_producer producer, mlt_frame_ptr frame, int) {
    *frame = mlt_frame_init(MLT_PRODUCER_SERVICE(producer));
    mlt_properties properties = MLT_FRAME_PROPERTIES(*frame);
    mlt_properties_set_int(properties, "width", mlt_properties_get_int(MLT_PRODUCER_PROPERTIES(producer), "_width"));
    mlt_properties_set_int(properties, "height", mlt_properties_get_int(MLT_PRODUCER_PROPERTIES(producer), "_height"));
    mlt_frame_set_position(*frame, mlt_producer_position(producer));
    // pictureImage pops this producer again to read its layout, seed and size.
    mlt_frame_push_service(*frame, producer);
    mlt_frame_push_get_image(*frame, pictureImage);
    mlt_producer_prepare_next(producer);
    return 0;
}

mlt_producer pictureClip(mlt_profile profile, PictureLayout layout, int seed) {
    mlt_producer producer = mlt_producer_new(profile);
    producer->get_frame = pictureFrame;
    mlt_properties properties = MLT_PRODUCER_PROPERTIES(producer);
    mlt_properties_set_int(properties, "_layout", static_cast<int>(layout));
    mlt_properties_set_int(properties, "_seed", seed);
    mlt_properties_set_int(properties, "_width", profile->width);
    mlt_properties_set_int(properties, "_height", profile->height);
    mlt_properties_set_int(properties, "length", 1000);
    mlt_properties_set_int(properties, "out", 999);
    if (layout == PictureLayout::Rgb) {
        // MLT's converter, as MLT's loader attaches it to every producer it makes:
        // libav's where MLT has it, else its own.
        mlt_filter converter = mlt_factory_filter(profile, "avcolour_space", nullptr);
        if (!converter) converter = mlt_factory_filter(profile, "imageconvert", nullptr);
        mlt_producer_attach(producer, converter);
        // Attaching took a reference of its own, so this drops only the local one.
        mlt_filter_close(converter);
    }
    return producer;
}

}  // namespace

// If the transition can't be made, the scene stays without one and valid() is false; the
// destructor copes with that.
Scene::Scene(int width, int height, bool progressive, const std::string& service, const Properties& properties,
             const SceneClips& clips)
    : clips_(clips) {
    profile_ = mlt_profile_init(nullptr);
    profile_->width = width;
    profile_->height = height;
    profile_->progressive = progressive;
    profile_->frame_rate_num = 25;
    profile_->frame_rate_den = 1;
    profile_->sample_aspect_num = profile_->sample_aspect_den = 1;
    profile_->display_aspect_num = width;
    profile_->display_aspect_den = height;
    tractor_ = mlt_tractor_new();
    for (int track = 0; track < 2; ++track) {
        mlt_producer clip = clipOf(track);
        // The out point is inclusive: 21 frames run from 0 to 20.
        mlt_producer_set_in_and_out(clip, 0, clips.frames - 1);
        mlt_tractor_set_track(tractor_, clip, track);
        // The tractor keeps its own reference to the clip.
        mlt_producer_close(clip);
    }
    transition_ = mlt_factory_transition(profile_, service.c_str(), nullptr);
    EXPECT_NE(transition_, nullptr) << service;
    if (!transition_) return;
    mlt_transition_set_in_and_out(transition_, 0, clips.frames - 1);
    for (const auto& [name, value] : properties) mlt_properties_set(MLT_TRANSITION_PROPERTIES(transition_), name.c_str(), value.c_str());
    mlt_field_plant_transition(mlt_tractor_field(tractor_), transition_, 0, 1);
}

Scene::~Scene() {
    if (transition_) mlt_transition_close(transition_);
    mlt_tractor_close(tractor_);
    // Closed last, because the clips and the transition were made with this profile.
    mlt_profile_close(profile_);
}

Image Scene::render(int position, mlt_image_format format, const Properties& consumer, bool chromaRoundedUp) {
    mlt_producer producer = mlt_tractor_producer(tractor_);
    mlt_producer_seek(producer, position);
    mlt_frame frame = nullptr;
    mlt_service_get_frame(MLT_PRODUCER_SERVICE(producer), &frame, 0);
    // These must be on the frame before imageOf asks for the image, which is when the transition
    // runs.
    for (const auto& [name, value] : consumer) mlt_properties_set(MLT_FRAME_PROPERTIES(frame), name.c_str(), value.c_str());
    Image image = imageOf(frame, format, profile_->width, profile_->height, chromaRoundedUp);
    mlt_frame_close(frame);
    return image;
}

// Uses a new clip, leaving the tractor's position alone. Its first frame stands for all of them,
// as the content doesn't change with position.
Image Scene::source(int track, mlt_image_format format) {
    mlt_producer clip = clipOf(track);
    mlt_frame frame = nullptr;
    mlt_service_get_frame(MLT_PRODUCER_SERVICE(clip), &frame, 0);
    Image image = imageOf(frame, format, profile_->width, profile_->height);
    mlt_frame_close(frame);
    mlt_producer_close(clip);
    return image;
}

// The caller owns the returned clip and must close it. The track number serves as the picture's
// seed, which makes the two tracks differ.
mlt_producer Scene::clipOf(int track) {
    if (clips_.pictures) return pictureClip(profile_, *clips_.pictures, track);
    return mlt_factory_producer(profile_, "color", (track == 0 ? clips_.va : clips_.vb).c_str());
}
