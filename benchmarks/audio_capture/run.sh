#!/usr/bin/env bash
# Builds the audio benchmark and runs it against a private PulseAudio daemon (the one scripts/test uses).
#   benchmarks/audio_capture/run.sh [simulated minutes of the long take, default 30]
set -euo pipefail
TALVO_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
export TALVO_ROOT
. "$TALVO_ROOT/scripts/lib/setup.sh"
. "$TALVO_ROOT/scripts/lib/services.sh"
build_dir="$TALVO_ROOT/build"
if [ ! -f "$build_dir/build.ninja" ]; then
    talvo_build "$build_dir"
fi
cmake --build "$build_dir" --target audio_capture_bench --parallel 2 >/dev/null

TALVO_TMP=$(mktemp -d /tmp/talvo-bench.XXXXXX)
export XDG_RUNTIME_DIR="$TALVO_TMP/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
trap talvo_stop_services EXIT
. "$TALVO_ROOT/scripts/lib/service-30-pulseaudio.sh"
talvo_start_pulseaudio
"$build_dir/benchmarks/audio_capture/audio_capture_bench" "${1:-30}"
