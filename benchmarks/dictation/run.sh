#!/usr/bin/env bash
# Builds the dictation latency benchmark and runs it against a private PulseAudio daemon and a local server
# of its own (the ones scripts/test uses).
#   benchmarks/dictation/run.sh [runs per take length, default 3]
set -euo pipefail
TALVO_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
export TALVO_ROOT
. "$TALVO_ROOT/scripts/lib/setup.sh"
. "$TALVO_ROOT/scripts/lib/services.sh"
build_dir="$TALVO_ROOT/build"
if [ ! -f "$build_dir/build.ninja" ]; then
    talvo_build "$build_dir"
fi
cmake --build "$build_dir" --target dictation_latency_bench talvo-local-server --parallel 2 >/dev/null

TALVO_TMP=$(mktemp -d /tmp/talvo-bench.XXXXXX)
export XDG_RUNTIME_DIR="$TALVO_TMP/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
trap talvo_stop_services EXIT
. "$TALVO_ROOT/scripts/lib/service-30-pulseaudio.sh"
. "$TALVO_ROOT/scripts/lib/service-30-local-server.sh"
talvo_start_pulseaudio
talvo_start_local_server
export TALVO_LOCAL_SERVER_LOG="$TALVO_TMP/local-server/server.log"
QT_QPA_PLATFORM=offscreen "$build_dir/benchmarks/dictation/dictation_latency_bench" "${1:-3}"
