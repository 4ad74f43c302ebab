#!/bin/sh
# The house's floors: each folder includes only the folders below it (docs/architecture.md),
# and only platform/ may reach SDL, the browser, host files or host time.
cd "$(dirname "$0")/.."

# folder: the folders it may include besides itself
floors='
platform:
core: platform
display: core platform
music: core platform
pictures: display core platform
engine: display core platform
printing: display core platform
help: display core platform
gallery: printing pictures display core platform
editor: printing engine pictures display core platform
options: gallery music pictures display core platform
animation: editor gallery pictures display core platform
installer: pictures display core platform
games: editor engine music pictures display core platform
shell: animation editor gallery help music options printing engine pictures display core platform
'
project_dirs="platform core display music pictures engine printing help gallery editor options animation installer games shell tools kit tests bench fuzz"


echo "$floors" | while IFS=: read -r dir allowed; do
    [ -n "$dir" ] || continue
    for used in $(grep -rhoE --exclude-dir=node_modules '#include *"[a-z_]+/' "$dir" 2>/dev/null | sed 's/.*"//; s/\///' | sort -u); do
        [ "$used" = "$dir" ] && continue
        case " $project_dirs " in *" $used "*) ;; *) continue ;; esac
        case " $allowed " in
        *" $used "*) ;;
        *) echo "$dir/ includes $used/, which is not below it:"
           grep -rnE "#include *\"$used/" "$dir" ;;
        esac
    done
done > /tmp/vtp_floors.$$
floor_report=$(cat /tmp/vtp_floors.$$); rm -f /tmp/vtp_floors.$$
if [ -n "$floor_report" ]; then
    echo "$floor_report"; exit 1
fi

bad=$(grep -rnE --exclude-dir=node_modules '#include *[<"](SDL|emscripten|png\.h|dirent\.h|unistd\.h|sys/)|\b(fopen|opendir|getcwd|chdir|time\(|rand\(|srand\(|clock_gettime)\b' \
    core shell display pictures engine editor gallery animation options printing help music installer games 2>/dev/null || true)
# Tools, the kit, tests, benchmarks and fuzzers may touch host files, but SDL stays in platform/.
bad="$bad$(grep -rnE --exclude-dir=node_modules '#include *[<"](SDL|emscripten)' tools kit tests bench fuzz 2>/dev/null || true)"
if [ -n "$bad" ]; then
    echo "Host access outside platform/:"; echo "$bad"; exit 1
fi
