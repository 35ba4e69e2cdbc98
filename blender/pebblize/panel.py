# The sidebar's "Pebblize" panel, under "Strip", for a transition's mask strip or
# clips: each transition's pebble size, frames and removal, and what in the scene's
# colour settings keeps its pixels from being the clips' own.
import textwrap

import bpy

from . import transition
from .strips import all_strips, sequencer_scene


def colour_notes(scene):
    """Why the rendered pixels would not be the clips' own, in the user's terms."""
    notes = []
    view = scene.view_settings.view_transform
    if view != "Standard":
        notes.append("The view transform '%s' changes the clips' colours, each pixel still whole from A or B: "
                     "'Standard' (Render properties, Color Management) keeps them." % view)
    space = scene.sequencer_colorspace_settings.name
    if "linear" in space.lower() and scene.render.dither_intensity > 0:
        notes.append("Dither %.2g in the sequencer's '%s' color space moves some pixels by one step: set Dither "
                     "(Output properties, Post Processing) to 0." % (scene.render.dither_intensity, space))
    if scene.render.resolution_percentage != 100:
        notes.append("At %d %% of the render size the pattern's cells are scaled: render at 100 %%."
                     % scene.render.resolution_percentage)
    return notes


def _masks_for(scene, strip):
    if transition.is_mask(strip):
        return [strip]
    if not strip.pebblize.clip_id:
        return []
    return [mask for mask in all_strips(scene.sequence_editor)
            if transition.is_mask(mask) and strip.pebblize.clip_id in mask.pebblize.clips.split()]


class SEQUENCER_PT_pebblize(bpy.types.Panel):
    bl_space_type = "SEQUENCE_EDITOR"
    bl_region_type = "UI"
    bl_category = "Strip"
    bl_label = "Pebblize"

    @classmethod
    def poll(cls, context):
        scene = sequencer_scene(context)
        editor = scene.sequence_editor if scene else None
        return bool(editor and editor.active_strip and _masks_for(scene, editor.active_strip))

    def draw(self, context):
        scene = sequencer_scene(context)
        layout = self.layout
        by_id = transition.clips_by_id(scene.sequence_editor)
        for mask in _masks_for(scene, scene.sequence_editor.active_strip):
            box = layout.box()
            clips = transition.clips_of(mask, by_id)
            if clips:
                start, end = transition.overlap(*clips)
                box.label(text="%s to %s" % (clips[0].name, clips[1].name))
                box.label(text="Frames %d to %d (%d)" % (start, end - 1, end - start) if end > start else
                          "The clips do not overlap")
            box.prop(mask.pebblize, "pebble_size")
            box.operator("sequencer.pebblize_transition_remove", icon="X").mask = mask.name
        for note in colour_notes(scene):
            column = layout.column(align=True)
            for i, line in enumerate(textwrap.wrap(note, 38)):
                column.label(text=line, icon="ERROR" if i == 0 else "BLANK1")
