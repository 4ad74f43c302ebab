#!/bin/sh
# The Debian package as a user gets it: unpacked into a scratch root (dpkg -x), its title run
# headless to the main menu from the installed disc, its vantatool on a picture of that disc,
# every program's --version, and the desktop's files in their places.
#   sh tests/package/installed_package_test.sh PACKAGE.deb BUILD_DIR
set -eu
deb=$1
build=$2
root=$(mktemp -d /tmp/vtp-package-XXXXXX)
trap 'rm -rf "$root"' EXIT
fail() { echo "installed package: $*" >&2; exit 1; }

dpkg -x "$deb" "$root/root"
usr=$root/root/usr
disc=$usr/share/vantapolis/disc

for f in share/applications/io.github.vantapolis.Vantapolis.desktop \
         share/applications/io.github.vantapolis.Vantapolis.Installer.desktop \
         share/metainfo/io.github.vantapolis.Vantapolis.metainfo.xml \
         share/icons/hicolor/48x48/apps/io.github.vantapolis.Vantapolis.png \
         share/icons/hicolor/256x256/apps/io.github.vantapolis.Vantapolis.Installer.png \
         share/man/man6/vantapol.6.gz share/man/man6/vantapol-install.6.gz share/man/man6/vantapolis-go.6.gz \
         share/man/man6/vantapolis-game1.6.gz share/man/man6/vantapolis-game2.6.gz share/man/man1/vantatool.1.gz \
         share/doc/vantapolis/copyright share/vantapolis/floppies/disc1 share/vantapolis/screenshots/main-menu.png; do
    [ -e "$usr/$f" ] || fail "no $f"
done
for program in vantapol vantapol-install vantapolis-go vantapolis-game1 vantapolis-game2 vantatool; do
    out=$("$usr/bin/$program" --version) || fail "$program --version failed"
    case "$out" in "$program (Vantapolis) "*) ;; *) fail "$program --version says '$out'" ;; esac
done
# Each manual is a manual: its name section names its program.
for page in "$usr"/share/man/man*/*.gz; do
    name=$(basename "$page" .gz); name=${name%.*}
    gzip -dc "$page" | grep -q "^$name - " || fail "$page has no NAME line for $name"
done

# The installed title, headless, to its main menu; the same screen as the build tree's title.
printf 'wait 100\nclick 320 240\nwait 1500\nmove 639 479\nwait 200\nshot menu\n' > "$root/menu.script"
for who in installed built; do
    mkdir -p "$root/$who/C" "$root/$who/shots"
    if [ "$who" = installed ]; then bin=$usr/bin/vantapol; d=$disc; else bin=$build/vantapol; d=$build/disc; fi
    status=0
    XDG_CONFIG_HOME=$root/$who/config "$bin" --headless --no-sound --disc="$d" --drive=C:"$root/$who/C" \
        --script="$root/menu.script" --shots="$root/$who/shots" 2>"$root/$who/err" || status=$?
    [ "$status" -eq 3 ] || { cat "$root/$who/err" >&2; fail "the $who title ended with $status, not at the script's end"; }
    [ -s "$root/$who/shots/menu.png" ] || fail "the $who title took no shot"
done
cmp -s "$root/installed/shots/menu.png" "$root/built/shots/menu.png" || fail "the installed title's main menu differs"

# The installed vantatool on one of the installed disc's pictures, and back.
"$usr/bin/vantatool" gifinfo "$disc/VANTAPOL/bitmaps/mainmenu.gif" > "$root/info" || fail "gifinfo failed"
grep -q 640 "$root/info" || fail "gifinfo says: $(cat "$root/info")"
"$usr/bin/vantatool" gif2bmp "$disc/VANTAPOL/bitmaps/mainmenu.gif" "$root/menu.bmp" || fail "gif2bmp failed"
"$usr/bin/vantatool" bmp2gif "$root/menu.bmp" "$root/menu.gif" || fail "bmp2gif failed"
"$usr/bin/vantatool" gif2bmp "$root/menu.gif" "$root/again.bmp" || fail "gif2bmp of its own GIF failed"
cmp -s "$root/menu.bmp" "$root/again.bmp" || fail "the picture changed on its way through vantatool"
echo "installed package: programs, title, vantatool and desktop files as they should be"
