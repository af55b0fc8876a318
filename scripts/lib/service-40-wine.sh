# A private Wine prefix for the Windows tests, on the Xvfb display (started before this service).
TALVO_SERVICES+=(wine)

talvo_start_wine() {
    command -v wine >/dev/null || { talvo_log "wine is missing"; return 1; }
    export WINEPREFIX="$TALVO_TMP/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir -p "$WINEPREFIX"
    # One persistent wineserver for the whole run keeps every test start cheap; we stop it by its PID.
    wineserver -f -p >"$TALVO_TMP/wineserver.log" 2>&1 &
    local server=$!
    # Bounded: a prefix that does not come up fails the run with its logs instead of hanging it.
    if ! timeout --kill-after=10 "${TALVO_WINEBOOT_TIMEOUT:-180}" wine wineboot -i >"$TALVO_TMP/wineboot.log" 2>&1; then
        talvo_log "the Wine prefix $WINEPREFIX did not start (wineboot -i failed or took over ${TALVO_WINEBOOT_TIMEOUT:-180} s):"
        tail -n 40 "$TALVO_TMP/wineboot.log" "$TALVO_TMP/wineserver.log" >&2
        talvo_track_wine_processes "$server"
        return 1
    fi
    # Destroying a window would otherwise block for 2 s; a crashing test must not exit 0 through a debugger.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d '' /f \
        >/dev/null 2>&1
    talvo_track_wine_processes "$server"
}

# Every process of this prefix: wineserver and the services wineboot left running. Found through their
# environment (our private WINEPREFIX), never by name alone.
talvo_track_wine_processes() {
    local pid server="${1:-}"
    [ -n "$server" ] && kill -0 "$server" 2>/dev/null && talvo_track_pid "$server"
    for pid in $(pgrep -u "$(id -u)" 2>/dev/null); do
        [ "$pid" = "$server" ] && continue
        if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
            talvo_track_pid "$pid"
        fi
    done
}
