# The pattern that Pebblize's masks draw: which pixels of the frame show the upper
# clip at each step of the transition, and the masks themselves as PNG files.
import os
import struct
import zlib
from fractions import Fraction

# Thresholds of the 3 x 3 tile, [frame line mod 3][pixel mod 3], both counted in cells
# from the frame's top-left pixel: a pixel shows B once the step reaches its threshold.
THRESHOLDS = ((7, 9, 5), (2, 1, 4), (6, 3, 8))


def step_at(frame, frames):
    """The step, 0 to 9, of the overlap's frame `frame` (0 for its first) of `frames`:
    frame / frames rounded to the nearest single-precision value, times ten formed
    exactly and truncated, as every Pebblize host counts it. The nearest floats to 0.7
    and 0.9 lie just below them, so those frames show steps 6 and 8."""
    progress = struct.unpack("<f", struct.pack("<f", frame / frames))[0]
    return min(9, int(Fraction(progress) * 10))


def mask_name(upper_is_b, step):
    """The mask file of a step, for a transition whose upper clip is B (it shows where
    the threshold is at most the step) or A (it shows where the threshold is above)."""
    return ("b%d.png" if upper_is_b else "a%d.png") % step


def is_mask_name(name):
    return len(name) == 6 and name[0] in "ab" and name[1].isdigit() and name.endswith(".png")


def whole_name(upper_is_b):
    """The mask that shows the upper clip whole: before and after the overlap."""
    return mask_name(upper_is_b, 9 if upper_is_b else 0)


def _png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def _packed_line(shown):
    """A PNG line of 1-bit pixels: its filter byte, then eight pixels a byte, the
    first in the highest bit, the last byte padded with zeros."""
    bits = "".join("1" if pixel else "0" for pixel in shown)
    bits += "0" * (-len(bits) % 8)
    return b"\0" + bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))


def write_mask(path, width, height, pebble_size, name):
    """Writes the mask `name` (see mask_name) for frames of width x height at a pebble
    size: a 1-bit greyscale PNG, white where the upper clip shows and black elsewhere
    (one bit a pixel, the quickest for Blender to read every frame). The file appears
    whole or not at all."""
    upper_is_b, step = name[0] == "b", int(name[1])
    lines = [_packed_line((THRESHOLDS[row][(x // pebble_size) % 3] <= step) == upper_is_b for x in range(width))
             for row in range(3)]
    pixels = b"".join(lines[(line // pebble_size) % 3] for line in range(height))
    header = struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0)
    png = (b"\x89PNG\r\n\x1a\n" + _png_chunk(b"IHDR", header) + _png_chunk(b"IDAT", zlib.compress(pixels, 6)) +
           _png_chunk(b"IEND", b""))
    partial = path + ".partial"
    with open(partial, "wb") as file:
        file.write(png)
    os.replace(partial, path)
