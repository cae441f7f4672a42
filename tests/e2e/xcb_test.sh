#!/usr/bin/env bash
# A Qt Test program on the xcb platform in a virtual X display with no window
# manager, for what only a real window system shows (activation and focus):
#   xcb_test.sh TEST_BINARY [ARGUMENTS...]
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
source "$here/tools/xvfb.sh"
e2e_start
status=0
LC_ALL=C.UTF-8 "$@" || status=$?
exit "$status"
