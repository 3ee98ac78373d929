#!/bin/bash
# Builds the libFuzzer targets with AddressSanitizer and UndefinedBehaviorSanitizer.
# Needs Debian's clang and libclang-rt-14-dev. Usage: build.sh [output folder]
# It also writes the seed corpora to <output folder>/seeds/<target>. Run a target on a copy:
#   cp -r build-fuzz/seeds/fuzz_ini /tmp/ini && build-fuzz/fuzz_ini -max_total_time=300 \
#     -jobs=3 -workers=3 -rss_limit_mb=2048 -timeout=10 /tmp/ini
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$root/build-fuzz}
mkdir -p "$out"

cxx=${CXX:-clang++}
flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fPIC
       -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root" -I"$here")
qt_core=$(pkg-config --cflags --libs Qt6Core)
qt_gui=$(pkg-config --cflags --libs Qt6Gui)

kit=("$root"/platform/kit/*.cpp)
build() {  # name, then sources and libraries
    local name=$1
    shift
    echo "building $name"
    # shellcheck disable=SC2068
    $cxx "${flags[@]}" "$here/$name.cpp" $@ -lpthread -o "$out/$name"
}

build fuzz_kit_load "${kit[@]}" "$root"/composer/{LibraryState,IccProfileSource,IccTransformCache,PictureLoad}.cpp "$root"/platform/icc/IccTransform.cpp \
    $qt_gui $(pkg-config --cflags --libs libjpeg lcms2)
build fuzz_icc "${kit[@]}" "$root"/composer/IccTransformCache.cpp "$root"/platform/icc/IccTransform.cpp $qt_gui $(pkg-config --cflags --libs libjpeg lcms2)
build fuzz_settings "$root"/platform/printing/{PrinterSettingsBlock,PrinterCapabilities}.cpp \
    "$root"/model/mdlDevMode.cpp "$root"/core/clsPath.cpp $qt_core -lcups
build fuzz_ini "$root"/platform/ini/*.cpp
build fuzz_automation "$root"/platform/automation/{Message,FrameReader,Value}.cpp
echo "building make_seeds"
$cxx -std=c++20 -g -O1 -fPIC -I"$root" "$here/make_seeds.cpp" "${kit[@]}" \
    "$root"/platform/printing/{PrinterSettingsBlock,PrinterCapabilities}.cpp \
    "$root"/platform/automation/{Message,Value}.cpp $qt_gui $(pkg-config --cflags --libs libjpeg) -lcups -lpthread \
    -o "$out/make_seeds"
rm -rf "$out/seeds"
"$out/make_seeds" "$out/seeds"
echo "fuzz targets in $out, seed corpora in $out/seeds"
