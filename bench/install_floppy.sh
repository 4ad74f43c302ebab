#!/bin/sh
# A 16-colour installation from the kit's six floppies, headless, into a fresh C: each run; the
# figures are the whole process's. Beside it the floor: a plain copy of the same floppies.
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
} > "$script"
install_ms() {
    rm -rf "$work/C" && mkdir -p "$work/C"
    python3 - "$build" "$work" "$script" <<'PY'
import os, subprocess, sys
build, work, script = sys.argv[1:4]
done = subprocess.run([build + "/install", "--headless", "--script=" + script, "--drive=C:" + work + "/C",
                "--drive=D:" + build + "/disc", "--drive=A:" + build + "/floppies/disc1", "-f"],
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=work)
if done.returncode != 1:  # 1: the script ends at the closing screen's click, as the tests' runs do
    sys.exit("the installation ended with status %d" % done.returncode)
import resource
r = resource.getrusage(resource.RUSAGE_CHILDREN)
print("%.1f" % (1000 * (r.ru_utime + r.ru_stime)))
PY
}
copy_ms() {
    rm -rf "$work/copy"
    python3 - "$build" "$work" <<'PY'
import os, subprocess, sys
build, work = sys.argv[1:3]
subprocess.run(["cp", "-r", build + "/floppies", work + "/copy"])
import resource
r = resource.getrusage(resource.RUSAGE_CHILDREN)
print("%.1f" % (1000 * (r.ru_utime + r.ru_stime)))
PY
}
install_runs=""; copy_runs=""
for i in $(seq "$runs"); do
    install_runs="$install_runs $(install_ms)"
    copy_runs="$copy_runs $(copy_ms)"
done
python3 - "$install_runs" "$copy_runs" <<'PY'
import statistics, sys
a = [float(x) for x in sys.argv[1].split()]; b = [float(x) for x in sys.argv[2].split()]
print("16-colour floppy installation: %.0f ms CPU (median of %d), plain copy of the floppies %.1f ms, %.1fx"
      % (statistics.median(a), len(a), statistics.median(b), statistics.median(a) / statistics.median(b)))
PY
