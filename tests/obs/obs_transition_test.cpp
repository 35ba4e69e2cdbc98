// The OBS transition in a headless OBS: libobs (Linux's, or Windows' under Wine)
// started under Xvfb with Mesa's software OpenGL (or, on Windows, the renderer the
// command line names: Direct3D 11 on Wine's own or DXVK), two image sources of pictures whose
// pixels all differ, the transition between them in manual mode, and every pixel of
// the output read back at a table of times.
//
// Canvas sizes: OBS 29's raw output is exact only for widths that are multiples of
// 16 and even heights. For other widths a callback without a conversion gets frames
// whose line size is rounded down to a multiple of 64 bytes (192 for 50 pixels of 4
// bytes), and one with a conversion gets them through libswscale's generic path,
// which goes through 4:2:0 YUV and averages colour; odd heights take that path too.
// Pictures of any size draw exactly onto such a canvas, so the test uses 48x32 and
// 80x34 canvases, neither a multiple of 3 in height, 80 not in width either.
#include <gtest/gtest.h>
#include <obs-module.h>
#include <obs.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/progress.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/png_file.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"
#include "tools/imaging/bmp_file.h"

namespace {

namespace fs = std::filesystem;

// On the command line: the built module, its data folder, OBS's plug-in folder and
// OBS's plug-in data folder. OBS's own plug-ins there are named as the module is
// (.so or .dll).
const std::string& modulePathArg() { return testPath(0); }
const std::string& moduleDataArg() { return testPath(1); }
const std::string& obsPluginsArg() { return testPath(2); }
const std::string& obsPluginDataArg() { return testPath(3); }
// The renderer, as OBS names its module: the fifth path where one is given (libobs-d3d11
// on Windows), else OpenGL's, by the file name OBS's own program loads it as.
std::string rendererArg() {
#if defined(_WIN32)
    const char* openGL = "libobs-opengl";
#else
    const char* openGL = "libobs-opengl.so.1";
#endif
    return optionalTestPath(4).empty() ? openGL : optionalTestPath(4);
}

// The latest output frame, BGRA, as OBS hands it to a raw video callback.
//
// A frame handed on is not the newest render: it has waited in OBS's staging textures
// and its video thread's queue, and while the graphics thread lags, the last frame is
// handed on again under the times of the renders it missed. So a frame is counted as
// shown after a change only by its time: OBS stamps each frame with its render's video
// time, and every render begins with the tick that calls the tick callbacks, so a frame
// whose time is at least that of a tick that began after the change was rendered after
// it. Counting callbacks alone took stale frames on a busy machine.
class FrameGrab {
public:
    static void onFrame(void* param, video_data* frame) { static_cast<FrameGrab*>(param)->take(frame); }
    static void onTick(void* param, float) { static_cast<FrameGrab*>(param)->tick(); }

