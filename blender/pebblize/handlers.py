# When Blender keeps the transitions in step: after every change to the data, once a
# project is opened, while it is saved (its masks go beside it) and before it renders.
import bpy
from bpy.app.handlers import persistent

from . import transition

_syncing = False


def _every_scene(upkeep, **options):
    global _syncing
    if _syncing:
        return
    _syncing = True
    try:
        for scene in bpy.data.scenes:
            upkeep(scene, **options)
    finally:
        _syncing = False


def _sync_every_scene(**options):
    _every_scene(transition.sync, **options)


@persistent
def after_change(*_arguments):
    _sync_every_scene()


@persistent
def after_load(*_arguments):
    _sync_every_scene(check_files=True)


@persistent
def before_save(*arguments):
    # Where Blender hands the handler the path the project is saved to (4.3 does, 3.4
    # does not), the masks are written there first; after_save puts them beside it too.
    if arguments and isinstance(arguments[0], str) and arguments[0]:
        _sync_every_scene(check_files=True, blend_path=arguments[0])


@persistent
def after_save(*_arguments):
    _sync_every_scene(check_files=True)


@persistent
def before_render(*_arguments):
    # A render in Blender's window runs in a thread of its own, which must not change
    # the data: there the masks that are missing are written, no more.
    if bpy.app.background:
        _sync_every_scene(check_files=True)
    else:
        _every_scene(transition.write_listed_masks)


HANDLERS = (("depsgraph_update_post", after_change), ("load_post", after_load), ("save_pre", before_save),
            ("save_post", after_save), ("render_pre", before_render))


def register():
    for name, handler in HANDLERS:
        getattr(bpy.app.handlers, name).append(handler)


def unregister():
    for name, handler in HANDLERS:
        if handler in getattr(bpy.app.handlers, name):
            getattr(bpy.app.handlers, name).remove(handler)
