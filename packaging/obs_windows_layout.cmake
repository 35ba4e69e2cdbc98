# Where the Windows zip lays out the OBS plug-in, for the zip and its test: as OBS's
# install folder holds plug-ins (which every OBS reads), and as the per-machine plug-in
# folder holds them (which OBS 30 and later read).
set(PEBBLIZE_ZIP_OBS_INSTALL_FOLDER "OBS Studio/Program Files/obs-studio")
set(PEBBLIZE_ZIP_OBS_PLUGIN_FOLDER "OBS Studio/ProgramData/obs-studio/plugins/obs-pebblize")