    // A frame, the `after`th rendered after now; empty where none came within 20 s.
    std::vector<uint8_t> next(int after) {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const long ticksBefore = ticks_;
        if (!arrived_.wait_until(lock, deadline, [&] { return ticks_ > ticksBefore; })) return {};
        renderedFrom_ = tickTime_;
        framesRenderedSince_ = 0;
        if (!arrived_.wait_until(lock, deadline, [&] { return framesRenderedSince_ >= after; })) return {};
        return pixels_;
    }
    void resize(uint32_t width, uint32_t height) {
        std::lock_guard<std::mutex> lock(mutex_);
        width_ = width;
        height_ = height;
    }

private:
    void take(video_data* frame) {
        std::lock_guard<std::mutex> lock(mutex_);
        pixels_.resize(size_t(width_) * height_ * 4);
        for (uint32_t y = 0; y < height_; ++y) {
            std::memcpy(&pixels_[size_t(y) * width_ * 4], frame->data[0] + size_t(y) * frame->linesize[0], size_t(width_) * 4);
        }
        if (frame->timestamp >= renderedFrom_) ++framesRenderedSince_;
        arrived_.notify_all();
    }
    void tick() {
        const uint64_t time = obs_get_video_frame_time();
        std::lock_guard<std::mutex> lock(mutex_);
        ++ticks_;
        tickTime_ = time;
        arrived_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<uint8_t> pixels_;
    uint32_t width_ = 0, height_ = 0;
    long ticks_ = 0;
    uint64_t tickTime_ = 0;
    uint64_t renderedFrom_ = std::numeric_limits<uint64_t>::max();
    int framesRenderedSince_ = 0;
};

FrameGrab grab;

// OBS started once for the whole program, with the image source module and ours
// loaded one by one (loading all modules needs OBS's Qt front end).
class HeadlessObs : public testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(obs_startup("en-US", nullptr, nullptr));
        obs_add_tick_callback(FrameGrab::onTick, &grab);
        resetVideo(48, 32);
        const obs_audio_info audio{48000, SPEAKERS_STEREO};
        ASSERT_TRUE(obs_reset_audio(&audio));
        for (const auto& [module, data] : {std::pair{obsPluginsArg() + "/image-source" + fs::path(modulePathArg()).extension().string(),
                                                     obsPluginDataArg() + "/image-source"},
                                           std::pair{fs::absolute(modulePathArg()).string(), moduleDataArg()}}) {
            obs_module_t* loaded = nullptr;
            ASSERT_EQ(obs_open_module(&loaded, module.c_str(), data.c_str()), MODULE_SUCCESS) << module;
            ASSERT_TRUE(obs_init_module(loaded)) << module;
        }
    }
    void TearDown() override {
        obs_remove_raw_video_callback(FrameGrab::onFrame, &grab);
        obs_remove_tick_callback(FrameGrab::onTick, &grab);
        obs_shutdown();
    }

    // A canvas of this size, output the same size, BGRA, with no scaling. OBS takes
    // a new size only while no output (the frame callback included) is attached.
    static void resetVideo(uint32_t width, uint32_t height) {
        static bool attached = false;
        if (attached) obs_remove_raw_video_callback(FrameGrab::onFrame, &grab);
        static const std::string renderer = rendererArg();
        obs_video_info video{};
        video.graphics_module = renderer.c_str();
        video.fps_num = 60;
        video.fps_den = 1;
        video.base_width = video.output_width = width;
        video.base_height = video.output_height = height;
        video.output_format = VIDEO_FORMAT_BGRA;
        video.gpu_conversion = true;
        video.colorspace = VIDEO_CS_709;
        video.range = VIDEO_RANGE_FULL;
        video.scale_type = OBS_SCALE_POINT;
        ASSERT_EQ(obs_reset_video(&video), OBS_VIDEO_SUCCESS) << width << "x" << height;
        // The renderer asked for, not another that OBS fell back on.
        obs_enter_graphics();
        const int device = gs_get_device_type();
        obs_leave_graphics();
        EXPECT_EQ(device, renderer.find("d3d11") == std::string::npos ? GS_DEVICE_OPENGL : GS_DEVICE_DIRECT3D_11) << renderer;
        grab.resize(width, height);
        obs_add_raw_video_callback(nullptr, FrameGrab::onFrame, &grab);
        attached = true;
    }
};

const testing::Environment* const kObs = testing::AddGlobalTestEnvironment(new HeadlessObs);

// Pictures whose every pixel differs from every other, in either picture.
pebblize::Picture pictureA(int32_t width, int32_t height) {
    pebblize::Picture picture(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* bgr = picture.pixel(x, y);
            bgr[0] = static_cast<uint8_t>(x * 3);
            bgr[1] = static_cast<uint8_t>(y * 7);
            bgr[2] = static_cast<uint8_t>(40 + x + y);
        }
    }
    return picture;
}
pebblize::Picture pictureB(int32_t width, int32_t height) {
    pebblize::Picture picture(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* bgr = picture.pixel(x, y);
            bgr[0] = static_cast<uint8_t>(250 - x * 3);
            bgr[1] = static_cast<uint8_t>(200 - y * 5);
            bgr[2] = static_cast<uint8_t>(x * y);
        }
    }
    return picture;
}

