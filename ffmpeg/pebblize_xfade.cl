// Pebblize for ffmpeg's xfade_opencl: kernel pebblizeN draws the pattern with pebbles of
// N pixels a side, 1 to 64, e.g. xfade_opencl=transition=custom:source=pebblize_xfade.cl:kernel=pebblize8.
// ffmpeg runs it for each plane with xfade's progress, which falls from 1 at the first
// frame of the transition to 0: frame k of a transition of n frames has progress
// 1 - k / n (in floats), where the transition itself is at k / n. Planes of the frame's
// size (gbrp, rgb) give every pixel whole from A or B.
//
// A pixel shows B once progress is at or below its cell's bound: 1 - p, for p the first
// float progress at which the transition reaches the cell's threshold, as xfade rounds
// it. The cells are the 3 x 3 tile's, thresholds 7 9 5 / 2 1 4 / 6 3 8, from the
// frame's top-left pixel.
__constant float kShowsBAtOrBelow[3][3] = {
    {0x1.333330p-2f, 0x1.999990p-4f, 0x1.000000p-1f},  // thresholds 7, 9, 5
    {0x1.99999ap-1f, 0x1.ccccccp-1f, 0x1.333334p-1f},  // 2, 1, 4
    {0x1.999998p-2f, 0x1.666666p-1f, 0x1.999998p-3f},  // 6, 3, 8
};

#define PEBBLIZE(cell)                                                                                        \
    __kernel void pebblize##cell(__write_only image2d_t dst, __read_only image2d_t src1,                     \
                                 __read_only image2d_t src2, float progress) {                               \
        const sampler_t sampler = CLK_NORMALIZED_COORDS_FALSE | CLK_ADDRESS_CLAMP_TO_EDGE | CLK_FILTER_NEAREST; \
        const int2 p = (int2)(get_global_id(0), get_global_id(1));                                           \
        const float4 a = read_imagef(src1, sampler, p), b = read_imagef(src2, sampler, p);                   \
        write_imagef(dst, p, progress <= kShowsBAtOrBelow[(p.y / cell) % 3][(p.x / cell) % 3] ? b : a);      \
    }

PEBBLIZE(1) PEBBLIZE(2) PEBBLIZE(3) PEBBLIZE(4) PEBBLIZE(5) PEBBLIZE(6) PEBBLIZE(7) PEBBLIZE(8)
PEBBLIZE(9) PEBBLIZE(10) PEBBLIZE(11) PEBBLIZE(12) PEBBLIZE(13) PEBBLIZE(14) PEBBLIZE(15) PEBBLIZE(16)
PEBBLIZE(17) PEBBLIZE(18) PEBBLIZE(19) PEBBLIZE(20) PEBBLIZE(21) PEBBLIZE(22) PEBBLIZE(23) PEBBLIZE(24)
PEBBLIZE(25) PEBBLIZE(26) PEBBLIZE(27) PEBBLIZE(28) PEBBLIZE(29) PEBBLIZE(30) PEBBLIZE(31) PEBBLIZE(32)
PEBBLIZE(33) PEBBLIZE(34) PEBBLIZE(35) PEBBLIZE(36) PEBBLIZE(37) PEBBLIZE(38) PEBBLIZE(39) PEBBLIZE(40)
PEBBLIZE(41) PEBBLIZE(42) PEBBLIZE(43) PEBBLIZE(44) PEBBLIZE(45) PEBBLIZE(46) PEBBLIZE(47) PEBBLIZE(48)
PEBBLIZE(49) PEBBLIZE(50) PEBBLIZE(51) PEBBLIZE(52) PEBBLIZE(53) PEBBLIZE(54) PEBBLIZE(55) PEBBLIZE(56)
PEBBLIZE(57) PEBBLIZE(58) PEBBLIZE(59) PEBBLIZE(60) PEBBLIZE(61) PEBBLIZE(62) PEBBLIZE(63) PEBBLIZE(64)

// The frame as it is, for program_opencl after xfade_opencl: xfade_opencl hands on the
// frames before and after the transition as they came, and from ffmpeg 7 on some of
// them belong to the upload's pool rather than its own, which hwdownload refuses
// ("Input frame is not the in the configured hwframe context"). A copy puts every frame
// into one pool. read_imagef and write_imagef give back every 8- and 16-bit value as it was.
__kernel void pebblize_copy(__write_only image2d_t dst, unsigned int index, __read_only image2d_t src) {
    const sampler_t sampler = CLK_NORMALIZED_COORDS_FALSE | CLK_ADDRESS_CLAMP_TO_EDGE | CLK_FILTER_NEAREST;
    const int2 p = (int2)(get_global_id(0), get_global_id(1));
    write_imagef(dst, p, read_imagef(src, sampler, p));
}
