# A Pebblize transition is a muted image strip of masks over the overlap of two clips,
# A and B. The upper clip (the one on the higher channel) blends Alpha Over onto what
# lies below it, through a Mask modifier that reads the mask strip: each frame of the
# overlap lists the mask of its step, and the frames just before and after it list a
# mask that shows the upper clip whole, since a strip shows its first and last element
# beyond its ends. A clip can take part in several transitions (A to B, then B to C);
# where it is the upper clip of several, their masks multiply, each whole outside its
# own overlap.
#
# The mask strip names its clips by ids kept in their Pebblize settings, which follow
# a strip through renames. Whenever the clips move, are trimmed or change channels,
# or the pebble size or the render size changes, sync() puts the mask strip and the
# upper clip's modifier and blend back in step, and it gives a clip back as it was
# once the transition is gone: its mask strip or its other clip deleted.
import os
import uuid

import bpy

from . import pattern
from .strips import all_strips, container_of

MODIFIER_NAME = "Pebblize"


def _sync_from_settings(settings, _context):
    sync(settings.id_data)


class PebblizeStripSettings(bpy.types.PropertyGroup):
    clip_id: bpy.props.StringProperty(description="The id a transition names this clip by")
    clips: bpy.props.StringProperty(description="On a transition's mask strip: its two clips' ids")
    pebble_size: bpy.props.IntProperty(
        name="Pebble Size", description="Whole pixels a side of each cell of the 3 x 3 tile",
        min=1, max=64, default=1, update=_sync_from_settings)
    blend_before: bpy.props.StringProperty(description="The clip's own blend, given back when its transitions go")


def is_mask(strip):
    return bool(strip.pebblize.clips)


def clips_in_order(first, second):
    """A and B: the clip that starts first is A; of two that start together, the one
    that ends first, or else the one on the lower channel."""
    return sorted((first, second), key=lambda strip: (strip.frame_final_start, strip.frame_final_end, strip.channel))


def overlap(a, b):
    """The frames both clips show, [start, end)."""
    return max(a.frame_final_start, b.frame_final_start), min(a.frame_final_end, b.frame_final_end)


def _upper_is_b(a, b):
    """Whether B is the upper clip, the one that blends over the other through the masks."""
    return b.channel > a.channel


def _is_ours(modifier):
    return modifier.type == "MASK" and modifier.name.startswith(MODIFIER_NAME)


def masks_folder(scene, pebble_size, blend_path=None):
    """Where the masks of this render size and pebble size lie, as a path to write
    them to and as the strip's directory: beside the project, relative to it, once it
    is saved (an absolute path while it is being saved elsewhere); in Blender's
    temporary folder before."""
    folder = os.path.join("pebblize", "%dx%d-pebble-%d" % (scene.render.resolution_x, scene.render.resolution_y,
                                                            pebble_size))
    saved = blend_path if blend_path is not None else bpy.data.filepath
    if not saved:
        path = os.path.join(bpy.app.tempdir, folder)
        return path, path + os.sep
    path = os.path.join(os.path.dirname(saved), folder)
    directory = path if blend_path is not None else bpy.path.relpath(path)
    return path, directory.rstrip("/\\") + "/"


def _write_masks(scene, path, pebble_size, names):
    os.makedirs(path, exist_ok=True)
    for name in set(names):
        if not os.path.exists(os.path.join(path, name)):
            pattern.write_mask(os.path.join(path, name), scene.render.resolution_x, scene.render.resolution_y,
                               pebble_size, name)


def _clip_id(strip):
    if not strip.pebblize.clip_id:
        strip.pebblize.clip_id = uuid.uuid4().hex
    return strip.pebblize.clip_id


def add(scene, first, second, pebble_size):
    """Makes a transition over the overlap of two clips on different channels."""
    a, b = clips_in_order(first, second)
    whole = pattern.whole_name(_upper_is_b(a, b))
    path = masks_folder(scene, pebble_size)[0]
    _write_masks(scene, path, pebble_size, [whole])
    view_transform = scene.view_settings.view_transform
    mask = container_of(scene.sequence_editor, a).new_image(
        name="Pebblize %s > %s" % (a.name, b.name), filepath=os.path.join(path, whole),
        channel=min(max(a.channel, b.channel) + 1, 128), frame_start=overlap(a, b)[0])
    # Adding a strip may set the scene's view transform; the user's stays.
    scene.view_settings.view_transform = view_transform
    mask.mute = True
    mask.pebblize.pebble_size = pebble_size
    mask.pebblize.clips = "%s %s" % (_clip_id(a), _clip_id(b))
    sync(scene)
    return mask


def clips_by_id(editor):
    """Every clip that takes part in a transition, by the id transitions name it by (a
    duplicated clip carries its original's)."""
    found = {}
    for strip in all_strips(editor):
        if strip.pebblize.clip_id and not is_mask(strip):
            found.setdefault(strip.pebblize.clip_id, []).append(strip)
    return found


