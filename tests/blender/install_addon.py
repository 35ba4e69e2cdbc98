# Installs the add-on from its zip into the user folder Blender runs with, as a user
# does: from Blender 4.2 as an extension (Get Extensions > Install from Disk), before
# as an add-on (Preferences > Add-ons > Install...); or, given no zip, enables the
# add-on Blender lists where it finds it: in its scripts folders, or among the system
# extensions of Blender 4.2 and later. Then saves the preferences.
#
#     blender -b --factory-startup --python install_addon.py -- [ZIP]
import sys

import addon_utils
import bpy

arguments = sys.argv[sys.argv.index("--") + 1:]
if not arguments:
    listed = [module.__name__ for module in addon_utils.modules() if module.__name__.split(".")[-1] == "pebblize"]
    if not listed:
        sys.exit("Blender lists no pebblize add-on")
    bpy.ops.preferences.addon_enable(module=listed[0])
elif bpy.app.version >= (4, 2, 0):
    bpy.ops.extensions.package_install_files(filepath=arguments[0], repo="user_default", enable_on_install=True)
else:
    bpy.ops.preferences.addon_install(filepath=arguments[0])
    bpy.ops.preferences.addon_enable(module="pebblize")
bpy.ops.wm.save_userpref()
enabled = [name for name in bpy.context.preferences.addons.keys() if name.split(".")[-1] == "pebblize"]
if not enabled:
    sys.exit("pebblize is not enabled after installing %s" % " ".join(arguments))
print("installed and enabled:", enabled[0])
