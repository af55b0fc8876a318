#!/usr/bin/env bash
# The history list's UI-thread time per write and for opening a long history, on a private Xvfb display,
# beside the SQLite C API reading the same rows.
#   benchmarks/talvo_app_history/run.sh [build dir] [benchmark options]   (default build dir: build/)
set -euo pipefail
TALVO_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
export TALVO_ROOT
build=$(cd "${1:-$TALVO_ROOT/build}" && pwd)
shift || true
bench="$build/benchmarks/talvo_app_history/history_ui_bench"
[ -x "$bench" ] || { echo "build history_ui_bench in $build first" >&2; exit 1; }

. "$TALVO_ROOT/scripts/lib/setup.sh"
. "$TALVO_ROOT/scripts/lib/services.sh"
TALVO_TMP=$(mktemp -d /tmp/talvo-bench.XXXXXX)
export HOME="$TALVO_TMP/home" XDG_RUNTIME_DIR="$TALVO_TMP/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
. "$TALVO_ROOT/scripts/lib/service-20-xvfb.sh"
trap talvo_stop_services EXIT
trap 'exit 130' INT TERM
talvo_start_xvfb || { echo "history_ui_bench: could not start Xvfb" >&2; exit 1; }
QT_QPA_PLATFORM=xcb "$bench" "$@"
