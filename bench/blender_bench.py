# The transition in Blender's Video Sequencer beside Blender's own Cross and Gamma
# Cross, in one Blender run: the same two 1920x1080 clips A and B (pictures or
# movies), each transition over an overlap of FRAMES frames on a stretch of the
# timeline of its own, every frame of the overlap rendered without writing a file. With
# the caches "off", every frame reads its clips and mixes them again; with Blender's
# "default" caches, what has been read stays (a movie's frames are new every frame),
# and only the finished frames' cache is off, so that every round renders anew. The
# best of ROUNDS interleaved rounds, in milliseconds a frame, and each one's speed over
# Gamma Cross's.
#
#     blender -b --python blender_bench.py -- A B off|default [FRAMES] [ROUNDS]
import platform
import sys
import time

import bpy

arguments = sys.argv[sys.argv.index("--") + 1:]
sources, caches = arguments[0:2], arguments[2]
frames = int(arguments[3]) if len(arguments) > 3 else 24
rounds = int(arguments[4]) if len(arguments) > 4 else 3


def processor():
    """The processor's name, with its family and model where the name alone is vague."""
    fields = {}
    with open("/proc/cpuinfo") as cpuinfo:
        for line in cpuinfo:
            name, _, value = line.partition(":")
            fields.setdefault(name.strip(), value.strip())
    if "model name" not in fields:
        return platform.processor()
    return "%s (family %s model %s)" % (fields["model name"], fields.get("cpu family", "?"), fields.get("model", "?"))


bpy.ops.wm.read_homefile(use_empty=True)
scene = bpy.context.scene
render = scene.render
render.resolution_x, render.resolution_y, render.resolution_percentage = 1920, 1080, 100
render.fps = 25
scene.view_settings.view_transform = "Standard"
render.dither_intensity = 0
editor = scene.sequence_editor_create()
for cache in ("use_cache_raw", "use_cache_preprocessed", "use_cache_composite", "use_cache_final"):
    if caches == "off" or cache == "use_cache_final":
        setattr(editor, cache, False)
strips = editor.strips if hasattr(editor, "strips") else editor.sequences
all_strips = editor.strips_all if hasattr(editor, "strips_all") else editor.sequences_all


def clip(name, path, start):
    """A clip of 2 x FRAMES frames from `start`: a picture held, or a movie."""
    channel = 1 if name.startswith("a") else 2
    if path.endswith(".png"):
        strip = strips.new_image(name=name, filepath=path, channel=channel, frame_start=start)
    else:
        strip = strips.new_movie(name=name, filepath=path, channel=channel, frame_start=start)
    strip.frame_final_duration = 2 * frames
    return strip


# Each transition on a stretch of the timeline of its own: A from `start`, B from the
# overlap's first frame.
overlaps = {}
for index, kind in enumerate(("Cross", "Gamma Cross", "Pebblize")):
    start = 1 + index * 3 * frames
    first = start + frames
    a, b = clip("a%d" % index, sources[0], start), clip("b%d" % index, sources[1], first)
    if kind == "Pebblize":
        for strip in all_strips:
            strip.select = strip in (a, b)
        bpy.ops.sequencer.pebblize_transition_add(pebble_size=1)
    else:
        strips.new_effect(name=kind, type=kind.upper().replace(" ", "_"), channel=3, frame_start=first,
                          frame_end=first + frames, seq1=a, seq2=b)
    overlaps[kind] = range(first, first + frames)

best = {}
for _ in range(rounds):
    for kind, overlap in overlaps.items():
        began = time.perf_counter()
        for frame in overlap:
            scene.frame_set(frame)
            bpy.ops.render.render(write_still=False)
        elapsed = (time.perf_counter() - began) * 1000 / len(overlap)
        best[kind] = min(best.get(kind, elapsed), elapsed)

print("blender bench: Blender %s, %s, 1920x1080 %s, caches %s, %d frames, best of %d rounds" %
      (bpy.app.version_string, processor(), "pictures" if sources[0].endswith(".png") else "movies", caches,
       frames, rounds))
for kind, milliseconds in best.items():
    print("  %-12s %7.1f ms a frame  %.3fx Gamma Cross's speed" % (kind, milliseconds, best["Gamma Cross"] / milliseconds))
