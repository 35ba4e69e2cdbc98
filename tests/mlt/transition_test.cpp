// The native MLT transition in MLT itself: a tractor of two colour clips with the
// transition planted over them, frames rendered through MLT's API in every format
// the transition takes, each byte checked against the pattern written out from the
// rules.
#include <framework/mlt.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "render/progress.h"
#include "module_repository.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// The paths on the command line: the built module, the built frei0r plug-in, and the
// folder of the system's MLT modules.
const std::string& modulePathArg() { return testPath(0); }
const std::string& frei0rPluginArg() { return testPath(1); }
const std::string& systemModulesArg() { return testPath(2); }

constexpr int kLastFrame = 20;  // 21 frames: the automatic progress is position / 21
constexpr char kVaColour[] = "0x2080c0a0";
constexpr char kVbColour[] = "0xd04010e0";

// MLT started once with a repository of links to the system's modules and the built one.
class MltWithTheModule : public testing::Environment {
public:
    void SetUp() override {
        repository_ = fs::temp_directory_path() / ("pebblize-mlt-repository-" + std::to_string(getpid()));
        linkModuleRepository(repository_, systemModulesArg(), modulePathArg());
        setenv("FREI0R_PATH", fs::absolute(frei0rPluginArg()).parent_path().c_str(), 1);
        ASSERT_NE(mlt_factory_init(repository_.c_str()), nullptr);
    }
    void TearDown() override {
        mlt_factory_close();
        fs::remove_all(repository_);
    }

private:
    fs::path repository_;
};

const testing::Environment* const kMlt = testing::AddGlobalTestEnvironment(new MltWithTheModule);

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes, alpha;
};

// Bytes of an image as the transition lays it out: 4:2:0 chroma planes of whole 2 x 2
// blocks, U right after Y and V right after U.
size_t imageBytes(mlt_image_format format, int width, int height) {
    const size_t pixels = size_t(width) * height;
    switch (format) {
    case mlt_image_rgba: return 4 * pixels;
    case mlt_image_rgb: return 3 * pixels;
    case mlt_image_yuv422: return 2 * pixels;
    default: return pixels + 2 * size_t(width / 2) * (height / 2);
    }
}

using Properties = std::map<std::string, std::string>;

Image imageOf(mlt_frame frame, mlt_image_format format, int width, int height) {
    uint8_t* data = nullptr;
    mlt_image_format got = format;
    Image image;
    image.width = width;
    image.height = height;
    EXPECT_EQ(mlt_frame_get_image(frame, &data, &got, &image.width, &image.height, 0), 0);
    EXPECT_EQ(got, format);
    if (!data || got != format) return image;
    image.bytes.assign(data, data + imageBytes(format, image.width, image.height));
    int alphaBytes = 0;
    if (const uint8_t* alpha = mlt_frame_get_alpha_size(frame, &alphaBytes)) {
        image.alpha.assign(alpha, alpha + std::min<size_t>(alphaBytes, size_t(image.width) * image.height));
    }
    return image;
}

// Two colour clips of 21 frames on two tracks, a transition over all of them.
class Scene {
public:
    Scene(int width, int height, bool progressive, const std::string& service, const Properties& properties) {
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
            mlt_producer clip = mlt_factory_producer(profile_, "color", track == 0 ? kVaColour : kVbColour);
            mlt_producer_set_in_and_out(clip, 0, kLastFrame);
            mlt_tractor_set_track(tractor_, clip, track);
            mlt_producer_close(clip);
        }
        transition_ = mlt_factory_transition(profile_, service.c_str(), nullptr);
        EXPECT_NE(transition_, nullptr) << service;
        if (!transition_) return;
        mlt_transition_set_in_and_out(transition_, 0, kLastFrame);
        for (const auto& [name, value] : properties) mlt_properties_set(MLT_TRANSITION_PROPERTIES(transition_), name.c_str(), value.c_str());
        mlt_field_plant_transition(mlt_tractor_field(tractor_), transition_, 0, 1);
    }
    ~Scene() {
        if (transition_) mlt_transition_close(transition_);
        mlt_tractor_close(tractor_);
        mlt_profile_close(profile_);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // One frame, with the properties a consumer would set on it.
    Image render(int position, mlt_image_format format, const Properties& consumer = {}) {
        mlt_producer producer = mlt_tractor_producer(tractor_);
        mlt_producer_seek(producer, position);
        mlt_frame frame = nullptr;
        mlt_service_get_frame(MLT_PRODUCER_SERVICE(producer), &frame, 0);
        for (const auto& [name, value] : consumer) mlt_properties_set(MLT_FRAME_PROPERTIES(frame), name.c_str(), value.c_str());
        Image image = imageOf(frame, format, profile_->width, profile_->height);
        mlt_frame_close(frame);
        return image;
    }

    // A clip's own image, as the transition receives it.
    Image source(const char* colour, mlt_image_format format) {
        mlt_producer clip = mlt_factory_producer(profile_, "color", colour);
        mlt_frame frame = nullptr;
        mlt_service_get_frame(MLT_PRODUCER_SERVICE(clip), &frame, 0);
        Image image = imageOf(frame, format, profile_->width, profile_->height);
        mlt_frame_close(frame);
        mlt_producer_close(clip);
        return image;
    }

private:
    mlt_profile profile_;
    mlt_tractor tractor_;
    mlt_transition transition_ = nullptr;
};

