# Pebblize for Blender's Video Sequencer: Add > Transition > "Pebblize" between two
# overlapping strips. Every pixel of the overlap is taken whole from one clip or the
# other as a 3 x 3 tile of thresholds decides, and the picture turns from A into B in
# nine ordered steps, built from Blender's own parts (a Mask modifier over a strip of
# masks) so that it renders wherever the project does.
#
# Installs as an extension in Blender 4.2 and later (blender_manifest.toml) and as an
# add-on in Blender 3.x to 4.1 (bl_info below).
import bpy

from . import handlers, operators, panel, transition
from .strips import STRIP_TYPE

bl_info = {
    "name": "Pebblize",
    "author": "Pebblize Team",
    "version": (2, 0, 0),
    "blender": (3, 0, 0),
    "location": "Sequencer > Add > Transition > Pebblize",
    "description": "A transition in nine ordered steps, every pixel whole from one clip or the other",
    "doc_url": "https://pebblize.org",
    "category": "Sequencer",
}

CLASSES = (transition.PebblizeStripSettings, operators.SEQUENCER_OT_pebblize_transition_add,
           operators.SEQUENCER_OT_pebblize_transition_remove, panel.SEQUENCER_PT_pebblize)


def draw_menu_entry(menu, _context):
    menu.layout.operator(operators.SEQUENCER_OT_pebblize_transition_add.bl_idname, text="Pebblize")


def register():
    for cls in CLASSES:
        bpy.utils.register_class(cls)
    STRIP_TYPE.pebblize = bpy.props.PointerProperty(type=transition.PebblizeStripSettings)
    bpy.types.SEQUENCER_MT_add_transitions.append(draw_menu_entry)
    handlers.register()


def unregister():
    handlers.unregister()
    bpy.types.SEQUENCER_MT_add_transitions.remove(draw_menu_entry)
    del STRIP_TYPE.pebblize
    for cls in reversed(CLASSES):
        bpy.utils.unregister_class(cls)
