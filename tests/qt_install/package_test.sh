#!/usr/bin/env bash
# The Debian packages as Debian's own checker sees them: the three packages
# built with CPack from the build tree (into a folder of their own), then
#  - each holds what it is for, no file is in two, and together they are
#    exactly what `cmake --install --prefix /usr` installs;
#  - their control data: the library's shlibs and ldconfig trigger and no
#    maintainer scripts, each package's Depends on the others and on Debian's;
#  - lintian on each: no error, no warning (an override must say why);
#  - the AppStream file (appstreamcli validate) and the menu entry
#    (desktop-file-validate) as packaged.
# Where lintian or appstreamcli is missing, the rest runs and the test ends
# as skipped (77), naming what it could not run.
#   package_test.sh BUILD_DIR SOURCE_DIR LIBDIR (lib/x86_64-linux-gnu)
set -euo pipefail
build="$(cd "$1" && pwd)" source="$2" libdir="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
skipped=()
version="$(sed -n '1s/^vantor-demo (\([^)]*\)).*/\1/p' "$source/packaging/changelog")"

cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
packages=(vantor-demo libqngkwrap1 libqngkwrap-dev)
ls "$work/out"/*.deb | xargs -n1 basename | sort >"$work/debs"
[ "$(wc -l <"$work/debs")" -eq 3 ] || { cat "$work/debs"; fail "cpack made other packages than the three"; }

declare -A deb
for p in "${packages[@]}"; do
  f=("$work/out/${p}"_*_*.deb)
  [ -f "${f[0]}" ] || fail "no package $p"
  deb[$p]="${f[0]}"
  dpkg-deb --contents "${f[0]}" | awk '$1 !~ /^d/ {print $6}' | sed 's#^\./#/#' | sort >"$work/$p.files"
  dpkg-deb -x "${f[0]}" "$work/root"
done

echo "== what each package holds"
must() {  # PACKAGE FILE...: each FILE is in PACKAGE
  local p="$1"; shift
  for f in "$@"; do grep -qx "$f" "$work/$p.files" || fail "$p does not hold $f"; done
}
lib="/usr/$libdir"
must vantor-demo /usr/bin/vantor-demo /usr/share/vantor-demo/help/rkdemo/contents.html \
  /usr/share/vantor-demo/pictures/LOGO.BMP /usr/share/vantor-demo/source/DEMO002.cpp \
  /usr/share/vantor-demo/sampledata/recipe.tsv /usr/share/vantor-demo/orderfrm.rtf \
  /usr/share/applications/vantor-demo.desktop /usr/share/metainfo/org.example.vantor_demo.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/vantor-demo.svg /usr/share/icons/hicolor/48x48/apps/vantor-demo.png \
  /usr/share/man/man1/vantor-demo.1.gz
must libqngkwrap1 "$lib/libQNGKWRAP.so.1" "$lib/libqngkwrap-platform.so.1" \
  "$lib/libQNGKWRAP.so.1.0.0" /usr/share/QNGKWRAP/pictures/PATTERNS.BMP \
  /usr/bin/qngkwrap-render /usr/share/man/man1/qngkwrap-render.1.gz
must libqngkwrap-dev "$lib/libQNGKWRAP.so" "$lib/libqngkwrap-platform.so" \
  /usr/include/QNGKWRAP/chart/qngkwrap.h /usr/include/QNGKWRAP/chart/qngkwrap.hpp \
  "$lib/cmake/QNGKWRAP/QNGKWRAPConfig.cmake" "$lib/pkgconfig/QNGKWRAP.pc" \
  /usr/share/doc/qngkwrap/qngkwrap.md /usr/share/man/man3/qngkwrap.3.gz /usr/share/man/man3/GK_ADDDATA.3.gz
for p in "${packages[@]}"; do
  must "$p" "/usr/share/doc/$p/copyright" "/usr/share/doc/$p/changelog.Debian.gz"
done
# Nothing of the build tree's names on the system: no generic soname, no
# plain "demo", no library outside the multiarch folder.
cat "$work"/*.files | sort >"$work/all"
grep -E '^/usr/bin/demo$|/libplatform\.so|^/usr/lib/[^/]+\.so' "$work/all" && fail "a generic name is installed"
dups="$(uniq -d "$work/all")"
[ -z "$dups" ] || fail "in two packages: $dups"

echo "== the packages together are what cmake --install installs"
DESTDIR="$work/installed" cmake --install "$build" --prefix /usr >"$work/install.log"
(cd "$work/installed" && find . ! -type d | sed 's#^\.##' | sort) >"$work/installed.files"
diff "$work/installed.files" "$work/all" || fail "cmake --install and the packages differ (< installed only, > packaged only)"

echo "== control data"
for p in "${packages[@]}"; do
  dpkg-deb -e "${deb[$p]}" "$work/control-$p"
  sed -n 's/^\(Package\|Version\|Depends\|Recommends\|Suggests\): /  \1: /p' "$work/control-$p/control"
  grep -qx "Version: $version" "$work/control-$p/control" ||
    fail "$p is not at the changelog's version $version"
  for script in preinst postinst prerm postrm; do
    [ ! -e "$work/control-$p/$script" ] || fail "$p has a $script script"
  done
done
grep -qx 'activate-noawait ldconfig' "$work/control-libqngkwrap1/triggers" || fail "no ldconfig trigger"
for soname in libQNGKWRAP.so.1 libqngkwrap-platform.so.1; do
  [ "$(objdump -p "$work/root$lib/$soname" | awk '/SONAME/ {print $2}')" = "$soname" ] ||
    fail "$soname is not its own soname"
  name="${soname%.so.1}"
  grep -Eq "^$name 1 libqngkwrap1 \(>= [0-9.]+\)$" "$work/control-libqngkwrap1/shlibs" ||
    fail "the shlibs file has no line for $soname"
done
depends() { sed -n 's/^Depends: //p' "$work/control-$1/control" | tr -d ' ' | tr ',' '\n' | sed 's/(.*//'; }
needs() {  # PACKAGE DEP...: PACKAGE depends on each DEP
  local p="$1"; shift
  for d in "$@"; do depends "$p" | grep -qx "$d" || fail "$p does not depend on $d"; done
}
needs vantor-demo libqngkwrap1 libqt6widgets6 libc6 xdg-utils fonts-dejavu-core
needs libqngkwrap1 libqt6gui6 libsqlite3-0 libstdc++6 libwmflite-0.2-7 libuemf0
needs libqngkwrap-dev libqngkwrap1 libsqlite3-dev
grep -q '^Recommends:.*qt6-wayland' "$work/control-vantor-demo/control" || fail "vantor-demo does not recommend qt6-wayland"
# The program as packaged: stripped, finding the libraries in the system's
# folder from where it lies too.
objdump -h "$work/root/usr/bin/vantor-demo" | grep -q debug_info && fail "the program is not stripped"
[ "$(objdump -p "$work/root/usr/bin/vantor-demo" | awk '/RUNPATH/ {print $2}')" = "\$ORIGIN/../$libdir" ] ||
  fail "vantor-demo's run path"
