#!/usr/bin/env bash
# The UI thread's longest stall during a clipboard paste whose target never fetches, beside its idle
# reference, on a private Xvfb display.
#   benchmarks/clipboard_paste/run.sh [build dir] [runs, default 5]   (default build dir: build/)
exec "$(dirname "$0")/../run_on_xvfb.sh" benchmarks/clipboard_paste/clipboard_paste_stall_bench "${1:-}" "${2:-5}"
