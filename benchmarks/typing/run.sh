#!/usr/bin/env bash
# Typing speed and exactness per language through XTest into a Qt field, on a private Xvfb display.
#   benchmarks/typing/run.sh [build dir] [rounds]   (default build dir: build/)
set -euo pipefail
TALVO_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
export TALVO_ROOT
build=$(cd "${1:-$TALVO_ROOT/build}" && pwd)
shift || true
bench="$build/benchmarks/typing/typing_bench"
[ -x "$bench" ] || { echo "build typing_bench in $build first" >&2; exit 1; }

. "$TALVO_ROOT/scripts/lib/setup.sh"
. "$TALVO_ROOT/scripts/lib/services.sh"
TALVO_TMP=$(mktemp -d /tmp/talvo-bench.XXXXXX)
export HOME="$TALVO_TMP/home" XDG_RUNTIME_DIR="$TALVO_TMP/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
. "$TALVO_ROOT/scripts/lib/service-20-xvfb.sh"
trap talvo_stop_services EXIT
trap 'exit 130' INT TERM
talvo_start_xvfb || { echo "typing_bench: could not start Xvfb" >&2; exit 1; }
QT_QPA_PLATFORM=xcb "$bench" "$@"
