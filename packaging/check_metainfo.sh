#!/usr/bin/env bash
# Validates each AppStream metainfo file and checks that the desktop entry it
# launches is one of ours: check_metainfo.sh APPSTREAMCLI FILE...
set -euo pipefail
appstreamcli="$1"
shift
status=0
for file in "$@"; do
  # --no-net: the check must not depend on the network.
  if ! "$appstreamcli" validate --no-net --pedantic "$file"; then
    echo "FAIL: $file does not validate" >&2
    status=1
  fi
  launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$file")
  if [ -z "$launchable" ] || [ ! -f "$launchable" ]; then
    echo "FAIL: $file launches '${launchable}', which is not a desktop entry here" >&2
    status=1
  fi
done
exit "$status"
