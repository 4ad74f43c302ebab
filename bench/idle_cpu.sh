#!/bin/sh
# The title's idle cost in a window, under a virtual X display: sh bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
set -eu
here=$(dirname "$0")
exec xvfb-run -a -s "-screen 0 1280x960x24" python3 "$here/idle_cpu.py" "${1:-build}" "${2:-10}"