obs_source_t* imageSource(const fs::path& file, const char* name) {
    obs_data_t* settings = obs_data_create();
    obs_data_set_string(settings, "file", file.string().c_str());
    obs_source_t* source = obs_source_create("image_source", name, settings, nullptr);
    obs_data_release(settings);
    return source;
}

// What the canvas shows with this source as the output, a few frames on.
std::vector<uint8_t> shown(obs_source_t* source) {
    obs_set_output_source(0, source);
    return grab.next(6);
}

// The transition between two pictures, with what OBS shows for each alone; a pixel
// of the transition must be one of those two, as the pattern says.
class Scene {
public:
    Scene(const fs::path& fileA, const fs::path& fileB, obs_data_t* settings = nullptr)
        : a_(imageSource(fileA, "a")), b_(imageSource(fileB, "b")) {
        aAlone = shown(a_);
        bAlone = shown(b_);
        transition_ = obs_source_create("pebblize_transition", "pebblize", settings, nullptr);
        obs_transition_set(transition_, a_);
        obs_set_output_source(0, transition_);
        obs_transition_set_manual_torque(transition_, 0, 0);
        obs_transition_start(transition_, OBS_TRANSITION_MODE_MANUAL, 0, b_);
    }
    ~Scene() {
        obs_set_output_source(0, nullptr);
        obs_source_release(transition_);
        obs_source_release(a_);
        obs_source_release(b_);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    obs_source_t* transition() const { return transition_; }

    std::vector<uint8_t> at(float time) {
        obs_transition_set_manual_time(transition_, time);
        return grab.next(6);
    }

    std::vector<uint8_t> aAlone, bAlone;

private:
    obs_source_t* a_;
    obs_source_t* b_;
    obs_source_t* transition_ = nullptr;
};

// The first pixel, if any, where the frame is not the pattern at this level over the
// two pictures as OBS shows them alone.
std::string firstWrongPixel(const std::vector<uint8_t>& frame, const Scene& scene, int32_t level, uint32_t width,
                            uint32_t height, int32_t cell = 1) {
    if (frame.size() != size_t(width) * height * 4) return "no frame";
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const size_t at = (size_t(y) * width + x) * 4;
            const auto& source = expectedSourceInCells(0, level, y, x, cell) == 'b' ? scene.bAlone : scene.aAlone;
            if (!std::equal(frame.begin() + at, frame.begin() + at + 4, source.begin() + at)) {
                return std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return "";
}

const float kTimes[] = {0.0f, 0.05f, 0.1f, 0.35f, 0.5f, 0.7f, 0.9f, 0.999f};

// Pictures A and B of a 48x32 canvas as a.bmp and b.bmp in the test's folder, the
// canvas set to that size.
void smallCanvasPictures(const fs::path& work) {
    HeadlessObs::resetVideo(48, 32);
    pebblize::writeBmp((work / "a.bmp").string(), pictureA(48, 32));
    pebblize::writeBmp((work / "b.bmp").string(), pictureB(48, 32));
}

}  // namespace

TEST(ObsTransition, RegistersWithItsDisplayName) {
    EXPECT_STREQ(obs_source_get_display_name("pebblize_transition"), "Pebblize");
}

TEST(ObsTransition, EveryPixelIsAsOrBsAsTheTileSaysAtEveryTime) {
    const ScratchFolder work("obs");
    for (const auto& [width, height] : {std::pair{48u, 32u}, std::pair{80u, 34u}}) {
        HeadlessObs::resetVideo(width, height);
        const pebblize::Picture a = pictureA(int32_t(width), int32_t(height)), b = pictureB(int32_t(width), int32_t(height));
        pebblize::writeBmp((work / "a.bmp").string(), a);
        pebblize::writeBmp((work / "b.bmp").string(), b);
        Scene scene(work / "a.bmp", work / "b.bmp");
        // Opaque pictures arrive byte for byte: no sRGB decoding on the way.
        ASSERT_EQ(scene.aAlone.size(), size_t(width) * height * 4);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* shownPixel = &scene.aAlone[(size_t(y) * width + x) * 4];
                ASSERT_TRUE(std::equal(shownPixel, shownPixel + 3, a.pixel(int32_t(x), int32_t(y))))
                    << "picture A at " << x << "," << y << " on " << width << "x" << height;
            }
        }
        // The level comes from the CPU: 0.7 shows six pixels of nine, not seven.
        for (float time : kTimes) {
            EXPECT_EQ(firstWrongPixel(scene.at(time), scene, pebblize::revealLevel(time), width, height), "")
                << "time " << time << ", " << width << "x" << height;
        }
    }
}

