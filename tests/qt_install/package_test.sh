#!/usr/bin/env bash
# The Debian package of the whole program: built with CPack from the build
# tree, then read back: its files (the program, the libraries with their
# sonames, the resources, the menu entry and the icon) and its control data
# (the Debian packages it needs).
#   package_test.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/vantor-demo_*.deb)
[ -f "${debs[0]}" ] || fail "no vantor-demo_*.deb"
deb="${debs[0]}"
echo "== $(basename "$deb")"

dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$work/contents"
for f in /usr/bin/demo /usr/lib/libplatform.so.1 /usr/lib/libQNGKWRAP.so.1 \
         /usr/share/vantor-demo/help/rkdemo/contents.html /usr/share/vantor-demo/pictures/LOGO.BMP \
         /usr/share/vantor-demo/source/DEMO002.cpp /usr/share/vantor-demo/sampledata/recipe.tsv \
         /usr/share/vantor-demo/orderfrm.rtf /usr/share/applications/vantor-demo.desktop \
         /usr/share/icons/hicolor/scalable/apps/vantor-demo.svg \
         /usr/share/icons/hicolor/48x48/apps/vantor-demo.png \
         /usr/include/QNGKWRAP/chart/qngkwrap.h /usr/lib/pkgconfig/QNGKWRAP.pc; do
  grep -qx "$f" "$work/contents" || fail "not in the package: $f"
done

# The program as packaged: stripped, finding its libraries and resources
# from where it lies.
dpkg-deb -x "$deb" "$work/root"
objdump -h "$work/root/usr/bin/demo" | grep -q debug_info && fail "the program is not stripped"
runpath="$(objdump -p "$work/root/usr/bin/demo" | awk '/RUNPATH|RPATH/ {print $2}')"
[ "$runpath" = '$ORIGIN/../lib' ] || fail "demo's run path is '$runpath'"

dpkg -I "$deb" >"$work/info"
sed -n '/^ Package:/p; /^ Version:/p; /^ Depends:/p; /^ Suggests:/p' "$work/info"
depends="$(sed -n 's/^ Depends: //p' "$work/info")"
for p in libqt6widgets6 libqt6gui6 libwmflite-0.2-7 libsqlite3-0 libstdc++6 xdg-utils fonts-dejavu-core; do
  [[ ", $depends," == *", $p "* || ", $depends," == *", $p,"* ]] || fail "does not depend on $p"
done
grep -q '^ Package: vantor-demo$' "$work/info" || fail "the package's name"
echo "ok"
