#!/usr/bin/env bash
# Start-up and idle cost of talvo_app against a bare Qt Widgets window, measured in the same run on the
# same display and in the same way, from outside the programs: time from exec to the first paint of the
# first real screen. For the application that is its screen's control (the login screen's "Mit E-Mail
# anmelden" button, or the signed-in home screen's "Account" button), found in the accessibility tree
# (AT-SPI) and dated by the display: the moment since which the pixels under it look as they do when it
# is found (talvo_screen_watch follows the window's pixels from the start); for the bare window its first
# drawn frame. "Drawn": the root window is painted magenta before each start and talvo_screen_watch polls
# the pixels (XGetImage) until nine in ten of them are no longer magenta. When the tree showed the control
# is printed too. Both programs run with the accessibility bridge on. Also: idle RSS, CPU
# while idle and the shared libraries loaded. Each start of the application is paired with a start of the
# bare window right before it, so both see the same load. The application is measured on the login screen
# and signed in on its home screen, each start on a copy of a profile that one earlier, unmeasured start
# made (its history's database created, its session in the keyring), as on any day after the first. The bare window also reports its own
# first paint: how far the outside measurement lies from it is printed beside the figures.
#   benchmarks/talvo_app_startup/run.sh [build dir]      (default: build/; needs talvo_app, talvo_bare_window,
#                                                          talvo_screen_watch and talvo-local-server)
# TALVO_BENCH_RUNS (default 3) starts of each, TALVO_BENCH_IDLE_SECONDS (default 10) of idle CPU per start,
# TALVO_BENCH_TIMEOUT (default 60) seconds for one start to reach its screen before the run gives up.
set -euo pipefail
TALVO_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
export TALVO_ROOT
build=$(cd "${1:-$TALVO_ROOT/build}" && pwd)
export TALVO_BUILD_DIR="$build"
app="$build/talvo_app/talvo_app"
bare="$build/benchmarks/talvo_app_startup/talvo_bare_window"
watch="$build/benchmarks/talvo_app_startup/talvo_screen_watch"
# Debian's AT-SPI bindings belong to Debian's interpreter (not a python3 found first on PATH).
# Read with Debian's interpreter: the AT-SPI bindings belong to it, not to a python3 found first on PATH.
reader="$TALVO_ROOT/talvo_app/tests/e2e/atspi_screen.py"
runs=${TALVO_BENCH_RUNS:-3}
idle_seconds=${TALVO_BENCH_IDLE_SECONDS:-10}
start_timeout=${TALVO_BENCH_TIMEOUT:-60}
[ -x "$app" ] && [ -x "$bare" ] && [ -x "$watch" ] ||
    { echo "build talvo_app, talvo_bare_window and talvo_screen_watch in $build first" >&2; exit 1; }
# Qt joins the accessibility bus only when asked: both programs do, so both pay for it alike.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

. "$TALVO_ROOT/scripts/lib/setup.sh"
. "$TALVO_ROOT/scripts/lib/services.sh"
# A German desktop, as in the tests: the screens' controls are found by their German names.
talvo_ensure_test_locale
export LANG=de_DE.UTF-8
unset LC_ALL LANGUAGE
# What a desktop gives the application: the keyring's D-Bus session, a display, a sound server (with a
# microphone) and the local server.
TALVO_TMP=$(mktemp -d /tmp/talvo-bench.XXXXXX)
export HOME="$TALVO_TMP/home" XDG_RUNTIME_DIR="$TALVO_TMP/runtime"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
for svc in 10-dbus-keyring 20-xvfb 30-local-server 30-pulseaudio; do . "$TALVO_ROOT/scripts/lib/service-$svc.sh"; done

# The process being measured. Every measurement runs in this shell (never in a subshell), so the clean-up
# always knows it.
pid=""
stop_measured() {
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || true
    # A program that does not end on SIGTERM must not hold up the run.
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
}
cleanup() {
    stop_measured
    talvo_stop_services
}
trap cleanup EXIT
trap 'exit 130' INT TERM
fail() { echo "talvo_app_startup: $*" >&2; exit 1; }

talvo_log "starting the keyring, the display, the sound server and the local server"
for svc in dbus_keyring xvfb local_server pulseaudio; do "talvo_start_$svc" || fail "could not start $svc"; done

