# Sourced by the scripts that run melt on the built MLT transition: a folder of links
# to the system's MLT modules, an installed copy of ours left out, and to the built one.
# Usage: link_mlt_modules FOLDER BUILT_MODULE
link_mlt_modules() {
  mkdir -p "$1"
  local installed
  for installed in "$(pkg-config --variable=moduledir mlt-framework-7)"/*; do
    [[ $(basename "$installed") == libmltpebblize.so ]] || ln -s "$installed" "$1/"
  done
  ln -s "$2" "$1/"
}
