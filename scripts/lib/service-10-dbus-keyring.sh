# A private D-Bus session bus with gnome-keyring's Secret Service, unlocked with a throwaway password.
TALVO_SERVICES+=(dbus_keyring)

talvo_start_dbus_keyring() {
    local dir="$TALVO_TMP/dbus" info
    mkdir -p "$dir"
    info=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 \
        --address="unix:path=$dir/bus") || return 1
    export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$info")
    talvo_track_pid "$(sed -n 2p <<<"$info")"
    printf 'test-pass' | gnome-keyring-daemon --foreground --unlock --components=secrets \
        >"$dir/keyring.log" 2>&1 &
    local keyring=$!
    talvo_track_pid "$keyring"
    talvo_wait_for 15 dbus-send --session --print-reply --dest=org.freedesktop.secrets \
        /org/freedesktop/secrets org.freedesktop.DBus.Peer.Ping || return 1
    # The daemon starts its secrets component as a child of its own.
    talvo_track_children "$keyring"
}
