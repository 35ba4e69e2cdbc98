#pragma once

// What the tests of transitions in MLT itself share: a tractor of two clips with a
// transition planted over them, its frames as a consumer pulls them, and their images.
#include <framework/mlt.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct Image {
    int width = 0, height = 0;
    bool chromaRoundedUp = false;  // yuv420p: planes of (w + 1) / 2 x (h + 1) / 2 samples
    int64_t allocation = 0;        // the bytes MLT keeps with the image, 0 where unknown
    std::vector<uint8_t> bytes, alpha;
};

// The samples a row and rows of 4:2:0 chroma planes: libav's, or whole blocks only.
int chromaSamples(int pixels, bool roundedUp);
int64_t roundedUpYuv420pBytes(int width, int height);

using Properties = std::map<std::string, std::string>;

// The image of a frame in this format; 4:2:0 chroma as laid out where its allocation
// holds libav's planes, or as the caller knows it is.
Image imageOf(mlt_frame frame, mlt_image_format format, int width, int height, bool chromaRoundedUp = false);

// Clips of pictures of their own, laid out as producers do: rgb, which MLT's
// converter turns into what the transition asks for, or yuv420p with libav's chroma
// planes or with only whole blocks' (MLT's colour producer), the allocation kept with
// the image as producers keep it.
enum class PictureLayout { Rgb, Yuv420pRoundedUp, Yuv420pWholeBlocks };

// What the two tracks hold, and for how many frames: colour clips (the colour
// producer's 0xrrggbbaa), unless a layout of picture is given.
struct SceneClips {
    std::string va = "0x2080c0a0", vb = "0xd04010e0";
    std::optional<PictureLayout> pictures = std::nullopt;
    int frames = 21;
};

// The two clips on two tracks, a transition over all their frames.
class Scene {
public:
    Scene(int width, int height, bool progressive, const std::string& service, const Properties& properties,
          const SceneClips& clips = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool valid() const { return transition_ != nullptr; }
    // One frame, with the properties a consumer would set on it. The tractor's frame
    // keeps no allocation with the image: its chroma is laid out as the sources' is.
    Image render(int position, mlt_image_format format, const Properties& consumer = {}, bool chromaRoundedUp = false);
    // A track's clip's own image, as the transition receives it.
    Image source(int track, mlt_image_format format);

private:
    mlt_producer clipOf(int track);

    SceneClips clips_;
    mlt_profile profile_;
    mlt_tractor tractor_;
    mlt_transition transition_ = nullptr;
};
