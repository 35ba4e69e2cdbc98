#include "melt_scene.h"

#include <cstdio>
#include <fstream>

std::string colourClip(const uint8_t (&rgb)[3]) {
    char name[32];
    std::snprintf(name, sizeof name, "color:0x%02x%02x%02xff", rgb[0], rgb[1], rgb[2]);
    return name;
}

void writeMeltProfile(const std::filesystem::path& file, int width, int height) {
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
            auto is = [&](const uint8_t (&rgb)[3]) { return bgr[0] == rgb[2] && bgr[1] == rgb[1] && bgr[2] == rgb[0]; };
            row += is(kMeltVaColour) ? 'a' : is(kMeltVbColour) ? 'b' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}
