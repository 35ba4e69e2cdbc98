// The transitions as a user puts them on melt's command line and in a project file,
// in MLT itself: MLT's melt producer, which is what turns melt's arguments into tracks
// and a transition, and its xml producer build the scene, and every frame is pulled as
// melt's consumer pulls it, in RGB and in the yuv422 it asks for by default, each pixel
// checked. In the test's own process: melt's consumer, not the transition, is what now
// and then never starts on a busy machine.
#include <framework/mlt.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "render/progress.h"
#include "tests/support/expected_pattern.h"

namespace {

constexpr uint8_t kVa[3] = {0x20, 0x80, 0xC0}, kVb[3] = {0xD0, 0x40, 0x10};  // red, green, blue
constexpr char kVaClip[] = "color:0x2080c0ff", kVbClip[] = "color:0xd04010ff";

// Frames 0 to 29 of 50x31 pixels, a multiple of 3 in neither direction.
constexpr int kWidth = 50, kHeight = 31, kLast = 29;

class Profile {
public:
    Profile() : profile_(mlt_profile_init(nullptr)) {
        profile_->width = kWidth;
        profile_->height = kHeight;
        profile_->progressive = 1;
        profile_->frame_rate_num = 25;
        profile_->frame_rate_den = 1;
        profile_->sample_aspect_num = profile_->sample_aspect_den = 1;
        profile_->display_aspect_num = kWidth;
        profile_->display_aspect_den = kHeight;
    }
    ~Profile() { mlt_profile_close(profile_); }
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
    mlt_profile get() const { return profile_; }

private:
    mlt_profile profile_;
};

// What melt would play: its arguments after the program's name, or a project's XML.
class Played {
public:
    explicit Played(std::vector<std::string> arguments) {
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        producer_ = mlt_factory_producer(profile_.get(), "melt", argv.data());
    }
    Played(const char* service, const std::string& resource)
        : producer_(mlt_factory_producer(profile_.get(), service, resource.c_str())) {}
    ~Played() { mlt_producer_close(producer_); }
    Played(const Played&) = delete;
    Played& operator=(const Played&) = delete;

    bool opened() const { return producer_ != nullptr; }

