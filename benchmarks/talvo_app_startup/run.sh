#!/usr/bin/env bash
# Start-up and idle cost of talvo_app against a bare Qt Widgets window, measured in the same run on the
# same display: time from exec to the first painted frame, idle RSS, and CPU while idle. The application
# is measured on the login screen and signed in on its home screen (a session of the local server is
# left where an older version kept it, so the program also moves it into the keyring on the way).
#   benchmarks/talvo_app_startup/run.sh [build dir]      (default: build/; needs talvo_app, talvo_bare_window)
set -euo pipefail
TALVO_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
export TALVO_ROOT
build="${1:-$TALVO_ROOT/build}"
export TALVO_BUILD_DIR="$build"
app="$build/talvo_app/talvo_app"
bare="$build/benchmarks/talvo_app_startup/talvo_bare_window"
runs=${TALVO_BENCH_RUNS:-5}
idle_seconds=${TALVO_BENCH_IDLE_SECONDS:-10}
[ -x "$app" ] && [ -x "$bare" ] || { echo "build talvo_app and talvo_bare_window in $build first"; exit 1; }

. "$TALVO_ROOT/scripts/lib/setup.sh"
. "$TALVO_ROOT/scripts/lib/services.sh"
# Only what the application needs: the keyring's D-Bus session, a display and the local server.
TALVO_TMP=$(mktemp -d /tmp/talvo-bench.XXXXXX)
export HOME="$TALVO_TMP/home" XDG_RUNTIME_DIR="$TALVO_TMP/runtime"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME/Documents" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
for svc in 10-dbus-keyring 20-xvfb 30-local-server; do . "$TALVO_ROOT/scripts/lib/service-$svc.sh"; done
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    talvo_stop_services
}
trap cleanup EXIT
for svc in dbus_keyring xvfb local_server; do "talvo_start_$svc"; done

now_ms() { date +%s%3N; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss_kb() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$1/status"; }
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
hz=$(getconf CLK_TCK)

# Prints "<first paint ms> <idle RSS kB> <idle CPU %>" for one start of the bare window.
measure_bare() {
    local out="$TALVO_TMP/bare.out" start paint before after
    start=$(now_ms)
    "$bare" >"$out" 2>/dev/null &
    pid=$!
    until grep -q first-paint "$out"; do sleep 0.005; done
    paint=$(awk '/first-paint/ { print $2 }' "$out")
    sleep 2
    before=$(cpu_ticks "$pid"); sleep "$idle_seconds"; after=$(cpu_ticks "$pid")
    echo "$((paint - start)) $(rss_kb "$pid") $(awk -v t=$((after - before)) -v hz="$hz" -v s="$idle_seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }')"
    kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
}

# A whole settings record with the terms accepted, quoted for the preferences file.
settings_record() {
    python3 -c 'import json; print(json.dumps({"theme_mode": "system", "locale": "system", "home_page_type": "expanded",
        "auto_paste_type": "cursorViaClipboard", "language_mode": "all", "floating": False, "translucent": True,
        "hotkeys": [8589934855], "input_device_id": None, "enable_post_processing": True,
        "accepted_app_terms": True}, separators=(",", ":")).replace("\"", "\\\""))'
}

# The same for the application with a fresh home; $1 = "login" or "home" (signed in).
measure_app() {
    local mode="$1" home="$TALVO_TMP/app-home" probe start paint before after wait_for
    rm -rf "$home"; mkdir -p "$home/.config/Talvo" "$home/Documents"
    probe="$home/probe.json"
    {
        echo "[General]"
        echo "talvo_app_server_config_v1.server_config=\"{\\\"serverKey\\\":\\\"custom\\\",\\\"customApiUrl\\\":\\\"$TALVO_LOCAL_SERVER_URL\\\"}\""
        echo "talvo_app_settings_v1.app_settings=\"$(settings_record)\""
        if [ "$mode" = home ]; then
            local email="bench-$RANDOM$RANDOM@example.org" answer
            answer=$(curl -s -X POST "$TALVO_LOCAL_SERVER_URL/auth/v1/user/sign-up-email" -H 'content-type: application/json' \
                -d "{\"name\":\"Bench\",\"email\":\"$email\",\"password\":\"a long password\"}")
            local session
            session=$(echo "$answer" | python3 -c 'import json,sys; a=json.load(sys.stdin); print(json.dumps({"id": a["session_id"], "token": a["token"], "expires_at": a["expires_at"]}).replace("\\", "\\\\").replace("\"", "\\\""))')
            echo "talvo_app_credentials_v1.talvo_auth_session=\"$session\""
        fi
    } >"$home/.config/Talvo/Talvo.conf"
    wait_for=$([ "$mode" = home ] && echo '"Account"' || echo '"Mit Email anmelden"')
    start=$(now_ms)
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
        TALVO_E2E_PROBE_FILE="$probe" "$app" >"$TALVO_TMP/app.log" 2>&1 &
    pid=$!
    until [ -s "$probe" ] && grep -q "$wait_for" "$probe" && ! grep -q '"firstPaint":0' "$probe"; do
        sleep 0.05; kill -0 "$pid" || { cat "$TALVO_TMP/app.log"; exit 1; }
    done
    paint=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["firstPaint"])' "$probe")
    sleep 2
    before=$(cpu_ticks "$pid"); sleep "$idle_seconds"; after=$(cpu_ticks "$pid")
    echo "$((paint - start)) $(rss_kb "$pid") $(awk -v t=$((after - before)) -v hz="$hz" -v s="$idle_seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }')"
    kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
}

declare -A paint rss cpu
for ((i = 1; i <= runs; i++)); do
    for what in bare login home; do
        if [ "$what" = bare ]; then read -r p r c < <(measure_bare); else read -r p r c < <(measure_app "$what"); fi
        paint[$what]+="$p "; rss[$what]+="$r "; cpu[$what]+="$c "
    done
done
printf '%-28s %12s %14s %12s\n' "median of $runs runs" "first paint" "idle RSS" "idle CPU"
for what in bare login home; do
    p=$(echo ${paint[$what]} | tr ' ' '\n' | median)
    r=$(echo ${rss[$what]} | tr ' ' '\n' | median)
    c=$(echo ${cpu[$what]} | tr ' ' '\n' | median)
    printf '%-28s %9s ms %11s kB %11s %%\n' "$what" "$p" "$r" "$c"
    eval "p_$what=$p r_$what=$r"
done
awk -v a="$p_login" -v b="$p_bare" -v ra="$r_home" -v rb="$r_bare" \
    'BEGIN { printf "first paint, app / bare: %.2f x; idle RSS signed in, app / bare: %.2f x\n", a / b, ra / rb }'
