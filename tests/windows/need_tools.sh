# Sourced by the windows tier's scripts.  need_tools TOOL... ends the
# script when a tool is not on PATH: under CI a failure (status 1), since
# the tier must run there; elsewhere status 77, a skip.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null && continue
    if [ "${OBLIST_UNDER_CI:-OFF}" = ON ]; then
      echo "$tool not found: the windows tier cannot run under CI" >&2
      exit 1
    fi
    echo "SKIP: the windows tier (${0##*/}): $tool not found"
    exit 77
  done
}