    // A frame's image in this format, width x height x bytesPerPixel bytes, empty
    // where MLT gave none.
    std::vector<uint8_t> frame(int position, mlt_image_format format, int bytesPerPixel) {
        mlt_producer_seek(producer_, position);
        mlt_frame frame = nullptr;
        mlt_service_get_frame(MLT_PRODUCER_SERVICE(producer_), &frame, 0);
        uint8_t* image = nullptr;
        mlt_image_format got = format;
        int width = kWidth, height = kHeight;
        std::vector<uint8_t> bytes;
        if (!mlt_frame_get_image(frame, &image, &got, &width, &height, 0) && image && got == format &&
            width == kWidth && height == kHeight) {
            bytes.assign(image, image + size_t(width) * height * bytesPerPixel);
        }
        mlt_frame_close(frame);
        return bytes;
    }

private:
    Profile profile_;
    mlt_producer producer_;
};

// 'a' where an RGB pixel has Va's colour, 'b' where it has Vb's, '?' elsewhere; a string
// per row from the top.
std::vector<std::string> sourcesOf(const std::vector<uint8_t>& rgb) {
    std::vector<std::string> rows;
    for (int y = 0; y < kHeight && !rgb.empty(); ++y) {
        std::string row;
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* pixel = rgb.data() + (size_t(y) * kWidth + x) * 3;
            auto is = [&](const uint8_t (&colour)[3]) { return std::equal(colour, colour + 3, pixel); };
            row += is(kVa) ? 'a' : is(kVb) ? 'b' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// B starts at frame 10, and the transition covers frames 10 to 29 with nothing but its
// in, out and tracks, so that it runs from A to B by itself.
constexpr int kFirst = 10;
const std::vector<std::string> kOverlap = {
    kVaClip, "out=" + std::to_string(kLast), "-track", "-blank", std::to_string(kFirst - 1), kVbClip,
    "out=" + std::to_string(kLast - kFirst), "-transition", "pebblize", "in=" + std::to_string(kFirst),
    "out=" + std::to_string(kLast), "a_track=0", "b_track=1"};

// The level at each frame: A alone before the transition, then MLT's own progress,
// (position - in) / (out - in + 1).
int32_t levelAt(int frame) {
    if (frame < kFirst) return 0;
    return pebblize::revealLevel(pebblize::nearestFloat((frame - kFirst) / double(kLast - kFirst + 1)));
}

void expectEveryFrameAtItsLevel(Played& played, const std::string& what) {
    ASSERT_TRUE(played.opened()) << what;
    for (int frame = 0; frame <= kLast; ++frame) {
        EXPECT_EQ(sourcesOf(played.frame(frame, mlt_image_rgb, 3)), expectedRegionSources(0, levelAt(frame), kWidth, kHeight))
            << what << ", frame " << frame;
    }
}

// MLT's log while a test runs, each message on a line of its own.
std::string gLog;
void recordLog(void*, int level, const char* format, va_list arguments) {
    if (level > mlt_log_get_level()) return;
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    gLog += text;
    std::fputs(text, stderr);
}

}  // namespace

TEST(MeltCommandLine, TheTransitionRunsByItselfAcrossTheOverlap) {
    Played played(kOverlap);
    expectEveryFrameAtItsLevel(played, "melt's arguments");
}

// The MLT guide's project snippet as an editor saves it: the transition, then the
// editor's own blend of the same two tracks.
TEST(MeltCommandLine, AProjectWithTheTransitionBeforeTheEditorsBlendShowsThePattern) {
    const auto colour = [](const char* clip) { return std::string(clip).substr(std::string("color:").size()); };
    const std::string project =
        "<mlt>\n"
        "  <producer id=\"a\"><property name=\"mlt_service\">color</property><property name=\"resource\">" + colour(kVaClip) +
        "</property></producer>\n"
        "  <producer id=\"b\"><property name=\"mlt_service\">color</property><property name=\"resource\">" + colour(kVbClip) +
        "</property></producer>\n"
        "  <playlist id=\"playlist0\"><entry producer=\"a\" in=\"0\" out=\"" + std::to_string(kLast) + "\"/></playlist>\n"
        "  <playlist id=\"playlist1\"><blank length=\"" + std::to_string(kFirst) + "\"/><entry producer=\"b\" in=\"0\" out=\"" +
        std::to_string(kLast - kFirst) + "\"/></playlist>\n"
        "  <tractor id=\"tractor0\">\n"
        "    <track producer=\"playlist0\"/>\n"
        "    <track producer=\"playlist1\"/>\n"
        "    <transition in=\"" + std::to_string(kFirst) + "\" out=\"" + std::to_string(kLast) + "\">\n"
        "      <property name=\"mlt_service\">pebblize</property>\n"
        "      <property name=\"a_track\">0</property>\n"
        "      <property name=\"b_track\">1</property>\n"
        "      <property name=\"cell\">1</property>\n"
        "    </transition>\n"
        "    <transition>\n"
        "      <property name=\"mlt_service\">frei0r.cairoblend</property>\n"
        "      <property name=\"a_track\">0</property>\n"
        "      <property name=\"b_track\">1</property>\n"
        "    </transition>\n"
        "  </tractor>\n"
        "</mlt>\n";
    Played played("xml-string", project);
    expectEveryFrameAtItsLevel(played, "the project");
}

// In the yuv422 melt's consumer asks for by default, each pixel's luma comes whole from
// its source, and a pair's chroma from the clip both pixels show, else the rounded mean.
TEST(MeltCommandLine, RendersYuv422AsTheConsumerAsksByDefault) {
    Played played(kOverlap);
    ASSERT_TRUE(played.opened());
    const std::vector<uint8_t> a = played.frame(kFirst - 1, mlt_image_yuv422, 2), b = played.frame(kLast, mlt_image_yuv422, 2);
    ASSERT_FALSE(a.empty() || b.empty());
    for (int frame = kFirst; frame < kLast; ++frame) {
        const std::vector<uint8_t> got = played.frame(frame, mlt_image_yuv422, 2);
        ASSERT_FALSE(got.empty()) << "frame " << frame;
        std::string wrong;
        for (int y = 0; y < kHeight && wrong.empty(); ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const size_t at = (size_t(y) * kWidth + x) * 2;
                auto fromVb = [&](int column) { return expectedSource(0, levelAt(frame), y, column) == 'b'; };
                const int first = x & ~1;
                const uint8_t luma = fromVb(x) ? b[at] : a[at];
                const uint8_t chroma = fromVb(first) != fromVb(first + 1) ? uint8_t((a[at + 1] + b[at + 1] + 1) / 2)
                                                                           : fromVb(first) ? b[at + 1] : a[at + 1];
                if (got[at] != luma || got[at + 1] != chroma) {
                    wrong = "pixel " + std::to_string(x) + "," + std::to_string(y);
                    break;
                }
            }
        }
        EXPECT_EQ(wrong, "") << "frame " << frame;
    }
}

// A number of slices outside 0 to 256 is taken into the range, and MLT's log says so,
// once for each value, where melt prints it among its progress lines.
TEST(MeltCommandLine, ThreadsOutsideTheirRangeAreTakenIntoItAndSaidInTheLog) {
    mlt_log_set_callback(recordLog);
    for (const char* threads : {"0", "-1", "2147483647"}) {
        gLog.clear();
        std::vector<std::string> arguments = kOverlap;
        arguments.insert(arguments.end(), {"progress=0.55", std::string("threads=") + threads});
        Played played(arguments);
        ASSERT_TRUE(played.opened());
        for (int frame : {12, 20}) {
            EXPECT_EQ(sourcesOf(played.frame(frame, mlt_image_rgb, 3)),
                      expectedRegionSources(0, pebblize::revealLevel(pebblize::nearestFloat(0.55)), kWidth, kHeight))
                << "threads=" << threads << ", frame " << frame;
        }
        const std::string said = std::string("threads=") + threads + " is outside 0 to 256; using " +
                                 (threads[0] == '-' ? "0" : "256");
        size_t times = 0;
        for (size_t at = gLog.find(said); at != std::string::npos; at = gLog.find(said, at + 1)) ++times;
        EXPECT_EQ(times, threads[0] == '0' ? 0u : 1u) << "threads=" << threads << ":\n" << gLog;
    }
    mlt_log_set_callback([](void*, int level, const char* format, va_list arguments) {
        if (level <= mlt_log_get_level()) std::vfprintf(stderr, format, arguments);
    });
}

// The frei0r plug-in through MLT's frei0r module, as melt's arguments name it: without
// a threads property, and with threads=1 as the frei0r guide advises, MLT hands it
// whole frames; the progress keyframed from 0 to 1 over frames 0 to 20.
TEST(MeltCommandLine, TheFrei0rPluginRendersTheTransitionFrameByFrame) {
    constexpr int kFrei0rLast = 20;
    const std::string last = "out=" + std::to_string(kFrei0rLast);
    for (const char* threads : {"", "threads=1"}) {
        std::vector<std::string> arguments = {kVaClip, last, "-track", kVbClip, last, "-transition", "frei0r.pebblize",
                                              "in=0", last, "a_track=0", "b_track=1",
                                              "progress=0=0;" + std::to_string(kFrei0rLast) + "=1"};
        if (*threads) arguments.push_back(threads);
        Played played(arguments);
        ASSERT_TRUE(played.opened()) << threads;
        for (int frame = 0; frame <= kFrei0rLast; ++frame) {
            const float progress = pebblize::nearestFloat(frame / double{kFrei0rLast});
            const std::vector<std::string> expected =
                pebblize::showsVaWhole(progress)   ? std::vector<std::string>(kHeight, std::string(kWidth, 'a'))
                : pebblize::showsVbWhole(progress) ? std::vector<std::string>(kHeight, std::string(kWidth, 'b'))
                                                   : expectedRegionSources(0, pebblize::revealLevel(progress), kWidth, kHeight);
            EXPECT_EQ(sourcesOf(played.frame(frame, mlt_image_rgb, 3)), expected) << "frame " << frame << " " << threads;
        }
    }
}
