# The sequencer's data under the names of each Blender release: `sequences` and
# `Sequence` up to 4.3, `strips` and `Strip` from 4.4 (the old names deprecated, then
# gone), the sequencer's own scene in the context from 5.0.
import bpy

STRIP_TYPE = getattr(bpy.types, "Strip", None) or bpy.types.Sequence


def sequencer_scene(context):
    return getattr(context, "sequencer_scene", None) or context.scene


def strips_of(container):
    """The strips directly in a sequence editor or a meta strip."""
    return container.strips if hasattr(container, "strips") else container.sequences


def all_strips(editor):
    """Every strip of the editor, those inside meta strips included."""
    return editor.strips_all if hasattr(editor, "strips_all") else editor.sequences_all


def shown_strips(editor):
    """The strips of the level the timeline shows: the meta strip being edited, or the top."""
    return strips_of(editor.meta_stack[-1]) if len(editor.meta_stack) else strips_of(editor)


def container_of(editor, strip):
    """The collection that holds a strip, to add strips beside it or remove it."""
    meta = strip.parent_meta() if hasattr(strip, "parent_meta") else None
    return strips_of(meta) if meta else strips_of(editor)

