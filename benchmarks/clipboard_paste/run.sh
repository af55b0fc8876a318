#!/usr/bin/env bash
# Builds the clipboard paste stall benchmark and runs it on an Xvfb display of its own.
#   benchmarks/clipboard_paste/run.sh [runs, default 5]
set -euo pipefail
TALVO_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
export TALVO_ROOT
. "$TALVO_ROOT/scripts/lib/setup.sh"
. "$TALVO_ROOT/scripts/lib/services.sh"
build_dir="$TALVO_ROOT/build"
if [ ! -f "$build_dir/build.ninja" ]; then
    talvo_build "$build_dir"
fi
cmake --build "$build_dir" --target clipboard_paste_stall_bench --parallel 2 >/dev/null

TALVO_TMP=$(mktemp -d /tmp/talvo-bench.XXXXXX)
trap talvo_stop_services EXIT
. "$TALVO_ROOT/scripts/lib/service-20-xvfb.sh"
talvo_start_xvfb
QT_QPA_PLATFORM=xcb "$build_dir/benchmarks/clipboard_paste/clipboard_paste_stall_bench" "${1:-5}"
