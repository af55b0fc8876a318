#!/usr/bin/env bash
# Typing speed and exactness per language through SendInput's Unicode key strokes (the Windows back end's
# typing) into a Win32 edit control, under Wine on a private Xvfb display. Cross-builds only the plugin's
# Windows pieces and the benchmark (no Qt for Windows needed) in its own build folder.
#   benchmarks/typing/run-windows.sh [build dir] [rounds]   (default build dir: build-windows-bench/)
set -euo pipefail
TALVO_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
export TALVO_ROOT
build="${1:-$TALVO_ROOT/build-windows-bench}"
shift || true

. "$TALVO_ROOT/scripts/lib/setup.sh"
. "$TALVO_ROOT/scripts/lib/services.sh"
TALVO_BUILD_TARGETS=typing_bench_windows talvo_build "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$TALVO_ROOT/cmake/mingw-w64-x86_64.cmake" -DTALVO_NATIVE_ONLY=ON \
    -DTALVO_BUILD_TESTS=OFF -DTALVO_BUILD_BENCHMARKS=ON >/dev/null
bench="$build/benchmarks/typing/typing_bench_windows.exe"

TALVO_TMP=$(mktemp -d /tmp/talvo-bench.XXXXXX)
export HOME="$TALVO_TMP/home" XDG_RUNTIME_DIR="$TALVO_TMP/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
. "$TALVO_ROOT/scripts/lib/service-20-xvfb.sh"
. "$TALVO_ROOT/scripts/lib/service-40-wine.sh"
trap talvo_stop_services EXIT
trap 'exit 130' INT TERM
talvo_start_xvfb || { echo "typing_bench_windows: could not start Xvfb" >&2; exit 1; }
talvo_start_wine || { echo "typing_bench_windows: could not start Wine" >&2; exit 1; }
wine "$bench" "$@"