# Programs built against the packaged library carry no run path to /usr.
grep -q 'rpath' "$work/root/$lib/pkgconfig/QNGKWRAP.pc" && fail "the packaged .pc file gives a run path"

echo "== desktop-file-validate"
desktop-file-validate "$work/root/usr/share/applications/vantor-demo.desktop"
grep -qx 'Exec=vantor-demo' "$work/root/usr/share/applications/vantor-demo.desktop" || fail "the menu entry's Exec"

echo "== appstreamcli validate"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.example.vantor_demo.metainfo.xml"
else
  skipped+=("appstreamcli (Debian's appstream)")
fi

echo "== lintian"
if command -v lintian >/dev/null; then
  for p in "${packages[@]}"; do
    # Errors and warnings count; information and overridden tags are shown.
    # (With --show-overrides, --fail-on would count overridden tags too.)
    status=0
    lintian --fail-on none --display-info --show-overrides "${deb[$p]}" >"$work/lintian-$p" 2>&1 || status=$?
    grep -v 'running with root privileges' "$work/lintian-$p" || true
    errors="$(grep -c '^E: ' "$work/lintian-$p" || true)"
    warnings="$(grep -c '^W: ' "$work/lintian-$p" || true)"
    infos="$(grep -c '^I: ' "$work/lintian-$p" || true)"
    overridden="$(grep -c '^O: ' "$work/lintian-$p" || true)"
    echo "$p: $errors errors, $warnings warnings, $infos information, $overridden overridden"
    [ "$status" -eq 0 ] || fail "lintian did not run on $p ($status)"
    [ "$errors" -eq 0 ] && [ "$warnings" -eq 0 ] || fail "lintian on $p"
  done
  # An override says why, on the line above it.
  for p in "${packages[@]}"; do
    o="$work/root/usr/share/lintian/overrides/$p"
    [ -f "$o" ] || continue
    awk '!/^#/ && NF && prev !~ /^# ./ {bad=1} {prev=$0} END {exit bad}' "$o" ||
      fail "an override of $p says not why"
  done
else
  skipped+=("lintian")
fi

if ((${#skipped[@]})); then
  echo "SKIPPED: not installed: ${skipped[*]} (scripts/setup.sh installs them); the other checks passed"
  exit 77
fi
echo "ok"
