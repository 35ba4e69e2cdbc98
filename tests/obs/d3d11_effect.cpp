// Hands an effect file to OBS's Direct3D 11 renderer, which translates it into HLSL
// and gives that to the system's HLSL compiler, as OBS for Windows does when the
// transition is created; prints whether the compiler took it. Run from OBS's
// bin/64bit folder, where the renderer lies.
//     d3d11_effect EFFECT
#include <obs.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: d3d11_effect EFFECT\n");
        return 2;
    }
    graphics_t* graphics = nullptr;
    if (gs_create(&graphics, "libobs-d3d11", 0) != GS_SUCCESS) {
        std::fprintf(stderr, "Direct3D 11 did not start\n");
        return 1;
    }
    gs_enter_context(graphics);
    char* errors = nullptr;
    gs_effect_t* effect = gs_effect_create_from_file(argv[1], &errors);
    if (effect) {
        std::printf("compiled %s\n", argv[1]);
    } else {
        std::printf("not compiled %s:\n%s\n", argv[1], errors ? errors : "");
    }
    gs_effect_destroy(effect);
    bfree(errors);
    gs_leave_context();
    gs_destroy(graphics);
    return 0;
}
