#!/usr/bin/env bash
# The history list's UI-thread time per write, for opening a long history and per frame while scrolling
# (wheel and dragged scroll bar), on a private Xvfb display,
# beside the SQLite C API reading the same rows and a plain QListView of uniform rows scrolled the same way.
#   benchmarks/talvo_app_history/run.sh [build dir] [benchmark options]   (default build dir: build/)
exec "$(dirname "$0")/../run_on_xvfb.sh" benchmarks/talvo_app_history/history_ui_bench "$@"
