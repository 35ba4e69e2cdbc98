# The commands: Add > Transition > "Pebblize" between the two selected strips, as
# Blender's own transitions are added, and the removal of a transition.
import bpy

from . import transition
from .strips import all_strips, sequencer_scene, shown_strips

PEBBLE_SIZE = bpy.props.IntProperty(
    name="Pebble Size", description="Whole pixels a side of each cell of the 3 x 3 tile", min=1, max=64, default=1)


def refusal(selected):
    """Why the selected strips cannot take a transition, or None."""
    if len(selected) != 2:
        return ("Pebblize goes between two strips that overlap on different channels: select two (%d selected)"
                % len(selected))
    for strip in selected:
        if strip.type == "SOUND":
            return "'%s' is a sound strip: Pebblize goes between two strips with pictures" % strip.name
        if transition.is_mask(strip):
            return "'%s' is the mask strip of a Pebblize transition, not a clip" % strip.name
    a, b = transition.clips_in_order(*selected)
    if a.channel == b.channel:
        return ("'%s' and '%s' are both on channel %d: put one on a channel above the other, overlapping it"
                % (a.name, b.name, a.channel))
    start, end = transition.overlap(a, b)
    if end <= start:
        return ("'%s' and '%s' do not overlap: Pebblize runs over the frames both show; move one so that they share "
                "frames" % (a.name, b.name))
    return None


class SEQUENCER_OT_pebblize_transition_add(bpy.types.Operator):
    """Add the Pebblize transition over the overlap of the two selected strips"""
    bl_idname = "sequencer.pebblize_transition_add"
    bl_label = "Pebblize"
    bl_options = {"REGISTER", "UNDO"}

    pebble_size: PEBBLE_SIZE

    @classmethod
    def poll(cls, context):
        return sequencer_scene(context) is not None

    def execute(self, context):
        scene = sequencer_scene(context)
        editor = scene.sequence_editor
        selected = [strip for strip in shown_strips(editor) if strip.select] if editor else []
        fault = refusal(selected)
        if fault:
            self.report({"ERROR"}, fault)
            return {"CANCELLED"}
        transition.add(scene, *selected, self.pebble_size)
        return {"FINISHED"}


class SEQUENCER_OT_pebblize_transition_remove(bpy.types.Operator):
    """Remove this Pebblize transition: its mask strip goes, and its clips are as they were"""
    bl_idname = "sequencer.pebblize_transition_remove"
    bl_label = "Remove Pebblize"
    bl_options = {"REGISTER", "UNDO"}

    mask: bpy.props.StringProperty(name="Mask Strip", description="The name of the transition's mask strip")

    def execute(self, context):
        scene = sequencer_scene(context)
        editor = scene.sequence_editor
        mask = next((strip for strip in all_strips(editor) if strip.name == self.mask), None) if editor else None
        if mask is None or not transition.is_mask(mask):
            self.report({"ERROR"}, "No Pebblize transition's mask strip is named '%s'" % self.mask)
            return {"CANCELLED"}
        transition.remove(scene, mask)
        return {"FINISHED"}
