/*
 * Renders a two-clip transition with melt and reads one frame back as rows of letters.
 * meltTransitionFrame writes the profile, builds the command line from two colour clips, runs it
 * and hands the chosen BMP to sourcesOf. The two colour constants both make the clips and identify
 * the pixels, so the two uses stay in step.
 */
#include "melt_scene.h"

#include <cstdio>
#include <fstream>

#include "child_process.h"
#include "tools/imaging/bmp_file.h"

std::string colourClip(const uint8_t (&rgb)[3]) {
    char name[32];
    // The closing ff is the alpha of an opaque colour; Va's colour becomes color:0x2080c0ff.
    std::snprintf(name, sizeof name, "color:0x%02x%02x%02xff", rgb[0], rgb[1], rgb[2]);
    return name;
}

void writeMeltProfile(const std::filesystem::path& file, int width, int height) {
    // The temporary stream closes at the end of the statement, so the profile is on disk before
    // melt is started.
    std::ofstream(file) << "description=pebblize test\nframe_rate_num=25\nframe_rate_den=1\n"
                        << "width=" << width << "\nheight=" << height << "\nprogressive=1\n"
                        << "sample_aspect_num=1\nsample_aspect_den=1\n"
                        << "display_aspect_num=" << width << "\ndisplay_aspect_den=" << height << "\ncolorspace=709\n";
}

std::vector<std::string> sourcesOf(const pebblize::Picture& picture) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < picture.height; ++y) {
        std::string row;
        for (int32_t x = 0; x < picture.width; ++x) {
            const uint8_t* bgr = picture.pixel(x, y);
            // The picture stores blue first, the constants red first. The match is exact, so a
            // pixel blended from both clips becomes '?'.
            auto is = [&](const uint8_t (&rgb)[3]) { return bgr[0] == rgb[2] && bgr[1] == rgb[1] && bgr[2] == rgb[0]; };
            row += is(kMeltVaColour) ? 'a' : is(kMeltVbColour) ? 'b' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> meltTransitionFrame(const std::string& melt, const std::filesystem::path& folder, int width,
                                             int height, const std::string& service,
                                             const std::vector<std::string>& properties, int frames, int frame) {
    writeMeltProfile(folder / "profile", width, height);
    // The out point is inclusive: 10 frames end at out=9.
    const std::string last = "out=" + std::to_string(frames - 1);
    std::vector<std::string> arguments = {melt, "-profile", (folder / "profile").string(), colourClip(kMeltVaColour), last,
                                          "-track", colourClip(kMeltVbColour), last, "-transition", service, "in=0",
                                          last, "a_track=0", "b_track=1"};
    arguments.insert(arguments.end(), properties.begin(), properties.end());
    arguments.insert(arguments.end(),
                     {"-consumer", "avformat:" + (folder / "frame%03d.bmp").string(), "vcodec=bmp", "pix_fmt=bgr24"});
    const std::filesystem::path log = folder / "melt.log";
    // A failure comes back as a single row holding the message, so a comparison with the expected
    // rows shows it.
    if (runProgram(arguments, log, meltWatchdog(folder / "frame001.bmp")) != 0) return {"melt failed: " + contentsOf(log)};
    char name[32];
    std::snprintf(name, sizeof name, "frame%03d.bmp", frame + 1);  // the files count from 1
    if (!std::filesystem::exists(folder / name)) return {"no frame " + std::to_string(frame) + ": " + contentsOf(log)};
    return sourcesOf(pebblize::readBmp((folder / name).string()));
}
