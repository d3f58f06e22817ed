#!/usr/bin/env bash
# The Qt for Windows the programs need, cross-built from Debian's qt6-base source:
# Core, Gui, Widgets and Test, the windows and offscreen platform plugins and the JPEG
# image plugin. Debian's own Qt 6 (same version) serves as the host tools.
# This file is part of the recipe: the cache of the built Qt is keyed on its contents.
# Usage: qt-configure.sh <qtbase source> <build folder> <install prefix>
set -euo pipefail
src=$1 build=$2 prefix=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

options=(
    -G Ninja
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake"
    -DCMAKE_INSTALL_PREFIX="$prefix"
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    # Only the modules the programs and their tests link.
    -DFEATURE_network=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_testlib=ON
    # Software rendering only; with OpenGL off, dynamic GL must be off too (Qt 6.4),
    # and Direct2D stays on, or the windows platform plugin does not link.
    -DINPUT_opengl=no
    -DFEATURE_opengl=OFF
    -DFEATURE_dynamicgl=OFF
    -DFEATURE_direct2d=ON
    -DFEATURE_vulkan=OFF
    # Debian's source has no wintab header.
    -DFEATURE_tabletevent=OFF
    # The libraries Qt bundles, built in; no ICU for MinGW here.
    -DFEATURE_icu=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_zstd=OFF
    -DFEATURE_jpeg=ON
    -DFEATURE_png=ON
    -DFEATURE_gif=OFF
    -DFEATURE_ico=ON
)
cmake -S "$src" -B "$build" "${options[@]}"
