#!/usr/bin/env bash
# The chart library as another program gets it: installed into a prefix of
# its own, the example built against it once through find_package and once
# through pkg-config, a C99 and a C++17 program built through pkg-config
# against the C header, the render command; each run on the offscreen
# platform (or none at all) with no loader path set, and the bitmap it
# writes read back with the graph's colours in it.
#   package_test.sh BUILD_DIR SOURCE_DIR CXX BMP_CHECK
set -euo pipefail
build="$1" source="$2" cxx="$3" bmp_check="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"
# The example's two series: "Red" and "Blue" in the solid palette.
colours=(FF0000 0000FF)

cmake --install "$build" --prefix "$prefix" >"$work/install.log"
# The libraries' folder: lib/<multiarch> on Debian.
libdir="$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")"
for f in include/QNGKWRAP/chart/qngkwrap.h include/QNGKWRAP/chart/qngkwrap.hpp "$libdir/libQNGKWRAP.so" \
         "$libdir/libqngkwrap-platform.so" "$libdir/cmake/QNGKWRAP/QNGKWRAPConfig.cmake" "$libdir/pkgconfig/QNGKWRAP.pc" \
         bin/qngkwrap-render share/man/man1/qngkwrap-render.1.gz share/man/man3/qngkwrap.3.gz \
         share/man/man3/GK_DRAWIMAGE.3.gz share/man/man3/GK_DELETEGRAPH.3.gz share/doc/qngkwrap/qngkwrap.md; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
soname="$(objdump -p "$prefix/$libdir/libQNGKWRAP.so" | awk '/SONAME/ {print $2}')"
[ "$soname" = libQNGKWRAP.so.1 ] || { echo "soname is '$soname'"; exit 1; }

echo "== find_package"
cmake -S "$source/examples" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" >"$work/configure.log"
cmake --build "$work/cmake-build" >"$work/build.log"
(cd "$work" && "$work/cmake-build/chart_example" "$work/cmake.bmp")
"$bmp_check" "$work/cmake.bmp" "${colours[@]}"

# A private prefix is on no loader path: what the .pc file gives must do.
unset LD_LIBRARY_PATH
echo "== pkg-config"
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
# shellcheck disable=SC2046
"$cxx" -std=c++20 "$source/examples/chart_example.cpp" -o "$work/pc_example" $(pkg-config --cflags --libs QNGKWRAP)
(cd "$work" && "$work/pc_example" "$work/pkg-config.bmp")
"$bmp_check" "$work/pkg-config.bmp" "${colours[@]}"

echo "== C99 and C++17 through the C header"
cc="${CC:-cc}"
# shellcheck disable=SC2046
"$cc" -std=c99 -Wall -Wextra -pedantic -Werror "$source/tests/chart/package/c_program.c" -o "$work/c_program" \
  $(pkg-config --cflags --libs QNGKWRAP)
# shellcheck disable=SC2046
"$cxx" -std=c++17 -Wall -Wextra -pedantic -Werror "$source/tests/chart/package/cxx17_program.cpp" \
  -o "$work/cxx17_program" $(pkg-config --cflags --libs QNGKWRAP)
# No display and no platform named: the library chooses the offscreen one.
(cd "$work" && env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$work/c_program" "$work/c.bmp")
"$bmp_check" "$work/c.bmp" "${colours[@]}"
(cd "$work" && env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$work/cxx17_program" "$work/cxx17.bmp")
"$bmp_check" "$work/cxx17.bmp" "${colours[@]}"

echo "== the render command"
# A graph file made by the installed library, from C.
cat >"$work/save.c" <<'C'
#include <chart/qngkwrap.h>
#include <string.h>
int main(void) {
  char file[255];
  int32_t id = -1, one = 1;
  memset(file, ' ', sizeof file);
  memcpy(file, "sales.gph", 9);
  GK_CLEARDATA();
  GK_ADDDATA(8, NULL, NULL, "Quarterly Sales");
  GK_ADDDATA(1, &one, NULL, "12|19|15|22");
  GK_ADDDATA(4, NULL, NULL, "Red");
  GK_SAVEGRAPH(file, &id, NULL, NULL, "");
  return id == 1 ? 0 : 1;
}
C
# shellcheck disable=SC2046
"$cc" -std=c99 "$work/save.c" -o "$work/save" $(pkg-config --cflags --libs QNGKWRAP)
(cd "$work" && "$work/save")
render="$prefix/bin/qngkwrap-render"
(cd "$work" && env -u QT_QPA_PLATFORM -u DISPLAY "$render" sales.gph "quarterly sales" by-name.bmp --size 300x200)
"$bmp_check" "$work/by-name.bmp" FF0000
for f in png svg pdf wmf; do
  (cd "$work" && "$render" sales.gph 1 "out.$f")
  [ -s "$work/out.$f" ] || { echo "no out.$f"; exit 1; }
done
refuse() {  # refuse WANTED_TEXT ARGS...: exit code 1 and the reason said
  local want="$1"; shift
  if (cd "$work" && "$render" "$@" 2>"$work/said"); then echo "rendered: $*"; exit 1; fi
  grep -q "$want" "$work/said" || { echo "for $*:"; cat "$work/said"; exit 1; }
}
refuse "File Not Found" missing.gph 1 x.png
refuse "Graph Not Found" sales.gph 7 x.png
refuse "Graph Not Found" sales.gph "No Such Name" x.png
refuse "Unknown Picture Format" sales.gph 1 x.jpg
refuse "usage" sales.gph 1
[ ! -e "$work/x.png" ] || { echo "a refused render left a picture"; exit 1; }
# Each function's page shows the reference, which says where GK_DELETEGRAPH
# deletes from.
[ "$(zcat "$prefix/share/man/man3/GK_DELETEGRAPH.3.gz")" = ".so man3/qngkwrap.3" ] || {
  echo "man 3 GK_DELETEGRAPH does not show the reference"; exit 1; }
zgrep -q '^\.SS GK_DELETEGRAPH' "$prefix/share/man/man3/qngkwrap.3.gz" || { echo "qngkwrap(3) lacks GK_DELETEGRAPH"; exit 1; }
zgrep -q 'QN:GKW:DATAFILEPATH' "$prefix/share/man/man3/qngkwrap.3.gz" || { echo "qngkwrap(3) lacks the variables"; exit 1; }
