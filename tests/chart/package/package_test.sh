#!/usr/bin/env bash
# The chart library as another program gets it: installed into a prefix of
# its own, the example built against it once through find_package and once
# through pkg-config, each build run on the offscreen platform, and the
# bitmap it writes read back with the graph's colours in it.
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
for f in include/QNGKWRAP/chart/qngkwrap.h lib/libQNGKWRAP.so lib/libplatform.so \
         lib/cmake/QNGKWRAP/QNGKWRAPConfig.cmake lib/pkgconfig/QNGKWRAP.pc; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
soname="$(objdump -p "$prefix/lib/libQNGKWRAP.so" | awk '/SONAME/ {print $2}')"
[ "$soname" = libQNGKWRAP.so.1 ] || { echo "soname is '$soname'"; exit 1; }

echo "== find_package"
cmake -S "$source/examples" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" >"$work/configure.log"
cmake --build "$work/cmake-build" >"$work/build.log"
(cd "$work" && "$work/cmake-build/chart_example" "$work/cmake.bmp")
"$bmp_check" "$work/cmake.bmp" "${colours[@]}"

echo "== pkg-config"
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
# shellcheck disable=SC2046
"$cxx" -std=c++20 "$source/examples/chart_example.cpp" -o "$work/pc_example" \
  $(pkg-config --cflags --libs QNGKWRAP) -Wl,-rpath,"$prefix/lib"
(cd "$work" && "$work/pc_example" "$work/pkg-config.bmp")
"$bmp_check" "$work/pkg-config.bmp" "${colours[@]}"
