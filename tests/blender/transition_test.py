# The add-on in Blender, as installed from its zip: transitions added through the
# operator as the menu adds them, rendered to PNG files, and every pixel of every
# frame held against the rule: before the overlap A, after it B, and on its frame i of
# n, B where the pixel's threshold is at most the step of i / n, A elsewhere.
#
#     blender -b --python-exit-code 1 --python transition_test.py -- WORK
import os
import random
import shutil
import struct
import subprocess
import sys
import unittest
import wave
import zlib
from fractions import Fraction

import bpy
import numpy

WORK = sys.argv[sys.argv.index("--") + 1]
THRESHOLDS = numpy.array([[7, 9, 5], [2, 1, 4], [6, 3, 8]])


def step(i, n):
    """The step of the overlap's frame i of n, as every host counts it."""
    return int(Fraction(struct.unpack("<f", struct.pack("<f", i / n))[0]) * 10)


def thresholds(width, height, pebble):
    lines, columns = numpy.mgrid[0:height, 0:width]
    return THRESHOLDS[(lines // pebble) % 3, (columns // pebble) % 3]


def write_png(path, pixels):
    """An 8-bit RGB PNG of an array of height x width x 3."""
    height, width, _ = pixels.shape
    raw = b"".join(b"\0" + pixels[y].tobytes() for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                   chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def decoded(pattern, width, height, first=0):
    """The frames of a picture sequence (numbered from `first`) or a movie, as ffmpeg
    decodes them to RGB."""
    raw = subprocess.run(["ffmpeg", "-v", "error", "-start_number", str(first), "-i", pattern, "-f", "rawvideo",
                          "-pix_fmt", "rgb24", "-"], check=True, capture_output=True).stdout
    return numpy.frombuffer(raw, numpy.uint8).reshape(-1, height, width, 3)


def random_pixels(width, height, seed):
    return numpy.random.default_rng(seed).integers(0, 256, (height, width, 3), dtype=numpy.uint8)


def editor():
    return bpy.context.scene.sequence_editor


def strips():
    ed = editor()
    return ed.strips if hasattr(ed, "strips") else ed.sequences


def all_strips():
    ed = editor()
    return list(ed.strips_all if hasattr(ed, "strips_all") else ed.sequences_all)


def masks():
    return [strip for strip in all_strips() if strip.pebblize.clips]


class Scene:
    """A fresh project of one size, its clips, and its render."""

    def __init__(self, name, width, height):
        bpy.ops.wm.read_homefile(use_empty=True)
        self.scene = bpy.context.scene
        self.width, self.height = width, height
        self.folder = os.path.join(WORK, name)
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        render = self.scene.render
        render.resolution_x, render.resolution_y, render.resolution_percentage = width, height, 100
        render.fps = 25
        render.image_settings.file_format = "PNG"
        render.image_settings.color_mode = "RGB"
        render.image_settings.color_depth = "8"
        self.exact_colours()
        self.scene.sequence_editor_create()
        self.sources = {}

    def exact_colours(self):
        self.scene.view_settings.view_transform = "Standard"
        self.scene.view_settings.look = "None"
        self.scene.render.dither_intensity = 0

    def picture(self, name, channel, start, length, seed):
        """A still picture of random pixels, shown for `length` frames."""
        pixels = random_pixels(self.width, self.height, seed)
        path = os.path.join(self.folder, name + ".png")
        write_png(path, pixels)
        strip = strips().new_image(name=name, filepath=path, channel=channel, frame_start=start)
        strip.frame_final_duration = length
        self.sources[name] = lambda frame: pixels
        return strip

    def movie(self, name, channel, start, frames, seed):
        """A lossless RGB movie of `frames` frames of random pixels."""
        pictures = numpy.stack([random_pixels(self.width, self.height, seed + i) for i in range(frames)])
        path = os.path.join(self.folder, name + ".mkv")
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s",
                        "%dx%d" % (self.width, self.height), "-r", "25", "-i", "-", "-c:v", "ffv1", "-pix_fmt",
                        "bgr0", path], input=pictures.tobytes(), check=True)
        strip = strips().new_movie(name=name, filepath=path, channel=channel, frame_start=start)
        self.sources[name] = lambda frame: pictures[frame - int(strip.frame_start)]
        return strip

    def add_transition(self, first, second, **properties):
        for strip in all_strips():
            strip.select = strip in (first, second)
        bpy.ops.sequencer.pebblize_transition_add(**properties)

    def render(self, first, last, tag="out"):
        """Frames first to last as Blender renders them to PNG files."""
        out = os.path.join(self.folder, tag)
        shutil.rmtree(out, ignore_errors=True)
        self.scene.frame_start, self.scene.frame_end = first, last
        self.scene.render.filepath = os.path.join(out, "####")
        bpy.ops.render.render(animation=True)
        return decoded(os.path.join(out, "%04d.png"), self.width, self.height, first)


def faults(frames, first_frame, a, b, a_picture, b_picture, pebble):
    """Where rendered frames break the rule, as (frame, pixels wrong) pairs: the
    transition from clip a to clip b (their sources' frames given by a_picture and
    b_picture) over their overlap."""
    start, end = max(a.frame_final_start, b.frame_final_start), min(a.frame_final_end, b.frame_final_end)
    tile = thresholds(frames.shape[2], frames.shape[1], pebble)
    found = []
    for index, frame in enumerate(frames):
        number = first_frame + index
        if number < start:
            expected = a_picture(number)
        elif number >= end:
            expected = b_picture(number)
        else:
            shows_b = (tile <= step(number - start, end - start))[..., None]
            expected = numpy.where(shows_b, b_picture(number), a_picture(number))
        wrong = int(numpy.any(frame != expected, axis=2).sum())
        if wrong:
            found.append((number, wrong))
    return found


class Transitions(unittest.TestCase):
    def check(self, scene, a, b, pebble, first, last, frames=None):
        frames = scene.render(first, last) if frames is None else frames
        self.assertEqual(faults(frames, first, a, b, scene.sources[a.name], scene.sources[b.name], pebble), [])

    def test_every_frame_of_overlaps_of_several_lengths_and_pebble_sizes(self):
        # An odd size, so that the tile's last cells are cut at both edges.
        for overlap, pebble in ((2, 1), (2, 8), (7, 2), (20, 1), (37, 3), (13, 64)):
            with self.subTest(overlap=overlap, pebble=pebble):
                scene = Scene("lengths", 97, 61)
                a = scene.picture("A", 1, 1, 10 + overlap, seed=1)
                b = scene.picture("B", 2, 11, 10 + overlap, seed=2)
                scene.add_transition(a, b, pebble_size=pebble)
                self.check(scene, a, b, pebble, 8, 11 + overlap + 3)

    def test_a_lossless_movie_frame_by_frame(self):
        scene = Scene("movie", 64, 48)
        a = scene.movie("A", 1, 1, 30, seed=10)
        b = scene.movie("B", 2, 21, 30, seed=50)
        scene.add_transition(a, b, pebble_size=2)
        self.check(scene, a, b, 2, 18, 34)

    def test_full_hd_and_a_on_the_channel_above_b(self):
        # name, size, A's channel and B's, B's start, pebble size
        for name, width, height, a_channel, b_channel, b_start, pebble in (
                ("full-hd", 1920, 1080, 1, 2, 8, 1), ("a-above", 40, 30, 3, 1, 11, 2)):
            with self.subTest(name):
                scene = Scene(name, width, height)
                a = scene.picture("A", a_channel, 1, b_start + 4, seed=3)
                b = scene.picture("B", b_channel, b_start, 12, seed=4)
                scene.add_transition(a, b, pebble_size=pebble)
                self.check(scene, a, b, pebble, b_start - 1, b_start + 6)

    def test_a_clip_in_two_transitions(self):
        scene = Scene("chain", 40, 30)
        a = scene.picture("A", 1, 1, 20, seed=7)
        b = scene.picture("B", 2, 11, 30, seed=8)
        c = scene.picture("C", 1, 31, 20, seed=9)
        scene.add_transition(a, b, pebble_size=1)
        scene.add_transition(b, c, pebble_size=4)
        frames = scene.render(9, 42)
        self.assertEqual(faults(frames[:20], 9, a, b, scene.sources["A"], scene.sources["B"], 1), [])
        self.assertEqual(faults(frames[20:], 29, b, c, scene.sources["B"], scene.sources["C"], 4), [])

    def test_the_pattern_follows_a_clip_moved_or_trimmed_and_the_pebble_size(self):
        scene = Scene("edited", 40, 30)
        a = scene.picture("A", 1, 1, 20, seed=11)
        b = scene.picture("B", 2, 11, 20, seed=12)
        scene.add_transition(a, b, pebble_size=1)
        b.frame_start += 3
        self.check(scene, a, b, 1, 9, 24)
        a.frame_final_end -= 2
        self.check(scene, a, b, 1, 9, 24)
        masks()[0].pebblize.pebble_size = 8
        self.check(scene, a, b, 8, 9, 24)

    def test_saved_moved_and_opened_again(self):
        scene = Scene("saved", 40, 30)
        a = scene.picture("A", 1, 1, 20, seed=13)
        b = scene.picture("B", 2, 11, 20, seed=14)
        scene.add_transition(a, b, pebble_size=2)
        pictures = scene.sources
        first = os.path.join(scene.folder, "first")
        os.makedirs(first)
        bpy.ops.wm.save_as_mainfile(filepath=os.path.join(first, "project.blend"))
        self.assertTrue(os.listdir(os.path.join(first, "pebblize", "40x30-pebble-2")))
        # The project's folder moved whole: its masks go with it.
        moved = os.path.join(scene.folder, "moved")
        shutil.move(first, moved)
        bpy.ops.wm.open_mainfile(filepath=os.path.join(moved, "project.blend"))
        scene.scene = bpy.context.scene
        self.check(scene, strips()["A"], strips()["B"], 2, 9, 22)
        # The project file alone: its masks are made again beside it.
        alone = os.path.join(scene.folder, "alone")
        os.makedirs(alone)
        shutil.copy(os.path.join(moved, "project.blend"), alone)
        shutil.rmtree(moved)
        bpy.ops.wm.open_mainfile(filepath=os.path.join(alone, "project.blend"))
        scene.scene, scene.sources = bpy.context.scene, pictures
        self.check(scene, strips()["A"], strips()["B"], 2, 9, 22)
        self.assertTrue(os.listdir(os.path.join(alone, "pebblize", "40x30-pebble-2")))

    def test_removing_the_mask_strip_or_a_clip_gives_the_clips_back(self):
        scene = Scene("removed", 40, 30)
        a = scene.picture("A", 1, 1, 20, seed=15)
        b = scene.picture("B", 2, 11, 20, seed=16)
        b.blend_type = "ADD"
        b.modifiers.new("Own", "BRIGHT_CONTRAST")
        before = snapshot()
        scene.add_transition(a, b)
        self.assertEqual(b.blend_type, "ALPHA_OVER")
        bpy.ops.sequencer.pebblize_transition_remove(mask=masks()[0].name)
        self.assertEqual(snapshot(), before)
        scene.add_transition(a, b)
        strips().remove(masks()[0])
        bpy.context.view_layer.update()
        self.assertEqual(snapshot(), before)
        # A clip deleted takes its transition with it, and the other is given back.
        scene.add_transition(a, b)
        strips().remove(a)
        bpy.context.view_layer.update()
        self.assertEqual(masks(), [])
        self.assertEqual((b.blend_type, [m.name for m in b.modifiers]), ("ADD", ["Own"]))

    def test_the_colours_of_another_view_transform_stay_whole(self):
        scene = Scene("filmic", 40, 30)
        scene.scene.view_settings.view_transform = "Filmic"
        scene.scene.render.dither_intensity = 1
        a = scene.picture("A", 1, 1, 20, seed=17)
        b = scene.picture("B", 2, 11, 20, seed=18)
        scene.add_transition(a, b, pebble_size=1)
        frames = scene.render(1, 30)
        # The clips as Blender shows them: a frame of each before and after the overlap.
        shown_a, shown_b = frames[0], frames[-1]
        self.assertTrue(numpy.any(shown_a != scene.sources["A"](0)))
        self.assertEqual(faults(frames, 1, a, b, lambda frame: shown_a, lambda frame: shown_b, 1), [])
        self.assertEqual(scene.scene.view_settings.view_transform, "Filmic")

    def test_a_wrong_mask_fails_the_check(self):
        scene = Scene("wrong-mask", 40, 30)
        a = scene.picture("A", 1, 1, 20, seed=19)
        b = scene.picture("B", 2, 11, 20, seed=20)
        scene.add_transition(a, b, pebble_size=1)
        mask = masks()[0]
        folder = bpy.path.abspath(mask.directory)
        shutil.copy(os.path.join(folder, "b5.png"), os.path.join(folder, "b4.png"))
        # Masks of one size are shared by the session's projects: later ones make it again.
        self.addCleanup(os.remove, os.path.join(folder, "b4.png"))
        mask.invalidate_cache("RAW")
        b.invalidate_cache("RAW")
        found = faults(scene.render(9, 22), 9, a, b, scene.sources["A"], scene.sources["B"], 1)
        # Frame 4 of the 10-frame overlap, frame 15, lists step 4's mask, now step 5's.
        self.assertEqual([frame for frame, _ in found], [15])


def snapshot():
    """What a user sees of the strips: their names, places, blends and modifiers."""
    return sorted((strip.name, strip.channel, strip.frame_final_start, strip.frame_final_end, strip.blend_type,
                   tuple((modifier.name, modifier.type) for modifier in strip.modifiers)) for strip in all_strips())


class Refusals(unittest.TestCase):
    def test_each_refusal_names_its_fault_and_changes_nothing(self):
        scene = Scene("refusals", 40, 30)
        a = scene.picture("A", 1, 1, 20, seed=21)
        b = scene.picture("B", 2, 11, 20, seed=22)
        c = scene.picture("C", 1, 21, 10, seed=23)
        d = scene.picture("D", 3, 40, 10, seed=24)
        sound_path = os.path.join(scene.folder, "tone.wav")
        with wave.open(sound_path, "wb") as sound:
            sound.setnchannels(1), sound.setsampwidth(2), sound.setframerate(8000)
            sound.writeframes(bytes(random.Random(1).randrange(256) for _ in range(16000)))
        tone = strips().new_sound(name="Tone", filepath=sound_path, channel=4, frame_start=5)
        scene.add_transition(b, c)
        mask = masks()[0]
        before = snapshot()
        for selected, message in (([a], "select two (1 selected)"),
                                  ([a, b, c], "select two (3 selected)"),
                                  ([a, tone], "'Tone' is a sound strip"),
                                  ([a, c], "'A' and 'C' are both on channel 1"),
                                  ([a, d], "'A' and 'D' do not overlap"),
                                  ([a, mask], "is the mask strip of a Pebblize transition")):
            with self.subTest(message=message):
                for strip in all_strips():
                    strip.select = strip in selected
                with self.assertRaises(RuntimeError) as refused:
                    bpy.ops.sequencer.pebblize_transition_add()
                self.assertIn(message, str(refused.exception))
                self.assertEqual(snapshot(), before)


if __name__ == "__main__":
    result = unittest.main(argv=[sys.argv[0]], exit=False, verbosity=2).result
    if result.wasSuccessful():
        print("blender tests: %d passed in Blender %s" % (result.testsRun, bpy.app.version_string))
    sys.exit(0 if result.wasSuccessful() else 1)
