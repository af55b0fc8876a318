#!/usr/bin/env bash
# Typing speed and exactness per language through XTest into a Qt field and a Tk field, on a private Xvfb
# display.
#   benchmarks/typing/run.sh [build dir] [rounds]   (default build dir: build/)
exec "$(dirname "$0")/../run_on_xvfb.sh" benchmarks/typing/typing_bench "$@"
