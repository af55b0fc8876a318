# A private D-Bus session bus with gnome-keyring's Secret Service, unlocked with a throwaway password.
TALVO_SERVICES+=(dbus_keyring)

# One attempt: bus, daemon, and a probe item stored and read back in the default collection. The probe
# also creates that collection while the login keyring is unlocked; a client that raced the daemon's
# unlocking would otherwise create a locked one and every store would fail.
talvo_try_dbus_keyring() {
    local dir="$1" info keyring
    mkdir -p "$dir"
    info=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 \
        --address="unix:path=$dir/bus") || return 1
    export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$info")
    talvo_track_pid "$(sed -n 2p <<<"$info")"
    printf 'test-pass' | gnome-keyring-daemon --foreground --unlock --components=secrets \
        >"$dir/keyring.log" 2>&1 &
    keyring=$!
    talvo_track_pid "$keyring"
    talvo_wait_for 15 dbus-send --session --print-reply --dest=org.freedesktop.secrets \
        /org/freedesktop/secrets org.freedesktop.DBus.Peer.Ping || return 1
    # The daemon starts its secrets component as a child of its own.
    talvo_track_children "$keyring"
    talvo_wait_for 15 test -s "${XDG_DATA_HOME:-$HOME/.local/share}/keyrings/login.keyring" || return 1
    printf 'ready' | secret-tool store --label='Talvo test probe' talvo-test-probe ready >>"$dir/keyring.log" 2>&1 &&
        [ "$(secret-tool lookup talvo-test-probe ready 2>>"$dir/keyring.log")" = ready ]
}

talvo_start_dbus_keyring() {
    local attempt
    for attempt in 1 2 3; do
        if talvo_try_dbus_keyring "$TALVO_TMP/dbus-$attempt"; then
            return 0
        fi
        talvo_log "the test keyring was not usable (attempt $attempt); starting it again"
        talvo_stop_services_keep_tmp
        rm -rf "${XDG_DATA_HOME:-$HOME/.local/share}/keyrings"
    done
    return 1
}
