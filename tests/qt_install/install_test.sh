#!/usr/bin/env bash
# The program as a user gets it from `cmake --install`: installed into a
# prefix of its own, started from there on the offscreen platform with a
# fresh home, and used through its menus by a probe loaded into it
# (probe/install_probe.cpp): a help topic, the source viewer, the order form
# with no program to open it, then "Exit". Everything it shows must come
# from the installed tree; its menu entry must pass desktop-file-validate.
#   install_test.sh BUILD_DIR PROBE_PLUGIN_DIR LIBDIR (lib/x86_64-linux-gnu)
set -euo pipefail
build="$(cd "$1" && pwd)" probe="$(cd "$2" && pwd)" libdir="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix with space"
share="$prefix/share/vantor-demo"
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log"

echo "== the installed tree"
for f in bin/vantor-demo "$libdir/libqngkwrap-platform.so.1" "$libdir/libQNGKWRAP.so.1" \
         share/vantor-demo/help/rkdemo/contents.html share/vantor-demo/help/using_help.html \
         share/vantor-demo/pictures/LOGO.BMP share/vantor-demo/orderfrm.rtf \
         share/vantor-demo/sampledata/recipe.tsv \
         share/applications/vantor-demo.desktop share/icons/hicolor/scalable/apps/vantor-demo.svg; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
for n in DEMO002 DEMO003 DEMO004 POPCTRLS; do
  [ -s "$share/source/$n.cpp" ] || fail "no source text $n"
done
# The source texts are what the build tree's copy holds (the exercises' own
# files where they exist), and every resource folder came along.
diff -r "$build/bin/resources/source" "$share/source" || fail "the source texts differ from the build tree's"
for d in "$build"/bin/resources/*/; do
  [ -d "$share/$(basename "$d")" ] || fail "resource folder $(basename "$d") not installed"
done
for size in 16 22 24 32 48 64 128 256; do
  [ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/vantor-demo.png" ] || fail "no ${size}px icon"
done
runpath="$(objdump -p "$prefix/bin/vantor-demo" | awk '/RUNPATH|RPATH/ {print $2}')"
[ "$runpath" = "\$ORIGIN/../$libdir" ] || fail "vantor-demo's run path is '$runpath'"
for lib in qngkwrap-platform QNGKWRAP; do
  soname="$(objdump -p "$prefix/$libdir/lib$lib.so.1" | awk '/SONAME/ {print $2}')"
  [ "$soname" = "lib$lib.so.1" ] || fail "lib$lib's soname is '$soname'"
done
# The chart library finds the toolbox's pictures from its own folder, by the
# path it was built with.
pictures="$(strings -a "$prefix/$libdir/libQNGKWRAP.so.1" | grep -x '[./]*share/QNGKWRAP/pictures')" ||
  fail "the library holds no path to its pictures"
[ -s "$prefix/$libdir/$pictures/PATTERNS.BMP" ] || fail "the library looks for its pictures in $libdir/$pictures"

echo "== desktop-file-validate"
desktop-file-validate "$prefix/share/applications/vantor-demo.desktop"
grep -qx 'Exec=vantor-demo' "$prefix/share/applications/vantor-demo.desktop" || fail "the entry does not start vantor-demo"
grep -qx 'Icon=vantor-demo' "$prefix/share/applications/vantor-demo.desktop" || fail "the entry's icon is not ours"

echo "== the installed program, from a folder of its own"
home="$work/home"
mkdir -p "$home" "$work/run" "$work/bin" "$work/elsewhere"
chmod 700 "$work/run"
# No program for the order form: xdg-open says so as it does then.
printf '#!/bin/sh\necho "xdg-open: no method available for opening $1" >&2\nexit 3\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
status=0
(cd "$work/elsewhere" &&
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u VANTOR_DATA_DIR -u DISPLAY -u LD_LIBRARY_PATH \
    HOME="$home" XDG_RUNTIME_DIR="$work/run" PATH="$work/bin:$PATH" \
    QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$probe" QT_QPA_GENERIC_PLUGINS=installprobe \
    INSTALL_PROBE_REPORT="$work/report" \
    timeout 120 "$prefix/bin/vantor-demo") >"$work/demo.log" 2>&1 || status=$?
cat "$work/report" 2>/dev/null || true
[ "$status" -eq 0 ] || { cat "$work/demo.log"; fail "vantor-demo ended with $status"; }

help="$(grep '^help ' "$work/report")" || fail "no help page was shown"
[[ "$help" == "help $share/help/rkdemo/VantorBrowseInfo.html | "?* ]] || fail "help came from elsewhere: $help"
viewer="$(grep '^viewer ' "$work/report")" || fail "the viewer did not open"
[[ "$viewer" == *"$share/source/DEMO002.cpp" ]] || fail "the viewer showed another file: $viewer"
lines="$(wc -l <"$share/source/DEMO002.cpp")"
[[ "$viewer" == "viewer Total # Lines in File: $lines "* ]] || fail "the viewer did not count $lines lines: $viewer"
grep -q '^recipes .' "$work/report" || fail "the beginning browse listed no sample recipes"
message="$(grep '^message ' "$work/report")" || fail "the order form with no program for it showed no message"
[[ "$message" == "message Order Form | The order form could not be opened"*"$share/orderfrm.rtf"* ]] ||
  fail "the order form's message: $message"

echo "== what the first start left in the fresh home"
[ -s "$home/.local/share/vantor-demo/RECIPE.db" ] || fail "no sample recipes on the first start's first browse"
[ -s "$home/.config/vantor-demo/RKDEMO.INI" ] || fail "the frame's position was not kept"
echo "ok"
