/* A host written in C99 that includes the host-facing headers as any C host would.
   Under Windows it loads the module by the path it is given, asks for the
   description and renders one frame through the headers' records and pointer types;
   elsewhere it checks what the headers pin down for every platform. */
#include <stdio.h>
#include <string.h>

#include "vfx/exports.h"

#if defined(_WIN32)
#include <windows.h>

/* A 4 x 3 frame at progress 0.15 (level 1): only the pixel at row 1, column 1 of the
   3 x 3 tile shows Vb. */
static int renderOneFrame(vxDLLApplyEffect_fn* apply) {
    enum { kWidth = 4, kRows = 3, kStride = 12 }; /* 4 pixels of 3 bytes: no padding */
    uint8_t out[kStride * kRows], va[kStride * kRows], vb[kStride * kRows];
    memset(out, 0, sizeof out);
    memset(va, 0x11, sizeof va);
    memset(vb, 0x22, sizeof vb);
    BITMAPINFOHEADER header;
    memset(&header, 0, sizeof header);
    header.biSize = sizeof header;
    header.biWidth = kWidth;
    header.biHeight = -kRows;
    header.biPlanes = 1;
    header.biBitCount = 24;
    EffFrame frame;
    memset(&frame, 0, sizeof frame);
    frame.outBits = out;
    frame.frameHeader = (const struct tagBITMAPINFOHEADER*)&header;
    frame.fromBits = va;
    frame.toBits = vb;
    frame.progress = 0.15f;
    frame.width = kWidth;
    frame.height = kRows;
    if (apply(1, &frame, 0) != 1) return fprintf(stderr, "vxDLLApplyEffect did not return 1\n"), 1;
    for (int row = 0; row < kRows; ++row) {
        for (int pixel = 0; pixel < kWidth; ++pixel) {
            const uint8_t expected = row == 1 && pixel % 3 == 1 ? 0x22 : 0x11;
            for (int byte = 0; byte < 3; ++byte) {
                if (out[row * kStride + pixel * 3 + byte] != expected) {
                    return fprintf(stderr, "pixel %d of row %d is not from %s\n", pixel, row, expected == 0x22 ? "Vb" : "Va"), 1;
                }
            }
        }
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 2) return fprintf(stderr, "usage: c_host MODULE\n"), 2;
    HMODULE module = LoadLibraryA(argv[1]);
    if (!module) return fprintf(stderr, "%s: cannot load it\n", argv[1]), 1;
    vxDLLApplyEffect_fn* apply = (vxDLLApplyEffect_fn*)GetProcAddress(module, "vxDLLApplyEffect");
    vxDLLGetEffInfo_fn* getInfo = (vxDLLGetEffInfo_fn*)GetProcAddress(module, "vxDLLGetEffInfo");
    if (!apply || !getInfo) return fprintf(stderr, "%s: an export is missing\n", argv[1]), 1;

    EffInfo info;
    memset(&info, 0, sizeof info);
    if (getInfo(&info) != 1 || strcmp(info.effectName, "Pebblize-F/X") != 0 || info.attribute264 != 40) {
        return fprintf(stderr, "the description is not the module's\n"), 1;
    }
    const int failed = renderOneFrame(apply);
    FreeLibrary(module);
    if (!failed) printf("%s: \"%s\" rendered one frame through the C headers\n", argv[1], info.effectName);
    return failed;
}

#else

int main(void) {
    /* The description record's layout holds on every platform. */
    if (sizeof(EffInfo) != 268 || offsetof(EffInfo, description) != 65) return fprintf(stderr, "EffInfo layout\n"), 1;
    printf("the host-facing headers compile as C99\n");
    return 0;
}

#endif
