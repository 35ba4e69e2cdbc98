# Where the scripts that build a test host find a release that Debian's mirror does
# not carry: ../shared/sources beside the project, or the folder that
# PEBBLIZE_SHARED_SOURCES names. A script sources this and asks for its file:
#
#     release=$(shared_source WHAT FILE)
#
# which prints the file's path, or says which file WHAT needs and where it looked,
# and fails.
shared_source() {
  local project folder
  project=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  folder=${PEBBLIZE_SHARED_SOURCES:-$project/../shared/sources}
  if [[ ! -f $folder/$2 ]]; then
    echo "test host: $1's source is missing: it needs $2, looked for at $folder/$2" \
      "(set PEBBLIZE_SHARED_SOURCES to the folder that holds it)" >&2
    return 1
  fi
  echo "$folder/$2"
}