// The level of each frame line: the same for a whole frame, each field's own when
// interlaced.
struct LineLevels {
    int32_t even, odd;
    int32_t of(int line) const { return line % 2 ? odd : even; }
};

LineLevels wholeFrame(double progress) {
    const int32_t level = pebblize::revealLevel(pebblize::nearestFloat(progress));
    return {level, level};
}

// The automatic progress at a position and half a frame later, as MLT computes them.
LineLevels fields(int position, bool topFieldFirst) {
    const double now = position / double(kLastFrame + 1), next = (position + 1) / double(kLastFrame + 1);
    const int32_t first = pebblize::revealLevel(pebblize::nearestFloat(now));
    const int32_t later = pebblize::revealLevel(pebblize::nearestFloat(now + (next - now) / 2));
    return topFieldFirst ? LineLevels{first, later} : LineLevels{later, first};
}

bool showsVb(const LineLevels& levels, int line, int column) {
    return expectedSource(0, levels.of(line), line, column) == 'b';
}

// What the transition must give, from both clips' images and the rules: whole pixels
// from their source; a 4:2:2 pair's chroma from the clip both its pixels show, else
// the rounded mean; a 4:2:0 sample the rounded mean of its four pixels' sources.
Image expected(mlt_image_format format, const Image& a, const Image& b, const LineLevels& levels) {
    Image out = a;
    const int w = a.width, h = a.height;
    auto pick = [&](size_t at, bool fromVb) { out.bytes[at] = (fromVb ? b : a).bytes[at]; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool fromVb = showsVb(levels, y, x);
            const size_t pixel = size_t(y) * w + x;
            if (!out.alpha.empty()) out.alpha[pixel] = (fromVb ? b : a).alpha[pixel];
            if (format == mlt_image_rgba || format == mlt_image_rgb) {
                const size_t bytes = format == mlt_image_rgba ? 4 : 3;
                for (size_t i = 0; i < bytes; ++i) pick(pixel * bytes + i, fromVb);
            } else if (format == mlt_image_yuv422) {
                pick(2 * pixel, fromVb);
                const int first = x & ~1;
                const bool firstVb = showsVb(levels, y, first);
                const bool secondVb = first + 1 < w ? showsVb(levels, y, first + 1) : firstVb;
                const size_t chroma = 2 * pixel + 1;
                if (firstVb == secondVb) pick(chroma, firstVb);
                else out.bytes[chroma] = uint8_t((a.bytes[chroma] + b.bytes[chroma] + 1) / 2);
            } else {
                pick(pixel, fromVb);
            }
        }
    }
    if (format == mlt_image_yuv420p) {
        const size_t luma = size_t(w) * h, samples = size_t(w / 2) * (h / 2);
        for (size_t plane : {luma, luma + samples}) {
            for (int j = 0; j < h / 2; ++j) {
                for (int i = 0; i < w / 2; ++i) {
                    const int fromVb = showsVb(levels, 2 * j, 2 * i) + showsVb(levels, 2 * j, 2 * i + 1) +
                                       showsVb(levels, 2 * j + 1, 2 * i) + showsVb(levels, 2 * j + 1, 2 * i + 1);
                    const size_t at = plane + size_t(j) * (w / 2) + i;
                    out.bytes[at] = uint8_t((a.bytes[at] * (4 - fromVb) + b.bytes[at] * fromVb + 2) / 4);
                }
            }
        }
    }
    return out;
}

const mlt_image_format kFormats[] = {mlt_image_rgba, mlt_image_rgb, mlt_image_yuv422, mlt_image_yuv420p};

std::string caseName(mlt_image_format format, int width, int height, int position) {
    return std::string(mlt_image_format_name(format)) + " " + std::to_string(width) + "x" + std::to_string(height) +
           " at " + std::to_string(position);
}

}  // namespace

