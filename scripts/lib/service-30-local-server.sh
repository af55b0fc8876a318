# The local server on a free loopback port with a throw-away data directory, for client tests of
# other packages: TALVO_LOCAL_SERVER_URL=http://127.0.0.1:<port>.
TALVO_SERVICES+=(local_server)

talvo_start_local_server() {
    local bin="${TALVO_BUILD_DIR:-$TALVO_ROOT/build}/local_server/talvo-local-server"
    local dir="$TALVO_TMP/local-server" port=""
    [ -x "$bin" ] || { talvo_log "no local server binary at $bin"; return 1; }
    mkdir -p "$dir"
    # The client suites sign up and in far more often from one address than a team would.
    "$bin" --listen 127.0.0.1:0 --port-file "$dir/port" --data-dir "$dir/data" --workers 2 \
        --sign-up-limit 1000000 --sign-in-limit 1000000 \
        >"$dir/server.log" 2>&1 &
    talvo_track_pid $!
    talvo_wait_for 60 test -s "$dir/port" || { talvo_log "local server did not start: $(cat "$dir/server.log")"; return 1; }
    read -r port <"$dir/port"
    export TALVO_LOCAL_SERVER_URL="http://127.0.0.1:$port"
    talvo_wait_for 10 curl -s -o /dev/null "$TALVO_LOCAL_SERVER_URL/auth/v1/user/get_user"
}