now_ms() { date +%s%3N; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss_kb() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$1/status"; }
shared_libs() { awk '$6 ~ /\.so/ { print $6 }' "/proc/$1/maps" | sort -u | wc -l; }
median() { tr ' ' '\n' | grep . | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
minimum() { tr ' ' '\n' | grep . | sort -n | head -n 1; }
hz=$(getconf CLK_TCK)

# wait_until <what> <log> <command...>: polls the command while the measured process lives, for at most
# $start_timeout seconds; on failure the process's output tells why.
wait_until() {
    local what="$1" log="$2" deadline=$((SECONDS + start_timeout)); shift 2
    until "$@"; do
        kill -0 "$pid" 2>/dev/null || { tail -n 40 "$log" >&2; fail "the program ended before $what"; }
        [ "$SECONDS" -lt "$deadline" ] || { tail -n 40 "$log" >&2; fail "no $what after $start_timeout s"; }
        sleep 0.01
    done
}

# Idle RSS, CPU and shared libraries of the measured process after it has settled; sets idle_rss (kB),
# idle_cpu (%) and libs.
measure_idle() {
    local before after
    sleep 2
    before=$(cpu_ticks "$pid"); sleep "$idle_seconds"; after=$(cpu_ticks "$pid")
    idle_rss=$(rss_kb "$pid")
    libs=$(shared_libs "$pid")
    idle_cpu=$(awk -v t=$((after - before)) -v hz="$hz" -v s="$idle_seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }')
}

# One start of the bare window; sets paint_ms, lag_ms (the outside measurement minus the window's own
# report), idle_rss, idle_cpu.
measure_bare() {
    local out="$TALVO_TMP/bare.out" start drawn
    : >"$out"
    "$watch" clear
    start=$(now_ms)
    "$bare" >"$out" 2>&1 &
    pid=$!
    drawn=$("$watch" window "$pid") || fail "the bare window was not drawn"
    paint_ms=$(($(echo "$drawn" | awk '{ print $2 }') - start))
    wait_until "first painted frame of the bare window" "$out" grep -q first-paint "$out"
    lag_ms=$((paint_ms + start - $(awk '/first-paint/ { print $2 }' "$out")))
    measure_idle
    stop_measured
}

# A whole settings record with the terms accepted, quoted for the preferences file.
settings_record() {
    python3 -c 'import json; print(json.dumps({"theme_mode": "system", "locale": "system", "home_page_type": "expanded",
        "auto_paste_type": "cursorViaClipboard", "language_mode": "all", "floating": False, "translucent": True,
        "hotkeys": [8589934855], "input_device_id": None, "enable_post_processing": True,
        "accepted_app_terms": True}, separators=(",", ":")).replace("\"", "\\\""))'
}

# A new account on the local server, as the session record an older version kept in the preferences.
session_record() {
    local email="bench-$RANDOM$RANDOM@example.org" answer
    answer=$(curl -sf --max-time 10 -X POST "$TALVO_LOCAL_SERVER_URL/auth/v1/user/sign-up-email" \
        -H 'content-type: application/json' \
        -d "{\"name\":\"Bench\",\"email\":\"$email\",\"password\":\"a long password\"}") || fail "sign-up failed"
    echo "$answer" | python3 -c 'import json,sys; a=json.load(sys.stdin); print(json.dumps({"id": a["session_id"], "token": a["token"], "expires_at": a["expires_at"]}).replace("\\", "\\\\").replace("\"", "\\\""))'
}

# The profile a person's day starts from: the preferences (with a session an older version kept, for
# "home"), then one start of the application that is not measured, which moves that session into the
# keyring and creates the history's database, as the first start after an update does. Every measured
# start runs on a copy of it. $1 = "login" or "home".
prepare_profile() {
    local mode="$1" profile="$TALVO_TMP/profile-$1" session=""
    rm -rf "$profile"; mkdir -p "$profile/.config/Talvo"
    if [ "$mode" = home ]; then session=$(session_record); fi
    {
        echo "[General]"
        echo "talvo_app_server_config_v1.server_config=\"{\\\"serverKey\\\":\\\"custom\\\",\\\"customApiUrl\\\":\\\"$TALVO_LOCAL_SERVER_URL\\\"}\""
        echo "talvo_app_settings_v1.app_settings=\"$(settings_record)\""
        if [ -n "$session" ]; then echo "talvo_app_credentials_v1.talvo_auth_session=\"$session\""; fi
    } >"$profile/.config/Talvo/Talvo.conf"
    start_app "$profile" "$TALVO_TMP/prepare.log"
    /usr/bin/python3 "$reader" --pid "$pid" --wait-for "$(screen_control "$mode")" >/dev/null ||
        { tail -n 40 "$TALVO_TMP/prepare.log" >&2; fail "no $mode screen while preparing its profile"; }
    # The database and the keyring are written a moment after the screen shows.
    sleep 2
    stop_measured
}

# The control that shows the screen is up: the home screen has the account button in its header.
screen_control() { [ "$1" = home ] && echo 'Account' || echo 'Mit E-Mail anmelden'; }

# Starts the application on the home folder $1, its output to $2; sets pid.
start_app() {
    local home="$1"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
        "$app" >"$2" 2>&1 &
    pid=$!
}

