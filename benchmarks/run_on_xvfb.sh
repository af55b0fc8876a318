#!/usr/bin/env bash
# Runs one benchmark program of a build on a private Xvfb display, with a throw-away home.
#   benchmarks/run_on_xvfb.sh <program path inside the build dir> [build dir] [program arguments]
set -euo pipefail
TALVO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
export TALVO_ROOT
program="$1"
shift
build=$(cd "${1:-$TALVO_ROOT/build}" && pwd)
shift || true
bench="$build/$program"
[ -x "$bench" ] || { echo "build $(basename "$program") in $build first" >&2; exit 1; }

. "$TALVO_ROOT/scripts/lib/setup.sh"
. "$TALVO_ROOT/scripts/lib/services.sh"
TALVO_TMP=$(mktemp -d /tmp/talvo-bench.XXXXXX)
export HOME="$TALVO_TMP/home" XDG_RUNTIME_DIR="$TALVO_TMP/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
. "$TALVO_ROOT/scripts/lib/service-20-xvfb.sh"
trap talvo_stop_services EXIT
trap 'exit 130' INT TERM
talvo_start_xvfb || { echo "$(basename "$program"): could not start Xvfb" >&2; exit 1; }
QT_QPA_PLATFORM=xcb "$bench" "$@"
