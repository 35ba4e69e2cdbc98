// OpenShot's own renderer, libopenshot 0.3 (Debian 13's, behind OpenShot 3.1), with a
// map the writer makes for it, as OpenShot makes a transition of a picture in its
// transitions folder: clip A on a track, clip B on the track above starting 2 seconds
// in, and a Mask effect of the map over the overlap on B's track, its brightness
// falling along a keyframe curve. Every pixel of every frame of the timeline is checked:
// A's or B's own, the cells showing B exactly those of one step of the pattern, the
// steps in order.
//
// OpenShot has its own progress: its brightness keyframes, from their value at the
// transition's first frame to their value at its last. The guide's settings (brightness
// 0.5 to 0, contrast 20) put the nine steps over the whole transition; OpenShot's own
// (1 to -1, contrast 3) leave the edges soft until the contrast is raised, and with it
// put the steps into the middle of the transition.
#include <Clip.h>
#include <KeyFrame.h>
#include <QtImageReader.h>
#include <Timeline.h>
#include <effects/Mask.h>
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "lumas/luma_map_file.h"
#include "render/progress.h"
#include "render/reveal_matrix.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 36, kHeight = 24, kFramesPerSecond = 25;
// The transition starts 2 seconds in: OpenShot's timeline frame 51, the effect's frame 1.
constexpr double kOverlapStart = 2.0;
constexpr int kFirstFrame = 51;

// A's and B's pictures: every pixel's colour differs from its neighbours' and from the
// other picture's at the same place.
QImage picture(bool b) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            image.setPixel(x, y, b ? qRgb(250 - x * 3, 200 - y * 5, (x * y) & 0xFF) : qRgb(x * 3, y * 7, 40 + x + y));
        }
    }
    return image;
}

// How the transition's brightness runs, from its first frame to its last, and its
// contrast.
struct Keyframes {
    double brightnessFirst, brightnessLast;
    openshot::InterpolationType curve;
    double contrast;
};
constexpr Keyframes kGuide{0.5, 0.0, openshot::LINEAR, 20.0};
constexpr Keyframes kGuideEased{0.5, 0.0, openshot::BEZIER, 20.0};
// OpenShot's own when it makes the transition, with the contrast raised to 20.
constexpr Keyframes kOpenShotsOwn{1.0, -1.0, openshot::BEZIER, 20.0};
constexpr Keyframes kOpenShotsContrast{1.0, -1.0, openshot::BEZIER, 3.0};

// What each frame of the transition showed: its step, or -1 where a pixel was neither
// A's nor B's own or the cells showing B were no step of the pattern.
struct Shown {
    std::vector<int> steps;
    int mixedFrames = 0;
};

class OpenShotMask : public testing::Test {
protected:
    void SetUp() override {
        a_ = picture(false);
        b_ = picture(true);
        ASSERT_TRUE(a_.save(QString::fromStdString((work_ / "A.png").string())));
        ASSERT_TRUE(b_.save(QString::fromStdString((work_ / "B.png").string())));
    }

    // The map for this frame size (or another), as the writer makes it for OpenShot.
    fs::path map(int cell, int width = kWidth, int height = kHeight) {
        const fs::path path = work_ / ("map-" + std::to_string(cell) + "-" + std::to_string(width) + ".png");
        const pebblize::LumaMapSpec mapSpec{width, height, cell, 8, pebblize::LumaFileFormat::Png, pebblize::LumaHost::OpenShot};
        EXPECT_EQ(pebblize::lumaMapFault(mapSpec), "");
        pebblize::saveLumaMap(mapSpec, path.string());
        return path;
    }

    // The frames of a transition of `frames` frames, and the one before and after it.
    Shown render(const fs::path& mapFile, int cell, int frames, const Keyframes& keyframes) {
        openshot::Timeline timeline(kWidth, kHeight, openshot::Fraction(kFramesPerSecond, 1), 44100, 2,
                                    openshot::LAYOUT_STEREO);
        openshot::QtImageReader readerA((work_ / "A.png").string()), readerB((work_ / "B.png").string());
        openshot::Clip clipA(&readerA), clipB(&readerB);
        clipA.Layer(1);
        clipA.Position(0);
        clipA.End(60);
        clipB.Layer(2);
        clipB.Position(kOverlapStart);
        clipB.End(60);
        timeline.AddClip(&clipA);
        timeline.AddClip(&clipB);
        openshot::Keyframe brightness, contrast(keyframes.contrast);
        brightness.AddPoint(1, keyframes.brightnessFirst, keyframes.curve);
        brightness.AddPoint(frames, keyframes.brightnessLast, keyframes.curve);
        // The timeline owns its effects once added, and closes them with itself.
        auto* mask = new openshot::Mask(new openshot::QtImageReader(mapFile.string()), brightness, contrast);
        mask->Layer(2);
        mask->Position(kOverlapStart);
        mask->Start(0);
        mask->End(frames / double(kFramesPerSecond));
        timeline.AddEffect(mask);
        timeline.Open();
        Shown shown;
        for (int frame = kFirstFrame - 1; frame <= kFirstFrame + frames; ++frame) {
            const QImage image = timeline.GetFrame(frame)->GetImage()->convertToFormat(QImage::Format_RGB32);
            int showsB = 0, showsA = 0;
            bool mixed = false;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const int bit = 1 << pebblize::thresholdAt(y, x, cell);
                    const QRgb pixel = image.pixel(x, y);
                    if (pixel == b_.pixel(x, y)) showsB |= bit;
                    else if (pixel == a_.pixel(x, y)) showsA |= bit;
                    else mixed = true;
                }
            }
            int step = 0;
            while (step < 9 && (showsB >> (step + 1) & 1)) ++step;
            const bool whole = !mixed && showsB == (1 << (step + 1)) - 2 && !(showsA & showsB);
            shown.steps.push_back(whole ? step : -1);
            shown.mixedFrames += mixed;
        }
        timeline.Close();
        return shown;
    }

    const ScratchFolder work_{"openshot"};
    QImage a_, b_;
};