TEST(MltTransition, EveryFormatSizeAndSlicingShowsThePattern) {
    const struct { int width, height; } sizes[] = {{1, 1}, {2, 2}, {47, 30}, {48, 30}, {47, 31}, {1921, 1081}};
    for (const auto& size : sizes) {
        Scene scene(size.width, size.height, true, "pebblize", {});
        for (mlt_image_format format : kFormats) {
            const Image a = scene.source(kVaColour, format), b = scene.source(kVbColour, format);
            ASSERT_FALSE(a.bytes.empty());
            for (int position : {0, 1, 6, 10, 14, 19, kLastFrame}) {
                const Image frame = scene.render(position, format);
                const Image want = expected(format, a, b, wholeFrame(position / double(kLastFrame + 1)));
                EXPECT_TRUE(frame.bytes == want.bytes) << caseName(format, size.width, size.height, position);
                EXPECT_TRUE(frame.alpha == want.alpha) << "alpha, " << caseName(format, size.width, size.height, position);
            }
        }
        // Every slicing gives the same bytes, in both field orders too.
        for (const char* threads : {"0", "2", "4", "7", "13"}) {
            Scene slicedScene(size.width, size.height, true, "pebblize", {{"threads", threads}});
            for (mlt_image_format format : kFormats) {
                for (const Properties& consumer : {Properties{}, Properties{{"consumer.progressive", "0"}, {"consumer.top_field_first", "1"}}}) {
                    const Image whole = scene.render(10, format, consumer), slicedImage = slicedScene.render(10, format, consumer);
                    EXPECT_TRUE(whole.bytes == slicedImage.bytes && whole.alpha == slicedImage.alpha)
                        << "threads " << threads << ", " << (consumer.empty() ? "" : "interlaced, ")
                        << caseName(format, size.width, size.height, 10);
                }
            }
        }
    }
}

TEST(MltTransition, InterlacedOutputRendersEachFieldAtItsOwnTime) {
    for (mlt_image_format format : kFormats) {
        for (bool topFieldFirst : {true, false}) {
            Scene scene(47, 31, true, "pebblize", {});
            const Image a = scene.source(kVaColour, format), b = scene.source(kVbColour, format);
            // Positions where the later field, half a frame on, reaches the next level.
            for (int position : {2, 6, 9, 16}) {
                const Image frame = scene.render(position, format,
                                                 {{"consumer.progressive", "0"}, {"consumer.top_field_first", topFieldFirst ? "1" : "0"}});
                EXPECT_TRUE(frame.bytes == expected(format, a, b, fields(position, topFieldFirst)).bytes)
                    << (topFieldFirst ? "top" : "bottom") << " field first, " << caseName(format, 47, 31, position);
            }
        }
        // Without a consumer the profile says; MLT's default order is the lower field first.
        Scene interlaced(47, 31, false, "pebblize", {});
        const Image a = interlaced.source(kVaColour, format), b = interlaced.source(kVbColour, format);
        EXPECT_TRUE(interlaced.render(9, format).bytes == expected(format, a, b, fields(9, false)).bytes)
            << "interlaced profile, " << caseName(format, 47, 31, 9);
    }
}

TEST(MltTransition, KeyframedProgressOverridesThePlaceInTheTransition) {
    Scene scene(47, 31, true, "pebblize", {{"progress", "0=0.2;10=0.8;20=0.3"}});
    for (mlt_image_format format : kFormats) {
        const Image a = scene.source(kVaColour, format), b = scene.source(kVbColour, format);
        const struct { int position; double progress; } steps[] = {{0, 0.2}, {5, 0.5}, {10, 0.8}, {15, 0.55}};
        for (const auto& step : steps) {
            EXPECT_TRUE(scene.render(step.position, format).bytes == expected(format, a, b, wholeFrame(step.progress)).bytes)
                << caseName(format, 47, 31, step.position);
        }
    }
}

TEST(MltTransition, RgbaEqualsTheFrei0rPluginInTheSamePlace) {
    for (const char* progress : {"0.35", "0.7", "0.95"}) {
        Scene native(47, 31, true, "pebblize", {{"progress", progress}});
        Scene frei0r(47, 31, true, "frei0r.pebblize", {{"progress", progress}});
        for (int position : {3, 12}) {
            const Image mine = native.render(position, mlt_image_rgba), theirs = frei0r.render(position, mlt_image_rgba);
            ASSERT_FALSE(theirs.bytes.empty()) << "frei0r.pebblize did not render";
            EXPECT_TRUE(mine.bytes == theirs.bytes) << "progress " << progress << ", position " << position;
        }
    }
}