TEST(ObsTransition, TimesOutsideZeroToOneShowOneSceneWhole) {
    const ScratchFolder work("obs-times");
    smallCanvasPictures(work);
    const float infinity = std::numeric_limits<float>::infinity();
    const struct { float time; bool showsB; } times[] = {
        {1e30f, true}, {infinity, true}, {3e8f, true}, {2.2e8f, true}, {-3e8f, false},
        {-2.2e8f, false}, {-infinity, false}, {std::numeric_limits<float>::quiet_NaN(), false}};
    for (const auto& t : times) {
        // A transition of its own each: OBS ends one once its time reaches 1.
        Scene scene(work / "a.bmp", work / "b.bmp");
        EXPECT_TRUE(scene.at(t.time) == (t.showsB ? scene.bAlone : scene.aAlone)) << "time " << t.time;
    }
}

TEST(ObsTransition, PebbleSizeIsASliderOfItsPropertiesAndSizesTheCells) {
    const ScratchFolder work("obs-cells");
    smallCanvasPictures(work);
    obs_data_t* settings = obs_data_create();
    obs_data_set_int(settings, "cell", 4);
    Scene scene(work / "a.bmp", work / "b.bmp", settings);
    obs_data_release(settings);
    // The slider OBS's properties dialog shows: 1 to 64, 1 by default.
    obs_properties_t* properties = obs_source_properties(scene.transition());
    obs_property_t* cell = obs_properties_get(properties, "cell");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(obs_property_get_type(cell), OBS_PROPERTY_INT);
    EXPECT_EQ(obs_property_int_type(cell), OBS_NUMBER_SLIDER);
    EXPECT_EQ(obs_property_int_min(cell), 1);
    EXPECT_EQ(obs_property_int_max(cell), 64);
    EXPECT_STREQ(obs_property_description(cell), "Pebble size");
    obs_properties_destroy(properties);
    obs_data_t* defaults = obs_get_source_defaults("pebblize_transition");
    EXPECT_EQ(obs_data_get_int(defaults, "cell"), 1);
    obs_data_release(defaults);

    EXPECT_EQ(firstWrongPixel(scene.at(0.35f), scene, 3, 48, 32, 4), "") << "cells of 4";
    // A new size from the properties, and one beyond the slider's end.
    for (const auto& [asked, used] : {std::pair{7, 7}, std::pair{500, 64}}) {
        obs_data_t* changed = obs_data_create();
        obs_data_set_int(changed, "cell", asked);
        obs_source_update(scene.transition(), changed);
        obs_data_release(changed);
        EXPECT_EQ(firstWrongPixel(scene.at(0.55f), scene, 5, 48, 32, used), "") << "cell " << asked;
    }
}

TEST(ObsTransition, AHalfTransparentPictureShowsAsOBSShowsItAlone) {
    // A's alpha halved: OBS composites it over the canvas as it does without a
    // transition, and the transition shows exactly that wherever A shows.
    const ScratchFolder work("obs-alpha");
    smallCanvasPictures(work);
    writePngWithAlpha(work / "a.png", pictureA(48, 32), 128);
    Scene scene(work / "a.png", work / "b.bmp");
    EXPECT_NE(scene.aAlone, scene.bAlone);
    for (float time : {0.0f, 0.35f, 0.7f}) {
        EXPECT_EQ(firstWrongPixel(scene.at(time), scene, pebblize::revealLevel(time), 48, 32), "") << "time " << time;
    }
}