// The step at each frame of OpenShot's own progress, (frame - 1) / (frames - 1): the
// brightness's share of its way from the first frame's value to the last's, in a
// straight line.
int ownStep(int frame, int frames) { return std::min(9, 10 * (frame - 1) / (frames - 1)); }
// The native transition's at frame k of n: k / n, in floats.
int nativeStep(int k, int frames) { return pebblize::revealLevel(pebblize::nearestFloat(k / double(frames))); }

// With the guide's settings every frame is whole at every pebble size, the steps come in
// order, the frame before shows A and the one after B; up to 17 frames each frame shows
// OpenShot's own step; and the frames that show the native transition's are counted.
TEST_F(OpenShotMask, TheGuidesSettingsShowEveryStepWholeInOrder) {
    for (int cell : {1, 2, 8}) {
        const fs::path mapFile = map(cell);
        for (int frames : {2, 3, 5, 9, 10, 11, 16, 17, 18, 25, 40, 50, 60, 99, 100, 200, 400}) {
            const Shown shown = render(mapFile, cell, frames, kGuide);
            const std::string where = "pebbles of " + std::to_string(cell) + ", " + std::to_string(frames) + " frames";
            ASSERT_EQ(shown.steps.size(), size_t(frames + 2)) << where;
            EXPECT_EQ(shown.steps.front(), 0) << where;
            EXPECT_EQ(shown.steps.back(), 9) << where;
            int own = 0, native = 0;
            for (int frame = 1; frame <= frames; ++frame) {
                const int step = shown.steps[size_t(frame)];
                ASSERT_GE(step, 0) << where << ", frame " << frame << " is not whole";
                ASSERT_GE(step, shown.steps[size_t(frame - 1)]) << where << ", frame " << frame;
                own += step == ownStep(frame, frames);
                native += step == nativeStep(frame - 1, frames);
            }
            if (frames <= 17) EXPECT_EQ(own, frames) << where;
            if (cell == 1) {
                std::printf("%3d frames: %3d show OpenShot's own step, %3d the native transition's\n", frames, own, native);
            }
        }
    }
}

// OpenShot's own brightness curve, eased, and its own keyframes from 1 to -1 with the
// contrast at 20: every frame whole, the steps in order (the latter all in the middle
// of the transition).
TEST_F(OpenShotMask, EasedAndOpenShotsOwnKeyframesStayWholeAndInOrder) {
    const fs::path mapFile = map(1);
    for (const Keyframes& keyframes : {kGuideEased, kOpenShotsOwn}) {
        for (int frames : {7, 25, 50, 150}) {
            const Shown shown = render(mapFile, 1, frames, keyframes);
            const std::string where = "brightness " + std::to_string(keyframes.brightnessFirst) + " to " +
                                      std::to_string(keyframes.brightnessLast) + ", " + std::to_string(frames) + " frames";
            EXPECT_EQ(shown.mixedFrames, 0) << where;
            EXPECT_TRUE(std::is_sorted(shown.steps.begin(), shown.steps.end())) << where;
            EXPECT_EQ(shown.steps.back(), 9) << where;
        }
    }
}

// What the guide's settings mend: at OpenShot's own contrast, 3, the edges are soft; and
// a map of another size, scaled by OpenShot to the frame, shows cells of no step of the
// pattern (its pixels still whole: the contrast leaves none half shown).
TEST_F(OpenShotMask, ASoftContrastMixesPixelsAndAScaledMapBreaksThePattern) {
    EXPECT_GT(render(map(2), 2, 25, kOpenShotsContrast).mixedFrames, 0);
    const Shown scaled = render(map(2, kWidth * 2 - 2, kHeight * 2 - 3), 2, 25, kGuide);
    EXPECT_GT(std::count(scaled.steps.begin(), scaled.steps.end(), -1), 0);
}

}  // namespace
