# Test services: each is started in a private temporary directory and stopped by the PID we recorded.
# Sourced; service files (scripts/lib/service-*.sh) add their start functions to TALVO_SERVICES.

TALVO_PIDS=()
TALVO_SERVICES=()

talvo_track_pid() { TALVO_PIDS+=("$1"); }

# Also tracks the processes that a process we started has started itself.
talvo_track_children() {
    local child
    for child in $(pgrep -P "$1" 2>/dev/null); do
        talvo_track_pid "$child"
    done
}

talvo_stop_services() {
    talvo_stop_services_keep_tmp
    [ -n "${TALVO_TMP:-}" ] && rm -rf "$TALVO_TMP"
}

# Stops every process started so far, leaving the temporary directory in place.
talvo_stop_services_keep_tmp() {
    local i pid
    for ((i = ${#TALVO_PIDS[@]} - 1; i >= 0; i--)); do
        pid="${TALVO_PIDS[$i]}"
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
            kill -9 "$pid" 2>/dev/null || true
        fi
    done
    TALVO_PIDS=()
}

# talvo_wait_for <seconds> <command...>: polls until the command succeeds.
talvo_wait_for() {
    local limit="$1"; shift
    local tries=$((limit * 10))
    while ! "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        if [ "$tries" -le 0 ]; then return 1; fi
        sleep 0.1
    done
}

# talvo_start_services [name...]: every service, or only the named ones.
talvo_start_services() {
    TALVO_TMP=$(mktemp -d /tmp/talvo-test.XXXXXX)
    export HOME="$TALVO_TMP/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
    export XDG_RUNTIME_DIR="$TALVO_TMP/runtime"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    local f svc
    for f in "$TALVO_ROOT"/scripts/lib/service-*.sh; do
        # shellcheck source=/dev/null
        . "$f"
    done
    [ $# -gt 0 ] && TALVO_SERVICES=("$@")
    for svc in "${TALVO_SERVICES[@]}"; do
        # A run that needs fewer services (scripts/test --tsan) names the ones to leave out.
        case " ${TALVO_SKIP_SERVICES:-} " in *" $svc "*) continue ;; esac
        "talvo_start_$svc" || { talvo_log "could not start $svc"; return 1; }
    done
}
