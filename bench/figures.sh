#!/bin/sh
# The figures table in bench/README.md, ours beside the peer or the floor of the same run:
#   sh bench/figures.sh [RELEASE_BUILD_DIR]     (default build-release, made when missing)
# Takes a few minutes: the benches (repetitions in random order, so a ratio of two rows is not a
# burst of load against a quiet moment), a floppy installation, zstd on the installer's files,
# and the idle title under a virtual display (when xvfb-run is there).
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-release}
if [ ! -x "$build/bench/vtp_bench" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j "$(nproc)" >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/unpacked"
VTP_UNPACKED_OUT="$work/unpacked" "$build/bench/vtp_bench" \
    --benchmark_filter='Symmetric|RenderStereogram256|CopyPictureBytes|DecodeOursMemory|DecodeGiflib|PeerOurs|PeerGiflib|LoadAnimation|SameBytes|ShowNextFrame|CopyFrameImage|Mixer|UnpackFloppy|UnpackJoined|Dither|SixteenColourGif|BM_Reveal' \
    --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$work/bench.json"
zstd_speed() {  # decompression MB/s of zstd -3 on the files given
    zstd -b3 -i3 "$@" 2>&1 | tr '\r' '\n' | grep 'MB/s.*MB/s' | tail -1 | sed 's/.*, *\([0-9.]*\) MB\/s.*/\1/'
}
zstd_files=$(zstd_speed "$work"/unpacked/file*.bin)
zstd_joined=$(zstd_speed "$work/unpacked/joined.bin")
install=$(sh bench/install_floppy.sh "$build" 5)
idle=""
if command -v xvfb-run >/dev/null 2>&1; then idle=$(sh bench/idle_cpu.sh "$build" 10); fi
python3 - "$work/bench.json" "$zstd_files" "$zstd_joined" "$install" "$idle" <<'PY'
import json, re, sys
bench = json.load(open(sys.argv[1]))
zstd_files, zstd_joined, install, idle = sys.argv[2:6]
median = {}
for b in bench["benchmarks"]:
    if b.get("aggregate_name") == "median":
        median[b["run_name"]] = b
def t(name):  # CPU seconds an iteration
    b = median[name]
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    return b["cpu_time"] * scale
def c(name, counter):
    return median[name][counter]
rows = []
def row(what, ours, peer, ratio, target):
    rows.append(f"| {what} | {ours} | {peer} | {ratio} | {target} |")
for n, target in ((1, "under 6 ns/px"), (4, "under 25 ns/px")):
    s = c(f"BM_SymmetricRender/{n}", "per_pixel") * 1e9
    classic = c("BM_RenderStereogram256", "per_pixel") * 1e9
    row(f"symmetric render, oversample {n}, one thread", f"{s:.1f} ns/px", f"classic engine {classic:.2f} ns/px",
        f"{s / classic:.1f}x", target)
for i, name in ((3, "noise"), (2, "flat"), (0, "stereogram"), (1, "photo")):
    ours, peer = t(f"BM_DecodeOursMemory/{i}"), t(f"BM_DecodeGiflib/{i}")
    row(f"GIF decoding, {name} 640x480", f"{ours * 1e6:.0f} us", f"giflib {peer * 1e6:.0f} us", f"{ours / peer:.2f}x", "")
for i, name in ((5, "hat"), (0, "gifplayer-muybridge"), (4, "harvesters")):
    ours, peer = t(f"BM_PeerOurs/{i}"), t(f"BM_PeerGiflib/{i}")
    row(f"GIF decoding, {name}", f"{ours * 1e6:.1f} us", f"giflib {peer * 1e6:.1f} us", f"{ours / peer:.2f}x", "")
a, g = c("BM_LoadAnimation48", "per_byte"), c("BM_LoadGifSameBytes", "per_byte")
row("animation loading, 48 images", f"{a * 1e9:.3f} ns/byte", f"GIF reader, same bytes, its file read the same way {g * 1e9:.3f} ns/byte", f"{a / g:.2f}x", "at or under 1x")
s, cp = t("BM_ShowNextFrame"), t("BM_CopyFrameImage")
row("show_next_frame", f"{s * 1e6:.1f} us", f"copy of the frame {cp * 1e6:.2f} us", f"{s / cp:.0f}x", "within 5x")
ours, xmp, mpt = (c(n, "per_channel_second") * 1e3 for n in ("BM_MixerOurs", "BM_MixerLibxmpSpline", "BM_MixerLibopenmptCubic"))
row("mixer, cubic, 8-channel module", f"{ours:.3f} ms/channel-s", f"libxmp spline {xmp:.3f}, libopenmpt cubic {mpt:.3f}", f"{ours / xmp:.2f}x libxmp", "at or under 1x")
uf, uj = (median[n]["bytes_per_second"] / 1e6 for n in ("BM_UnpackFloppyFiles", "BM_UnpackJoined"))
row("installation unpacking, the floppies' 65 files", f"{uf:.0f} MB/s", f"zstd -3 {zstd_files} MB/s", f"{float(zstd_files) / uf:.2f}x slower" if zstd_files else "", "")
row("installation unpacking, the same joined", f"{uj:.0f} MB/s", f"zstd -3 {zstd_joined} MB/s", f"{float(zstd_joined) / uj:.2f}x slower" if zstd_joined else "", "")
d1, dn = (c(f"BM_DitherPicture/threads:{n}/fresh:1/real_time", "per_pixel") * 1e9 for n in (1, 0))
row("16-colour conversion, 640x480, fresh targets, wall", f"{dn:.1f} ns/px on the threads it chooses", f"one thread {d1:.1f} ns/px",
    f"{d1 / dn:.1f}x faster", "")
row("16-colour GIF writing, 640x480", f"{c('BM_WriteSixteenColourGif', 'per_pixel') * 1e9:.2f} ns/px", "", "", "")
def real(name):  # wall seconds an iteration
    b = median[name]
    return b["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
r = {n: t(f"BM_Reveal/{n}") for n in (256, 16, 2)}
row("reveal, classic 640x446, 256/16/2 colours, one core", " / ".join(f"{r[n] * 1e3:.1f}" for n in (256, 16, 2)) + " ms", "", "", "under 15 ms")
for size, target in (("640/446", "under 15 ms"), ("4096/4096", "under 1 s")):
    found, given = real(f"BM_Reveal/{size}/1/0/real_time"), real(f"BM_Reveal/{size}/1/1/real_time")
    unit, scale = ("ms", 1e3) if size.startswith("640") else ("s", 1.0)
    row(f"reveal, symmetric dome {size.replace('/', 'x')}, one core", f"{found * scale:.{1 if unit == 'ms' else 2}f} {unit}",
        f"range given {given * scale:.{1 if unit == 'ms' else 2}f} {unit}", f"{found / given:.2f}x", target + ", range found at most 1.3x")
row("reveal, symmetric dome 4096x4096, every core", f"{real('BM_Reveal/4096/4096/0/0/real_time'):.2f} s", "", "", "under 2 s")
m = re.search(r"([0-9.]+) ms wall, ([0-9.]+) ms CPU.*floppies ([0-9.]+) ms wall, ([0-9.]+) ms CPU; ([0-9.]+)x wall", install)
if m:
    row("16-colour floppy installation", f"{m.group(1)} ms wall, {m.group(2)} ms CPU",
        f"plain copy {m.group(3)} ms wall, {m.group(4)} ms CPU", f"{m.group(5)}x wall", "under 150 ms wall")
for line in idle.splitlines():
    m = re.match(r"(.*?) +pointer at (.*?) +([0-9.]+)% of a core", line)
    if m:
        row(f"idle, {m.group(1)}, pointer at {m.group(2)}", f"{m.group(3)}% of a core", "", "", "under 1%")
table = "| what | ours | peer or floor | ratio | target |\n|---|---|---|---|---|\n" + "\n".join(rows) + "\n"
readme = open("bench/README.md").read()
start, end = "<!-- figures: made by sh bench/figures.sh -->\n", "<!-- end of figures -->\n"
before, rest = readme.split(start, 1)
after = rest.split(end, 1)[1]
open("bench/README.md", "w").write(before + start + table + end + after)
print(table)
PY
