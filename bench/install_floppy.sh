#!/bin/sh
# A 16-colour installation from the kit's six floppies, headless, into a fresh C: each run, and
# beside it the floor: a plain copy of the same floppies. Wall time (what the user waits for)
# and CPU time of the whole process (user and system, from /usr/bin/time, every thread), medians
# of interleaved runs.
#   sh bench/install_floppy.sh [BUILD_DIR] [RUNS]
set -eu
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
script=$work/script.txt
{
    printf 'wait 200\nclick 220 315\nwait 500\nmove 639 479\nclick 400 460\nwait 500\nmove 639 479\n'
    for disc in 2 3 4 5 6; do
        printf 'wait 240000\nmount A %s/floppies/disc%s\nclick 320 240\n' "$build" "$disc"
    done
    printf 'wait 240000\nclick 320 240\nwait 500\n'
} >"$script"
times_ms() {  # the command's wall time and its user + system time, in ms: "wall,cpu"
    start=$(date +%s%N)
    /usr/bin/time -f '%U %S' -o "$work/time" "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    tail -1 "$work/time" | awk -v ns=$((end - start)) '{ printf "%.1f,%.1f\n", ns / 1e6, 1000 * ($1 + $2) }'
}
copy_ms() {  # twenty copies in one process tree, for a figure above the clock's 10 ms grain
    rm -rf "$work/copies" && mkdir -p "$work/copies"
    both=$(times_ms sh -c 'for i in $(seq 20); do cp -r "$1" "$2/$i"; done' sh "$build/floppies" "$work/copies")
    rm -rf "$work/copies"
    echo "$both" | awk -F, '{ printf "%.2f,%.2f\n", $1 / 20, $2 / 20 }'
}
installs=""
copies=""
for i in $(seq "$runs"); do
    rm -rf "$work/C" "$work/copy" && mkdir -p "$work/C"
    installs="$installs $(times_ms "$build/install" --headless --script="$script" --drive=C:"$work/C" \
        --drive=D:"$build/disc" --drive=A:"$build/floppies/disc1" -f)"
    [ -f "$work/C/VANTA.3D/vantapol.cfg" ] || { echo "the installation did not finish" >&2; exit 1; }
    copies="$copies $(copy_ms)"
done
python3 - "$installs" "$copies" <<'PY'
import statistics, sys
def medians(runs):
    pairs = [tuple(float(v) for v in run.split(",")) for run in runs.split()]
    return statistics.median(p[0] for p in pairs), statistics.median(p[1] for p in pairs), len(pairs)
wall, cpu, n = medians(sys.argv[1])
copy_wall, copy_cpu, _ = medians(sys.argv[2])
print("16-colour floppy installation: %.0f ms wall, %.0f ms CPU (medians of %d); plain copy of the floppies"
      " %.1f ms wall, %.1f ms CPU; %.1fx wall" % (wall, cpu, n, copy_wall, copy_cpu, wall / copy_wall if copy_wall else float("inf")))
PY
