#!/usr/bin/env bash
# The history list's UI-thread time per write and for opening a long history, on a private Xvfb display,
# beside the SQLite C API reading the same rows.
#   benchmarks/talvo_app_history/run.sh [build dir] [benchmark options]   (default build dir: build/)
exec "$(dirname "$0")/../run_on_xvfb.sh" benchmarks/talvo_app_history/history_ui_bench "$@"
