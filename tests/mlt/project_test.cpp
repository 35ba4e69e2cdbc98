// Projects as the editors save them, the transition put over the overlap of two
// colour clips as each editor's guide says: every frame of the edit, pulled through
// MLT's xml module in RGB, shows A's colour before the overlap, B's after it, and
// between them each pixel whole from the clip the pattern gives at that frame's level.
// The colours are the clips' as this MLT renders them, the first frame's and the
// last's: MLT 7.38 built without libav, the Windows test host, gives A's 32 128 192 as
// 30 127 190.
#include <framework/mlt.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/progress.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/test_paths.h"

namespace {

// The projects' folder, after the paths that start MLT, and the Debian release whose
// editors saved the projects this MLT is to render: "debian12" or "debian13".
std::string projectPath(const char* file) { return testPath(3) + "/" + file; }
const std::string& editorsArg() { return testPath(4); }

// A saved project: the release of the editor that saved it, the transition's in and
// out, the edit's last frame and the pebble size.
struct Project {
    const char* release;
    const char* file;
    int in, out, last, cell;
};

// Kdenlive 22.12.3 and 24.12.3 saved both of their own (the second with the pebble size
// slider at 8); Shotcut 22.12.22 saved its project again after the transition was
// written into it, and Shotcut 25.03.31 saved 22.12's again.
const Project kProjects[] = {
    {"debian12", "kdenlive-22.12-pebble-1.kdenlive", 75, 123, 198, 1},
    {"debian12", "kdenlive-22.12-pebble-8.kdenlive", 75, 123, 198, 8},
    {"debian12", "shotcut-22.12-pebble-1.mlt", 75, 124, 199, 1},
    {"debian13", "kdenlive-24.12-pebble-1.kdenlive", 75, 124, 199, 1},
    {"debian13", "kdenlive-24.12-pebble-8.kdenlive", 75, 124, 199, 8},
    {"debian13", "shotcut-25.03-pebble-1.mlt", 75, 124, 199, 1},
};

// MLT's own progress, (position - in) / (out - in + 1), before the overlap 0, after it 9.
int32_t levelAt(const Project& project, int frame) {
    if (frame < project.in) return 0;
    if (frame > project.out) return 9;
    return pebblize::revealLevel(pebblize::nearestFloat((frame - project.in) / double(project.out - project.in + 1)));
}

using Rgb = std::array<uint8_t, 3>;

std::string textOf(const Rgb& colour) {
    return std::to_string(colour[0]) + " " + std::to_string(colour[1]) + " " + std::to_string(colour[2]);
}

// A project's frames, pulled in RGB through MLT's xml module as a consumer pulls them.
class OpenedProject {
public:
    explicit OpenedProject(const Project& project)
        : profile_(mlt_profile_init(nullptr)),
          producer_(mlt_factory_producer(profile_, "xml", projectPath(project.file).c_str())) {}
    ~OpenedProject() {
        mlt_producer_close(producer_);
        mlt_profile_close(profile_);
    }
    OpenedProject(const OpenedProject&) = delete;
    OpenedProject& operator=(const OpenedProject&) = delete;

    bool opened() const { return producer_ != nullptr; }
    int width() const { return profile_->width; }
    int height() const { return profile_->height; }

    // The frame's pixels, width x height x 3 bytes, empty where MLT gave none.
    std::vector<uint8_t> frame(int position) {
        mlt_producer_seek(producer_, position);
        mlt_frame frame = nullptr;
        mlt_service_get_frame(MLT_PRODUCER_SERVICE(producer_), &frame, 0);
        uint8_t* rgb = nullptr;
        mlt_image_format format = mlt_image_rgb;
        int width = profile_->width, height = profile_->height;
        std::vector<uint8_t> pixels;
        if (!mlt_frame_get_image(frame, &rgb, &format, &width, &height, 0) && rgb && format == mlt_image_rgb &&
            width == profile_->width && height == profile_->height) {
            pixels.assign(rgb, rgb + size_t(width) * height * 3);
        }
        mlt_frame_close(frame);
        return pixels;
    }

private:
    mlt_profile profile_;
    mlt_producer producer_;
};

// The first pixel of the frame that is not what the rule gives, or "" where none is.
std::string firstWrongPixel(const std::vector<uint8_t>& rgb, int width, int height, int32_t level, int cell,
                            const Rgb& a, const Rgb& b) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb& want = expectedSourceInCells(0, level, y, x, cell) == 'b' ? b : a;
            const size_t at = (size_t(y) * width + x) * 3;
            const Rgb got = {rgb[at], rgb[at + 1], rgb[at + 2]};
            if (got != want) return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + textOf(got);
        }
    }
    return "";
}

}  // namespace

TEST(SavedProjects, EveryFrameOfTheEditShowsThePattern) {
    int rendered = 0;
    for (const Project& project : kProjects) {
        if (editorsArg() != project.release) continue;
        ++rendered;
        OpenedProject opened(project);
        ASSERT_TRUE(opened.opened()) << project.file;
        const std::vector<uint8_t> first = opened.frame(0), last = opened.frame(project.last);
        ASSERT_FALSE(first.empty() || last.empty()) << project.file << ": no " << opened.width() << "x"
                                                    << opened.height() << " RGB frame";
        const Rgb a = {first[0], first[1], first[2]}, b = {last[0], last[1], last[2]};
        ASSERT_NE(a, b) << project.file << ": the first and the last frame show one colour, " << textOf(a);
        for (int frame = 0; frame <= project.last; ++frame) {
            const std::vector<uint8_t> rgb = opened.frame(frame);
            ASSERT_FALSE(rgb.empty()) << project.file << ", frame " << frame;
            EXPECT_EQ(firstWrongPixel(rgb, opened.width(), opened.height(), levelAt(project, frame), project.cell, a, b), "")
                << project.file << ", frame " << frame << " (A " << textOf(a) << ", B " << textOf(b) << ")";
        }
    }
    EXPECT_EQ(rendered, 3) << "projects saved by " << editorsArg() << "'s editors";
}