def clips_of(mask, by_id):
    """A and B of a transition (by_id from clips_by_id), or None where either is gone."""
    ids = mask.pebblize.clips.split()
    found = {clip_id: by_id.get(clip_id, []) for clip_id in ids}
    if len(ids) != 2 or not all(found.values()):
        return None
    # A duplicated clip carries its original's id: the transition keeps the pair that
    # overlaps most, and of those the one nearest its mask strip.
    pairs = [(first, second) for first in found[ids[0]] for second in found[ids[1]] if first != second]
    if not pairs:
        return None

    def closeness(pair):
        start, end = overlap(*pair)
        return end - start, -abs(start - 1 - mask.frame_final_start)
    return clips_in_order(*max(pairs, key=closeness))


def remove(scene, mask):
    """Removes a transition; sync() gives its clips back."""
    container_of(scene.sequence_editor, mask).remove(mask)
    sync(scene)


def _keep(scene, mask, a, b, check_files, blend_path):
    upper_is_b = _upper_is_b(a, b)
    upper = b if upper_is_b else a
    start, end = overlap(a, b)
    whole = pattern.whole_name(upper_is_b)
    if end > start:
        names = [whole] + [pattern.mask_name(upper_is_b, pattern.step_at(i, end - start)) for i in range(end - start)]
        names.append(whole)
        first = start - 1
    else:
        # Clips moved apart: the upper one shows whole wherever it shows.
        names, first = [whole], upper.frame_final_start
    pebble_size = mask.pebblize.pebble_size
    path, directory = masks_folder(scene, pebble_size, blend_path)
    elements = mask.elements
    changed = (mask.directory.rstrip("/\\") != directory.rstrip("/\\") or len(elements) != len(names) or
               any(element.filename != name for element, name in zip(elements, names)) or
               mask.frame_final_start != first or mask.frame_final_end != first + len(names))
    if changed or check_files:
        _write_masks(scene, path, pebble_size, names)
    if changed:
        mask.directory = directory
        while len(elements) > len(names):
            elements.pop(len(elements) - 1)
        while len(elements) < len(names):
            elements.append(names[len(elements)])
        for element, name in zip(elements, names):
            if element.filename != name:
                element.filename = name
        mask.frame_offset_start = 0
        mask.frame_offset_end = 0
        # Set last, once the elements give the strip its length: Blender moves a strip
        # that then overlaps another on its channel up to a free one.
        mask.frame_start = first
        mask.invalidate_cache("RAW")
        upper.invalidate_cache("RAW")
    if not mask.mute:
        mask.mute = True
    if upper.blend_type != "ALPHA_OVER":
        if not upper.pebblize.blend_before:
            upper.pebblize.blend_before = upper.blend_type
        upper.blend_type = "ALPHA_OVER"
    if not any(_is_ours(modifier) and modifier.input_mask_strip == mask for modifier in upper.modifiers):
        modifier = upper.modifiers.new(MODIFIER_NAME, "MASK")
        modifier.input_mask_type = "STRIP"
        modifier.input_mask_strip = mask
    return upper


def sync(scene, check_files=False, blend_path=None):
    """Puts every transition of the scene in step with its clips (see above). Writes
    the masks a transition's strip lists and lacks; with check_files, looks on disk
    for every one of them, as after a project is opened or before it renders; with
    blend_path, puts them beside the project being saved there."""
    editor = scene.sequence_editor
    if editor is None:
        return
    by_id = clips_by_id(editor)
    kept = {}  # upper clip -> the mask strips it is kept over
    used = {}  # clip id -> the clip a transition took it for
    for mask in [strip for strip in all_strips(editor) if is_mask(strip)]:
        clips = clips_of(mask, by_id)
        if clips is None:
            container_of(editor, mask).remove(mask)
            continue
        for clip in clips:
            if used.setdefault(clip.pebblize.clip_id, clip) != clip:
                # A duplicate taken by another transition: this one names it afresh.
                clip.pebblize.clip_id = ""
                mask.pebblize.clips = " ".join(_clip_id(c) for c in clips)
        upper = _keep(scene, mask, *clips, check_files, blend_path)
        kept.setdefault(upper, []).append(mask)
    for strip in all_strips(editor):
        masks = kept.get(strip, [])
        for modifier in [m for m in strip.modifiers if _is_ours(m) and m.input_mask_strip not in masks]:
            strip.modifiers.remove(modifier)
        if not masks and strip.pebblize.blend_before:
            strip.blend_type = strip.pebblize.blend_before
            strip.pebblize.blend_before = ""
        if strip.pebblize.clip_id and used.get(strip.pebblize.clip_id) not in (None, strip):
            strip.pebblize.clip_id = ""


def write_listed_masks(scene):
    """Writes the masks every transition's strip lists and lacks, where it lists them,
    and changes nothing else: for a render that must leave the data alone."""
    editor = scene.sequence_editor
    for mask in [strip for strip in all_strips(editor) if is_mask(strip)] if editor else []:
        _write_masks(scene, bpy.path.abspath(mask.directory), mask.pebblize.pebble_size,
                     [element.filename for element in mask.elements if pattern.is_mask_name(element.filename)])