# One start of the application on a copy of the prepared profile; $1 = "login" or "home" (signed in); sets
# paint_ms, idle_rss, idle_cpu.
measure_app() {
    local mode="$1" home="$TALVO_TMP/app-home" log="$TALVO_TMP/app.log" rect_file="$TALVO_TMP/rect" start
    local rect drawn watcher
    rm -rf "$home"; cp -a "$TALVO_TMP/profile-$mode" "$home"
    "$watch" clear
    start=$(now_ms)
    start_app "$home" "$log"
    # The display is watched from the start; the accessibility tree then tells where the screen's control
    # shows, and the control is dated by when its pixels took their look, not by when the tree (which
    # answers late on a loaded machine) showed it.
    rm -f "$rect_file"
    "$watch" since "$pid" "$rect_file" >"$TALVO_TMP/since.out" &
    watcher=$!
    rect=$(/usr/bin/python3 "$reader" --pid "$pid" --wait-for "$(screen_control "$mode")") ||
        { kill "$watcher"; tail -n 40 "$log" >&2; fail "no $mode screen"; }
    echo "$rect" >"$rect_file.new" && mv "$rect_file.new" "$rect_file"
    wait "$watcher" || { tail -n 40 "$log" >&2; fail "the $mode screen was not drawn"; }
    drawn=$(cat "$TALVO_TMP/since.out")
    found_ms=$(($(now_ms) - start))
    paint_ms=$(($(echo "$drawn" | awk '{ print $2 }') - start))
    measure_idle
    stop_measured
}

# The signed-in starts come last: the first of them moves its session into the keyring, which every
# later start of the program finds (a login start after it would come up signed in and never reach
# the login screen). Each start of ours follows a bare start, its pair.
declare -A paint rss cpu lib ratio lag found
for what in login home; do
    talvo_log "$what, preparing its profile"
    prepare_profile "$what"
    for ((i = 1; i <= runs; i++)); do
        talvo_log "$what, pair $i/$runs"
        measure_bare
        bare_ms=$paint_ms
        lag["bare-$what"]+="$lag_ms "
        paint["bare-$what"]+="$paint_ms "; rss["bare-$what"]+="$idle_rss "; cpu["bare-$what"]+="$idle_cpu "
        lib["bare-$what"]+="$libs "
        measure_app "$what"
        paint[$what]+="$paint_ms "; rss[$what]+="$idle_rss "; cpu[$what]+="$idle_cpu "; lib[$what]+="$libs "
        found[$what]+="$found_ms "
        ratio[$what]+="$(awk -v a="$paint_ms" -v b="$bare_ms" 'BEGIN { printf "%.3f", a / b }') "
    done
done

build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
printf '%s build, %s cores, %s pairs per screen, idle CPU over %s s\n' "${build_type:-unknown}" "$(nproc)" "$runs" \
    "$idle_seconds"
printf '%-22s %26s %14s %10s %8s\n' "" "first paint median / min" "idle RSS" "idle CPU" "libs"
for what in bare-login login bare-home home; do
    printf '%-22s %17s / %4s ms %11s kB %8s %% %8s\n' "$what" "$(echo "${paint[$what]}" | median)" \
        "$(echo "${paint[$what]}" | minimum)" "$(echo "${rss[$what]}" | median)" "$(echo "${cpu[$what]}" | median)" \
        "$(echo "${lib[$what]}" | median)"
done
for what in login home; do
    printf '%s: found in the accessibility tree (the control already drawn) after %s ms (median)\n' "$what" \
        "$(echo "${found[$what]}" | median)"
done
lags="${lag[bare-login]} ${lag[bare-home]}"
printf 'outside detection minus the bare window'"'"'s own first-paint report (below 0: drawn before it reported):'
printf ' median %s ms, max %s ms\n' \
    "$(echo "$lags" | median)" "$(echo "$lags" | tr ' ' '\n' | grep . | sort -n | tail -n 1)"
for what in login home; do
    awk -v am="$(echo "${paint[$what]}" | median)" -v bm="$(echo "${paint[bare-$what]}" | median)" \
        -v an="$(echo "${paint[$what]}" | minimum)" -v bn="$(echo "${paint[bare-$what]}" | minimum)" \
        -v pr="$(echo "${ratio[$what]}" | median)" -v ra="$(echo "${rss[$what]}" | median)" \
        -v rb="$(echo "${rss[bare-$what]}" | median)" -v w="$what" 'BEGIN {
        printf "%s: first paint of the screen / bare window: medians %.2f x, minimums %.2f x, median of pairs %.2f x;", w, am / bm, an / bn, pr
        printf " idle RSS %.1f MB, %.2f x the bare window\n", ra / 1024, ra / rb }'
done
