#include "transition.h"

#include <algorithm>
#include <atomic>

#include "render/progress.h"
#include "render/reveal_matrix.h"

namespace pebblize::obs {
namespace {

struct Transition {
    obs_source_t* source;
    gs_effect_t* effect;
    gs_eparam_t* textureA;
    gs_eparam_t* textureB;
    gs_eparam_t* size;
    gs_eparam_t* level;
    gs_eparam_t* cell;
    std::atomic<int> cellSize;  // set from OBS's settings thread, read by its graphics thread
};

constexpr char kCellSetting[] = "cell";

const char* name(void*) { return obs_module_text("PebblizeTransition"); }

// Pebble size: pixels a side of each cell of the tile.
void update(void* data, obs_data_t* settings) {
    const long long cell = settings ? obs_data_get_int(settings, kCellSetting) : 1;
    static_cast<Transition*>(data)->cellSize = static_cast<int>(std::clamp<long long>(cell, 1, kLargestCellSize));
}

void defaults(obs_data_t* settings) { obs_data_set_default_int(settings, kCellSetting, 1); }

obs_properties_t* properties(void*) {
    obs_properties_t* shown = obs_properties_create();
    obs_properties_add_int_slider(shown, kCellSetting, obs_module_text("PebbleSize"), 1, kLargestCellSize, 1);
    return shown;
}

void* create(obs_data_t* settings, obs_source_t* source) {
    char* file = obs_module_file("pebblize_transition.effect");
    obs_enter_graphics();
    gs_effect_t* effect = gs_effect_create_from_file(file, nullptr);
    obs_leave_graphics();
    if (!effect) {
        blog(LOG_ERROR, "[obs-pebblize] cannot load %s", file ? file : "pebblize_transition.effect");
        bfree(file);
        return nullptr;
    }
    bfree(file);
    auto* transition = static_cast<Transition*>(bzalloc(sizeof(Transition)));
    transition->source = source;
    transition->effect = effect;
    transition->textureA = gs_effect_get_param_by_name(effect, "tex_a");
    transition->textureB = gs_effect_get_param_by_name(effect, "tex_b");
    transition->size = gs_effect_get_param_by_name(effect, "size");
    transition->level = gs_effect_get_param_by_name(effect, "level");
    transition->cell = gs_effect_get_param_by_name(effect, "cell");
    // The tile's thresholds never change: set once, they stay with the effect.
    const char* rows[3] = {"reveal_row0", "reveal_row1", "reveal_row2"};
    obs_enter_graphics();
    for (int row = 0; row < 3; ++row) {
        vec4 thresholds;
        vec4_set(&thresholds, float(RevealMatrix[row][0]), float(RevealMatrix[row][1]), float(RevealMatrix[row][2]), 0);
        gs_effect_set_vec4(gs_effect_get_param_by_name(effect, rows[row]), &thresholds);
    }
    obs_leave_graphics();
    update(transition, settings);
    return transition;
}

void destroy(void* data) {
    auto* transition = static_cast<Transition*>(data);
    obs_enter_graphics();
    gs_effect_destroy(transition->effect);
    obs_leave_graphics();
    bfree(transition);
}

void drawPattern(void* data, gs_texture_t* a, gs_texture_t* b, float time, uint32_t cx, uint32_t cy) {
    auto* transition = static_cast<Transition*>(data);
    // Early and late in a switch a scene may not be drawn yet: nothing is shown then.
    if (!a || !b) return;
    // The level comes from the core's exact rule: on the GPU, 10 x 0.7f would round to
    // 7 where the rule gives 6. A time outside 0 to 1 shows A or B whole.
    gs_effect_set_int(transition->level, revealLevel(saturatedProgress(time)));
    gs_effect_set_int(transition->cell, transition->cellSize);
    vec2 size;
    vec2_set(&size, float(cx), float(cy));
    gs_effect_set_vec2(transition->size, &size);
    // Every texel arrives as stored and is written as read: no sRGB decoding of the
    // textures, no encoding into the framebuffer.
    gs_effect_set_texture(transition->textureA, a);
    gs_effect_set_texture(transition->textureB, b);
    const bool previous = gs_framebuffer_srgb_enabled();
    gs_enable_framebuffer_srgb(false);
    while (gs_effect_loop(transition->effect, "Pebblize")) gs_draw_sprite(nullptr, 0, cx, cy);
    gs_enable_framebuffer_srgb(previous);
}

void renderVideo(void* data, gs_effect_t*) {
    obs_transition_video_render(static_cast<Transition*>(data)->source, drawPattern);
}

// Audio as OBS's own fade mixes it: A fading out as B fades in.
float fadingOut(void*, float time) { return 1.0f - time; }
float fadingIn(void*, float time) { return time; }

bool renderAudio(void* data, uint64_t* timestamp, obs_source_audio_mix* audio, uint32_t mixers, size_t channels,
                 size_t sampleRate) {
    return obs_transition_audio_render(static_cast<Transition*>(data)->source, timestamp, audio, mixers, channels,
                                       sampleRate, fadingOut, fadingIn);
}

// The transition's own colour space where the caller can take it, as OBS's fade does.
gs_color_space colorSpace(void* data, size_t count, const gs_color_space* preferred) {
    const gs_color_space own = obs_transition_video_get_color_space(static_cast<Transition*>(data)->source);
    gs_color_space space = own;
    for (size_t i = 0; i < count; ++i) {
        space = preferred[i];
        if (space == own) break;
    }
    return space;
}

obs_source_info makeInfo() {
    obs_source_info info{};
    info.id = "pebblize_transition";
    info.type = OBS_SOURCE_TYPE_TRANSITION;
    info.get_name = name;
    info.create = create;
    info.destroy = destroy;
    info.video_render = renderVideo;
    info.audio_render = renderAudio;
    info.video_get_color_space = colorSpace;
    info.update = update;
    info.get_defaults = defaults;
    info.get_properties = properties;
    return info;
}

}  // namespace

const obs_source_info& transitionInfo() {
    static const obs_source_info info = makeInfo();
    return info;
}

}  // namespace pebblize::obs
