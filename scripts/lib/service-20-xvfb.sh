# One Xvfb display for the whole run (UI tests that need a real window manager behaviour, X11 keys).
TALVO_SERVICES+=(xvfb)

talvo_start_xvfb() {
    local fifo="$TALVO_TMP/xvfb.displayfd" display
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -auth /dev/null 3>"$fifo" \
        >"$TALVO_TMP/xvfb.log" 2>&1 &
    talvo_track_pid $!
    read -r -t 20 display <"$fifo" || return 1
    export DISPLAY=":$display"
    talvo_wait_for 10 xdpyinfo
}
